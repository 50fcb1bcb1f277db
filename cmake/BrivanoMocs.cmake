# Each target's moc output joins its unity batches. AUTOMOC compiles a target's moc files as one
# file of their own, outside the batches and without the precompiled header, so every header
# with Q_OBJECT is parsed a second time with all it includes (a third of a minute for the report
# screens' moc file on two cores). A small file in the build tree includes that moc file and is
# batched like any other source; the moc file itself is no longer compiled alone.

# brivano_batch_moc_files(): called once every target of the project is defined.
function(brivano_batch_moc_files)
  if(NOT BRIVANO_UNITY_BUILD)
    return()
  endif()
  _brivano_targets_under("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(imported ${target} IMPORTED)
    if(NOT automoc OR NOT unity OR imported)
      continue()
    endif()
    # AUTOMOC runs only for a target that links Qt: no moc file to include otherwise.
    set(seen "")
    _brivano_link_closure(${target} seen)
    if(NOT "Qt6::Core" IN_LIST seen)
      continue()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
      set(autogen_dir "${binary_dir}/${target}_autogen")
    endif()
    set(wrapper "${binary_dir}/${target}_batched_mocs.cpp")
    file(RELATIVE_PATH moc_file "${binary_dir}" "${autogen_dir}/mocs_compilation.cpp")
    # Written only when it differs, so a new configure run recompiles nothing.
    file(CONFIGURE OUTPUT "${wrapper}" CONTENT "// The moc files of ${target}, compiled in its unity batch.\n#include \"${moc_file}\"\n")
    target_sources(${target} PRIVATE "${wrapper}")
    set_source_files_properties("${autogen_dir}/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
      PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
endfunction()
