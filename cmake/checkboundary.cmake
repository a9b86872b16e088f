# cmake -DFORBIDDEN=<headers> -DSOURCES=<files> -DADDITION=<name> -P checkboundary.cmake
# Fails when one of the files includes one of the headers (paths from the project's root).
cmake_minimum_required(VERSION 3.25)
foreach(source IN LISTS SOURCES)
  if(NOT EXISTS ${source})
    continue()
  endif()
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(header IN_LIST FORBIDDEN)
      message(FATAL_ERROR "${ADDITION} includes the trainer's window header ${header} in ${source}: "
                          "an addition takes the trainer only through app/trainerhost.h")
    endif()
  endforeach()
endforeach()
