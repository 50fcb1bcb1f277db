# Reads the sources and fails on an include that crosses the layers:
#   core -> any area (or the application root);
#   an area's data/ -> its state/ or ui/, or QtWidgets;  state/ -> its ui/, or QtWidgets;
#   data/ or state/ -> the widget part of the kit (packages/uikit/src; only uikit core may be used);
#   one area's state/ or ui/ -> another area's state/ or ui/;
#   packages/uikit -> the application (apps/ or any of its source folders);
#   the kit core (packages/uikit/core) -> the kit's widget part, or QtWidgets.
# Usage: cmake -DAPP_SRC=<apps/desktop_app/src> -DUIKIT_SRC=<packages/uikit> -DWIDGET_HEADERS=<file>
#              [-DEXPECT_FIXTURE=ON] -P check_layers.cmake
# With EXPECT_FIXTURE the trees are a fixture: every file named bad_* must be refused, no other.
cmake_minimum_required(VERSION 3.25)

get_filename_component(APP_SRC "${APP_SRC}" ABSOLUTE)
get_filename_component(UIKIT_SRC "${UIKIT_SRC}" ABSOLUTE)

set(areas accounts settings products catalogue stock sales parties returns purchases purchase_orders cash expenses
  printing printers reports messages)
set(app_roots core database app ${areas})
file(STRINGS "${WIDGET_HEADERS}" widget_headers)

set(violations "")
set(flagged "")

function(refuse file include why)
  set(violations "${violations}  ${file}: #include ${include} (${why})\n" PARENT_SCOPE)
  set(flagged ${flagged} "${file}" PARENT_SCOPE)
endfunction()

# The includes of one file: quoted paths and the bare names of angle-bracket headers.
function(includes_of path out_quoted out_angled)
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include")
  set(quoted "")
  set(angled "")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND quoted "${CMAKE_MATCH_1}")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      list(APPEND angled "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_quoted} "${quoted}" PARENT_SCOPE)
  set(${out_angled} "${angled}" PARENT_SCOPE)
endfunction()

function(is_widget_header name out)
  string(REGEX REPLACE "^QtWidgets/" "" bare "${name}")
  if(name MATCHES "^QtWidgets(/|$)" OR bare IN_LIST widget_headers)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Whether a quoted "uikit/..." include names a header of the kit's widget part (src/).
function(is_kit_widget_header name out)
  if(name MATCHES "^uikit/" AND EXISTS "${UIKIT_SRC}/src/${name}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Where the file at hand bars widgets (`widgets_barred` set): refuses a quoted include of the kit's
# widget part, for `why`.
macro(refuse_kit_widget where inc why)
  if(widgets_barred)
    is_kit_widget_header("${inc}" kit_widget)
    if(kit_widget)
      refuse("${where}" "\"${inc}\"" "${why}")
    endif()
  endif()
endmacro()

# Where the file at hand bars widgets: refuses each widget header among the angle-bracket includes
# of the list named `angled_list`.
macro(refuse_widgets where angled_list why)
  if(widgets_barred)
    foreach(inc IN LISTS ${angled_list})
      is_widget_header("${inc}" widget)
      if(widget)
        refuse("${where}" "<${inc}>" "${why}")
      endif()
    endforeach()
  endif()
endmacro()

# Stops the check where the list named `files` is empty: the folder holds no sources to read.
function(require_sources files folder)
  if(NOT ${files})
    message(FATAL_ERROR "No sources under ${folder}")
  endif()
endfunction()

# The layer of a path below the source root: "<prefix>;<layer>" for .../data/, .../state/, .../ui/.
function(layer_of rel out_prefix out_layer)
  if(rel MATCHES "^(.*)/(data|state|ui)/")
    set(${out_prefix} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(${out_layer} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  else()
    set(${out_prefix} "" PARENT_SCOPE)
    set(${out_layer} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE app_files RELATIVE "${APP_SRC}" "${APP_SRC}/*.h" "${APP_SRC}/*.cpp")
foreach(rel IN LISTS app_files)
  string(REGEX MATCH "^[^/]+" top "${rel}")
  layer_of("${rel}" prefix layer)
  string(REGEX MATCH "^(data|state)$" widgets_barred "${layer}")
  includes_of("${APP_SRC}/${rel}" quoted angled)
  foreach(inc IN LISTS quoted)
    string(REGEX MATCH "^[^/]+" inc_top "${inc}")
    layer_of("${inc}" inc_prefix inc_layer)
    if(top STREQUAL "core" AND (inc_top IN_LIST areas OR inc_top STREQUAL "app"))
      refuse("${rel}" "\"${inc}\"" "core includes no area")
    elseif(layer STREQUAL "data" AND inc_prefix STREQUAL prefix AND inc_layer MATCHES "^(state|ui)$")
      refuse("${rel}" "\"${inc}\"" "data/ reaches up into its ${inc_layer}/")
    elseif(layer STREQUAL "state" AND inc_prefix STREQUAL prefix AND inc_layer STREQUAL "ui")
      refuse("${rel}" "\"${inc}\"" "state/ reaches up into its ui/")
    elseif(top IN_LIST areas AND layer MATCHES "^(state|ui)$" AND inc_top IN_LIST areas
           AND NOT inc_top STREQUAL top AND inc_layer MATCHES "^(state|ui)$")
      refuse("${rel}" "\"${inc}\"" "another area's ${inc_layer}/: use its data/")
    endif()
    refuse_kit_widget("${rel}" "${inc}" "${layer}/ uses only the kit core, not its widgets")
  endforeach()
  refuse_widgets("${rel}" angled "${layer}/ uses no widgets")
endforeach()

require_sources(app_files "${APP_SRC}")

file(GLOB_RECURSE kit_files RELATIVE "${UIKIT_SRC}" "${UIKIT_SRC}/*.h" "${UIKIT_SRC}/*.cpp")
foreach(rel IN LISTS kit_files)
  string(REGEX MATCH "^core/" widgets_barred "${rel}")
  includes_of("${UIKIT_SRC}/${rel}" quoted angled)
  foreach(inc IN LISTS quoted)
    string(REGEX MATCH "^[^/]+" inc_top "${inc}")
    if(inc_top STREQUAL "apps" OR inc_top IN_LIST app_roots)
      refuse("uikit/${rel}" "\"${inc}\"" "the kit depends on nothing of the application")
    endif()
    refuse_kit_widget("uikit/${rel}" "${inc}" "the kit core uses none of the kit's widgets")
  endforeach()
  refuse_widgets("uikit/${rel}" angled "the kit core uses no widgets")
endforeach()

require_sources(kit_files "${UIKIT_SRC}")

if(EXPECT_FIXTURE)
  set(shown_files ${app_files})
  foreach(rel IN LISTS kit_files)
    list(APPEND shown_files "uikit/${rel}")
  endforeach()
  include("${CMAKE_CURRENT_LIST_DIR}/judge_fixture.cmake")
  judge_fixture("layer check" "${shown_files}" "${flagged}" "${violations}")
elseif(violations)
  message(FATAL_ERROR "Includes that cross the layers:\n${violations}")
else()
  message(STATUS "No include crosses the layers.")
endif()
