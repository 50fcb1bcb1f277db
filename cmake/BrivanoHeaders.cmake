# Per-library include folders. Every header under <src_root> is included by its path from the
# src root ("settings/data/pay_mode_models.h"), but a library sees only its own headers and those
# of the libraries it links: each library publishes a folder of the build tree that holds links to
# its own headers at their src-relative paths, and no target has the src root itself on its path.
#
# A library owns the headers named in its SOURCES, the header beside each of its .cpp files
# (same name), and any other header of a folder where only it has sources. A header of a folder
# shared by several libraries that none of them names stops the configure; a header of a folder
# without a library (one left out by BRIVANO_SKIP_DIRS) is published by none.

# brivano_register_header_library(<target>): marks <target> as one whose headers are published.
function(brivano_register_header_library target)
  set_property(GLOBAL APPEND PROPERTY BRIVANO_HEADER_LIBRARIES ${target})
endfunction()

# brivano_other_platform_headers(<headers>): headers of a layer this platform does not build (the CUPS
# client on Windows), which no library here claims and none may include.
function(brivano_other_platform_headers)
  foreach(header IN LISTS ARGN)
    get_filename_component(path "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY BRIVANO_OTHER_PLATFORM_HEADERS "${path}")
  endforeach()
endfunction()

# brivano_publish_headers(<src_root>): called once every library under <src_root> is defined.
function(brivano_publish_headers src_root)
  get_property(libraries GLOBAL PROPERTY BRIVANO_HEADER_LIBRARIES)
  # Adding or removing a header anywhere re-runs the configure, which refreshes the folders.
  file(GLOB_RECURSE all_headers LIST_DIRECTORIES false CONFIGURE_DEPENDS "${src_root}/*.h")

  set(claimed "")
  foreach(lib IN LISTS libraries)
    get_target_property(lib_dir ${lib} SOURCE_DIR)
    get_target_property(lib_sources ${lib} SOURCES)
    set(owned_${lib} "")
    foreach(source IN LISTS lib_sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${lib_dir}")
      cmake_path(IS_PREFIX src_root "${path}" NORMALIZE inside)
      if(NOT inside)
        continue() # generated in the build tree; such a library publishes that folder itself
      endif()
      get_filename_component(folder "${path}" DIRECTORY)
      set(libs_of_folder "${libs_of_${folder}}")
      if(NOT lib IN_LIST libs_of_folder)
        list(APPEND libs_of_${folder} ${lib})
      endif()
      if(path MATCHES "\\.h$")
        set(header "${path}")
      else()
        string(REGEX REPLACE "\\.[^./]+$" ".h" header "${path}")
        if(NOT EXISTS "${header}")
          continue()
        endif()
      endif()
      if(DEFINED owner_${header} AND NOT owner_${header} STREQUAL lib)
        message(FATAL_ERROR "${header} is claimed by both ${owner_${header}} and ${lib}")
      endif()
      if(NOT DEFINED owner_${header})
        set(owner_${header} ${lib})
        list(APPEND owned_${lib} "${header}")
      endif()
    endforeach()
  endforeach()

  get_property(other_platform GLOBAL PROPERTY BRIVANO_OTHER_PLATFORM_HEADERS)
  set(orphans "")
  foreach(header IN LISTS all_headers)
    if(DEFINED owner_${header} OR header IN_LIST other_platform)
      continue()
    endif()
    get_filename_component(folder "${header}" DIRECTORY)
    list(LENGTH libs_of_${folder} count)
    if(count EQUAL 1)
      list(APPEND owned_${libs_of_${folder}} "${header}")
    elseif(count GREATER 1)
      list(APPEND orphans "${header}")
    endif()
  endforeach()
  if(orphans)
    list(JOIN orphans "\n  " orphan_text)
    message(FATAL_ERROR "These headers belong to no library: name each in the SOURCES of the "
      "library it belongs to (its folder has several libraries):\n  ${orphan_text}")
  endif()

  foreach(lib IN LISTS libraries)
    set(mirror "${CMAKE_BINARY_DIR}/headers/${lib}")
    _brivano_sync_header_links("${src_root}" "${mirror}" "${owned_${lib}}")
    target_include_directories(${lib} PUBLIC "${mirror}")
  endforeach()
endfunction()

# Makes <mirror> hold exactly one relative link per header, at its path under <src_root>.
# A folder whose list of headers is unchanged keeps its links (nothing to rebuild).
function(_brivano_sync_header_links src_root mirror headers)
  set(wanted "")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH rel "${src_root}" "${header}")
    list(APPEND wanted "${rel}")
  endforeach()
  list(SORT wanted)
  set(manifest "${mirror}.list")
  set(previous "")
  if(EXISTS "${manifest}")
    file(STRINGS "${manifest}" previous)
  endif()
  if(NOT previous STREQUAL wanted)
    file(REMOVE_RECURSE "${mirror}")
  endif()
  foreach(rel IN LISTS wanted)
    set(link "${mirror}/${rel}")
    if(IS_SYMLINK "${link}" AND EXISTS "${link}")
      continue()
    endif()
    get_filename_component(link_dir "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${link_dir}")
    file(REMOVE "${link}")
    # Relative, so the tree is the same text in every worktree (ccache's base directory).
    file(RELATIVE_PATH target "${link_dir}" "${src_root}/${rel}")
    file(CREATE_LINK "${target}" "${link}" SYMBOLIC RESULT failed)
    if(failed)
      # No symbolic links (Windows without the right): a copy, refreshed by each configure.
      file(COPY_FILE "${src_root}/${rel}" "${link}" ONLY_IF_DIFFERENT)
    endif()
  endforeach()
  list(JOIN wanted "\n" manifest_text)
  file(WRITE "${manifest}" "${manifest_text}\n")
endfunction()
