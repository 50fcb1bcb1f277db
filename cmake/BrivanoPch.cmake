# Precompiled headers. The standard, Qt, JSON and GoogleTest headers that nearly every file includes
# are parsed once per kind of target instead of once per compiled file: four small host targets
# build them, and every other C++ target of the project reuses the one that matches what it links
# (GCC takes a precompiled header only when the macros its headers test are defined alike, and
# a target links Qt Widgets or GoogleTest or neither). A header set that does not fit a target is
# skipped by the compiler with a -Winvalid-pch warning, which the ci preset turns into an error.
option(BRIVANO_PRECOMPILED_HEADERS "Parse the shared standard, Qt and test headers once per kind of target" ON)

set(_brivano_pch_std
  <algorithm> <any> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <exception> <functional>
  <map> <memory> <mutex> <optional> <set> <stdexcept> <string> <thread> <type_traits> <utility>
  <variant> <vector>)
set(_brivano_pch_core
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
  <QFuture> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QLocale> <QMap> <QObject>
  <QPointer> <QPromise> <QRegularExpression> <QSet> <QStandardPaths> <QString> <QStringList>
  <QTemporaryDir> <QTimer> <QUrl> <QUuid> <QVariant> <QVariantList>
  <nlohmann/json.hpp>)
set(_brivano_pch_widgets
  <QAbstractItemView> <QApplication> <QCheckBox> <QColor> <QComboBox> <QEvent> <QFrame>
  <QGridLayout> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QListView> <QMenu>
  <QMouseEvent> <QPainter> <QPainterPath> <QPixmap> <QPlainTextEdit> <QProgressBar> <QPushButton>
  <QRegularExpressionValidator> <QScrollArea> <QScrollBar> <QSignalBlocker> <QStackedLayout>
  <QStackedWidget> <QStyle> <QTabBar> <QTableView> <QToolButton> <QVBoxLayout> <QWidget>)
set(_brivano_pch_test <gtest/gtest.h> <gmock/gmock.h>)

# brivano_apply_precompiled_headers(): called once every target of the project is defined.
function(brivano_apply_precompiled_headers)
  if(NOT BRIVANO_PRECOMPILED_HEADERS)
    return()
  endif()
  set(host_dir "${CMAKE_BINARY_DIR}/pch")
  file(WRITE "${host_dir}/host.cpp.in" "// Builds the shared precompiled header of its target.\n")
  configure_file("${host_dir}/host.cpp.in" "${host_dir}/host.cpp" COPYONLY)
  foreach(kind core widgets test_core test_widgets)
    set(host brivano_pch_${kind})
    add_library(${host} STATIC "${host_dir}/host.cpp")
    set_target_properties(${host} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF)
    set(headers ${_brivano_pch_std} ${_brivano_pch_core})
    set(libs Qt6::Core)
    if(kind MATCHES "widgets")
      list(APPEND headers ${_brivano_pch_widgets})
      list(APPEND libs Qt6::Widgets)
    endif()
    if(kind MATCHES "test")
      list(APPEND headers ${_brivano_pch_test})
      list(APPEND libs GTest::gtest GTest::gmock)
    endif()
    target_link_libraries(${host} PRIVATE ${libs})
    target_precompile_headers(${host} PRIVATE ${headers})
  endforeach()

  _brivano_targets_under("${PROJECT_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    if(target MATCHES "^brivano_pch_")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(has_cxx FALSE)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|cxx|cc)$")
        set(has_cxx TRUE)
        break()
      endif()
    endforeach()
    if(NOT has_cxx)
      continue()
    endif()
    set(seen "")
    _brivano_link_closure(${target} seen)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT "Qt6::Core" IN_LIST seen OR NOT automoc)
      # Plain C++ (the stand-in server, the generator): Qt's keywords (signals, emit) would turn
      # its own names into macros.
      continue()
    endif()
    set(kind core)
    if("Qt6::Widgets" IN_LIST seen)
      set(kind widgets)
    endif()
    if("GTest::gtest" IN_LIST seen OR "GTest::gmock" IN_LIST seen)
      set(kind test_${kind})
    endif()
    target_precompile_headers(${target} REUSE_FROM brivano_pch_${kind})
    # Most targets' moc file is empty: loading the shared header costs it more than it saves
    # (5.1 s against 4.0 s per moc file, on average, in a two-core cold build). In a unity build
    # the moc files are compiled inside the batches instead (BrivanoMocs.cmake).
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# Every target defined in <dir> and its sub-folders.
function(_brivano_targets_under dir out)
  get_property(found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _brivano_targets_under("${sub}" more)
    list(APPEND found ${more})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Adds to <seen_var> every target <target> links, directly or through others.
function(_brivano_link_closure target seen_var)
  set(seen "${${seen_var}}")
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^\\$<" OR NOT TARGET ${link})
      continue()
    endif()
    get_target_property(aliased ${link} ALIASED_TARGET)
    if(aliased)
      set(link ${aliased})
    endif()
    if(link IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${link})
    _brivano_link_closure(${link} seen)
  endforeach()
  set(${seen_var} "${seen}" PARENT_SCOPE)
endfunction()
