# Links with LLVM's lld where it is installed: a test program links in a tenth of the time
# the default linker takes, and the test build links some eighty of them.
option(QUOBEL_LINK_WITH_LLD "Link with lld where it is installed" ON)
if(QUOBEL_LINK_WITH_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QUOBEL_HAVE_LLD)
  if(QUOBEL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
