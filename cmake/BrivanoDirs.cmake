# brivano_add_child_dirs(): adds every direct sub-folder of the current source folder that has
# a CMakeLists.txt, in name order. Folders named in BRIVANO_SKIP_DIRS (paths relative to the
# project root, e.g. "apps/desktop_app/src/core/api") are left out: a developer's aid for building
# while a neighbouring folder is mid-change.
set(BRIVANO_SKIP_DIRS "" CACHE STRING "Folders (relative to the project root) to leave out of the build")

function(brivano_add_child_dirs)
  cmake_parse_arguments(ARG "" "PATTERN" "" ${ARGN})
  if(NOT ARG_PATTERN)
    set(ARG_PATTERN "*")
  endif()
  file(GLOB child_lists RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${ARG_PATTERN}/CMakeLists.txt")
  list(SORT child_lists)
  foreach(list_file IN LISTS child_lists)
    get_filename_component(child "${list_file}" DIRECTORY)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${child}")
    if(rel IN_LIST BRIVANO_SKIP_DIRS)
      message(STATUS "Leaving out ${rel} (BRIVANO_SKIP_DIRS)")
      continue()
    endif()
    add_subdirectory("${child}")
  endforeach()
endfunction()
