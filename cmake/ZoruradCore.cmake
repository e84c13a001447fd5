# zr_core_library(NAME DEPENDS a b ...)
# Declares one core subsystem as a static library built from the sources in its folder.
# Subsystems name the subsystems they build on, so the layering stays a DAG that the
# linker checks; none of them may reach Qt.
function(zr_core_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  set(target zr_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src/core")
    target_link_libraries(${target} PUBLIC zr_options ${ARG_LIBS})
    foreach(dep IN LISTS ARG_DEPENDS)
      target_link_libraries(${target} PUBLIC zr_${dep})
    endforeach()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src/core")
    target_link_libraries(${target} INTERFACE zr_options ${ARG_LIBS})
    foreach(dep IN LISTS ARG_DEPENDS)
      target_link_libraries(${target} INTERFACE zr_${dep})
    endforeach()
  endif()
endfunction()

# zr_ship_bitmaps(TARGET)
# The program reads its numbered node, fill and texture bitmaps from its own folder:
# copy the bundled set beside the executable after every build, and install it there.
function(zr_ship_bitmaps target)
  file(GLOB bitmaps CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/data/bitmaps/*.bmp")
  if(bitmaps)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${bitmaps} "$<TARGET_FILE_DIR:${target}>"
                       VERBATIM)
    install(FILES ${bitmaps} DESTINATION bin)
  endif()
endfunction()
