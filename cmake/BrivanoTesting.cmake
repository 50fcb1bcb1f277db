# Test helpers: every test binary is a GoogleTest executable whose cases are
# registered one by one with CTest and labelled with their area.
find_package(GTest REQUIRED)
include(GoogleTest)

# brivano_add_test(<target> LABELS <area> [more labels] SOURCES <files> LIBS <targets> [GUI])
# GUI links the widget test main (a QApplication on the offscreen platform);
# otherwise the test main creates a QCoreApplication.
function(brivano_add_test target)
  cmake_parse_arguments(ARG "GUI" "" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "brivano_add_test(${target}): every test needs its area's label")
  endif()
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE brivano_test_main_gui)
  else()
    target_link_libraries(${target} PRIVATE brivano_test_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300)
  # Labels and the environment are set after discovery: a list does not survive the PROPERTIES
  # argument. Screenshots land in the build tree (testing_support::testOutputDir). No session bus:
  # a test never reaches the key store of the machine it runs on (the key store tests start their own).
  # Modules loaded on first use (the payment browser) are found in the program folder.
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  file(WRITE "${labels_file}"
    "foreach(t IN LISTS ${target}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${ARG_LABELS}\"\n"
    "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;BRIVANO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;BRIVANO_PLUGIN_DIR=${CMAKE_BINARY_DIR}/bin;DBUS_SESSION_BUS_ADDRESS=disabled:\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()
