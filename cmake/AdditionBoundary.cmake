# quobel_addition_boundary(target): the build of `target`, an addition beside the trainer,
# fails where one of its sources includes a header of the trainer's window (a header among
# quobel_ui's sources). The host, app/trainerhost.h, is the additions' one way in. Call it
# after the trainer's folders have added their sources.
# The headers of the trainer's window, from the project's root.
function(quobel_trainer_headers out)
  get_target_property(trainer_sources quobel_ui SOURCES)
  set(headers)
  foreach(source IN LISTS trainer_sources)
    if(source MATCHES "\\.h$")
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND headers ${relative})
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

function(quobel_addition_boundary target)
  quobel_trainer_headers(forbidden)
  get_target_property(own_sources ${target} SOURCES)
  get_target_property(own_folder ${target} SOURCE_DIR)
  set(checked)
  foreach(source IN LISTS own_sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${own_folder}/${source})
    endif()
    list(APPEND checked ${source})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_boundary.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFORBIDDEN=${forbidden}" "-DSOURCES=${checked}" -DADDITION=${target}
            -P ${PROJECT_SOURCE_DIR}/cmake/checkboundary.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/checkboundary.cmake
    COMMENT "Checking that ${target} takes the trainer only through its host"
    VERBATIM)
  add_custom_target(${target}_boundary DEPENDS ${stamp})
  add_dependencies(${target} ${target}_boundary)
endfunction()

# The check itself, on a source that crosses the boundary: it must refuse it.
function(quobel_addition_boundary_test)
  quobel_trainer_headers(forbidden)
  file(WRITE ${CMAKE_BINARY_DIR}/boundary/crossing.cpp "#include \"app/trainerhost.h\"\n#include  \"app/quobelp.h\"\n")
  file(WRITE ${CMAKE_BINARY_DIR}/boundary/staying.cpp "#include \"app/trainerhost.h\"\n#include \"components/announcer.h\"\n")
  add_test(NAME addition_boundary_refuses
           COMMAND ${CMAKE_COMMAND} "-DFORBIDDEN=${forbidden}" -DSOURCES=${CMAKE_BINARY_DIR}/boundary/crossing.cpp
                   -DADDITION=example -P ${PROJECT_SOURCE_DIR}/cmake/checkboundary.cmake)
  set_tests_properties(addition_boundary_refuses PROPERTIES
                       PASS_REGULAR_EXPRESSION "example includes the trainer's window header app/quobelp.h")
  add_test(NAME addition_boundary_admits_the_host
           COMMAND ${CMAKE_COMMAND} "-DFORBIDDEN=${forbidden}" -DSOURCES=${CMAKE_BINARY_DIR}/boundary/staying.cpp
                   -DADDITION=example -P ${PROJECT_SOURCE_DIR}/cmake/checkboundary.cmake)
endfunction()
