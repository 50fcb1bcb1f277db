# A print road in the whole application to a queue of a private print spooler, the job read back:
# a private CUPS daemon, the Linux spooler, so none on Windows. Its sources include the private
# spooler (tests/printers) and the road's queue (tests/printing).
function(brivano_add_spooler_road_test target)
  cmake_parse_arguments(ROAD "" "" "LABELS;SOURCES;LIBS;INCLUDES" ${ARGN})
  if(WIN32)
    return()
  endif()
  brivano_add_test(${target}
    LABELS ${ROAD_LABELS} e2e
    SOURCES ${ROAD_SOURCES}
    LIBS brivano_app brivano_stand_in_server brivano_test_fixtures brivano_test_application_road sqlite3mc
      ${ROAD_LIBS} brivano_print_stream_decoder brivano_printers_cups
    GUI)
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../printers"
    "${CMAKE_CURRENT_FUNCTION_LIST_DIR}" ${ROAD_INCLUDES})
endfunction()
