# Reads the sources and fails on an include or a link that crosses the layers:
#   an area -> an area of a higher rank, or of its own rank unless the rank lets it (the table below);
#   an area's library -> a library of an area of a higher rank, or of its own rank likewise
#     (`brivano_area_library(... LIBS ...)` and `target_link_libraries` in the areas' CMakeLists.txt);
#   an area's data/ -> its state/ or ui/, or QtWidgets;  state/ -> its ui/, or QtWidgets;
#   data/ or state/ -> the widget part of the kit (packages/uikit/src; only uikit core may be used);
#   one area's state/ or ui/ -> another area's state/ or ui/ (but core's and a kit's);
#   packages/uikit -> the application (apps/ or any of its source folders);
#   the kit core (packages/uikit/core) -> the kit's widget part, or QtWidgets.
# Every folder of the source root is an area (core, database and app too) and must have a rank.
# Usage: cmake -DAPP_SRC=<apps/desktop_app/src> -DUIKIT_SRC=<packages/uikit> -DWIDGET_HEADERS=<file>
#              [-DREADME=<file>] [-DPARTIAL_TREE=ON] [-DEXPECT_FIXTURE=ON] -P check_layers.cmake
# README: the file whose table of ranks must equal the one below. PARTIAL_TREE: the tree holds
# only some of the ranked areas (a fixture). With EXPECT_FIXTURE the trees are a fixture: every
# file named bad_* must be refused, no other.
cmake_minimum_required(VERSION 3.25)

get_filename_component(APP_SRC "${APP_SRC}" ABSOLUTE)
get_filename_component(UIKIT_SRC "${UIKIT_SRC}" ABSOLUTE)

# The ranks of the areas, lowest first, one entry a rank: its areas, then after " : " the areas
# of the rank that may include another of it ("a>b": a may include b). An area includes and
# links only areas of a lower rank, and those its rank names. A kit ("name*") is an area whose
# state/ and ui/ the state/ and ui/ of the areas above it build on. apps/desktop_app/src/README.md
# shows the same table ("The order of the areas").
set(area_ranks
  "core database : core>database database>core"
  "books"
  "accounts"
  "settings catalogue"
  "printers messages"
  "parties products stock : products>parties stock>parties stock>products"
  "vouchers*"
  "sales purchases returns purchase_orders : returns>sales"
  "cash expenses : expenses>cash"
  "printing"
  "labels"
  "dashboard reports"
  "app")

set(areas "")
set(kit_areas "")
set(rank_allowed "")
set(rank 0)
foreach(row IN LISTS area_ranks)
  string(REPLACE " : " ";" parts "${row}")
  list(GET parts 0 members)
  string(REPLACE " " ";" members "${members}")
  foreach(area IN LISTS members)
    if(area MATCHES "^(.*)\\*$")
      set(area "${CMAKE_MATCH_1}")
      list(APPEND kit_areas ${area})
    endif()
    set(rank_of_${area} ${rank})
    list(APPEND areas ${area})
  endforeach()
  list(LENGTH parts part_count)
  if(part_count GREATER 1)
    list(GET parts 1 pairs)
    string(REPLACE " " ";" pairs "${pairs}")
    list(APPEND rank_allowed ${pairs})
  endif()
  math(EXPR rank "${rank} + 1")
endforeach()
set(app_roots ${areas})
# The roots every area stands on or under: their own state/ and ui/ may be included.
set(root_areas core database app)

# Why `from` may not reach `to` (both areas), or empty when it may.
function(rank_refusal from to out)
  set(why "")
  if(NOT from STREQUAL to AND DEFINED rank_of_${from} AND DEFINED rank_of_${to})
    if(rank_of_${to} GREATER rank_of_${from})
      set(why "${from} (rank ${rank_of_${from}}) reaches ${to} of the higher rank ${rank_of_${to}}")
    elseif(rank_of_${to} EQUAL rank_of_${from} AND NOT "${from}>${to}" IN_LIST rank_allowed)
      set(why "${from} and ${to} share rank ${rank_of_${to}}, which does not let ${from} reach ${to}")
    endif()
  endif()
  set(${out} "${why}" PARENT_SCOPE)
endfunction()

set(problems "")
# Every folder is an area with a rank; without a partial tree, every ranked area is a folder.
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${APP_SRC}" "${APP_SRC}/*")
set(folders "")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY "${APP_SRC}/${top}")
    list(APPEND folders ${top})
    if(NOT DEFINED rank_of_${top})
      string(APPEND problems "  ${top}/ has no rank: add it to the table of ranks in check_layers.cmake\n")
    endif()
  endif()
endforeach()
if(NOT PARTIAL_TREE)
  foreach(area IN LISTS areas)
    if(NOT area IN_LIST folders)
      string(APPEND problems "  the table of ranks names ${area}, which is no folder of ${APP_SRC}\n")
    endif()
  endforeach()
endif()

# The README's table: "| <rank> | `a`, `b` | `a` → `b`, ... |" rows under "## The order of the areas".
if(README)
  file(STRINGS "${README}" readme_lines ENCODING UTF-8)
  set(in_section FALSE)
  set(shown_ranks "")
  foreach(line IN LISTS readme_lines)
    if(line MATCHES "^## ")
      string(COMPARE EQUAL "${line}" "## The order of the areas" in_section)
    elseif(in_section AND line MATCHES "^\\| *([0-9]+) *\\|([^|]*)\\|([^|]*)\\|")
      set(shown_number "${CMAKE_MATCH_1}")
      set(shown_areas "${CMAKE_MATCH_2}")
      set(shown_pairs "${CMAKE_MATCH_3}")
      list(LENGTH shown_ranks shown_count)
      if(NOT shown_number EQUAL shown_count)
        string(APPEND problems "  ${README}: the rank numbered ${shown_number} is rank ${shown_count} of its table\n")
      endif()
      string(REGEX MATCHALL "`[a-z_]+`( \\(kit\\))?" shown_areas "${shown_areas}")
      string(REPLACE "` (kit)" "*" shown_areas "${shown_areas}")
      string(REPLACE "`" "" shown_areas "${shown_areas}")
      string(REPLACE ";" " " shown_row "${shown_areas}")
      string(REGEX MATCHALL "`[a-z_]+` → `[a-z_]+`" shown_pairs "${shown_pairs}")
      if(shown_pairs)
        string(REPLACE "` → `" ">" shown_pairs "${shown_pairs}")
        string(REPLACE "`" "" shown_pairs "${shown_pairs}")
        string(REPLACE ";" " " shown_pairs "${shown_pairs}")
        string(APPEND shown_row " : ${shown_pairs}")
      endif()
      list(APPEND shown_ranks "${shown_row}")
    endif()
  endforeach()
  if(NOT shown_ranks STREQUAL area_ranks)
    string(REPLACE ";" "\n    " shown_text "${shown_ranks}")
    string(REPLACE ";" "\n    " table_text "${area_ranks}")
    string(APPEND problems "  ${README} shows other ranks than check_layers.cmake:\n"
      "   the README:\n    ${shown_text}\n   the check:\n    ${table_text}\n")
  endif()
endif()

file(STRINGS "${WIDGET_HEADERS}" widget_headers)

set(violations "")
set(flagged "")

function(refuse file include why)
  set(violations "${violations}  ${file}: #include ${include} (${why})\n" PARENT_SCOPE)
  set(flagged ${flagged} "${file}" PARENT_SCOPE)
endfunction()

function(refuse_link file link why)
  set(violations "${violations}  ${file}: links ${link} (${why})\n" PARENT_SCOPE)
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
    rank_refusal("${top}" "${inc_top}" crossing)
    if(crossing)
      refuse("${rel}" "\"${inc}\"" "${crossing}")
    endif()
    if(layer STREQUAL "data" AND inc_prefix STREQUAL prefix AND inc_layer MATCHES "^(state|ui)$")
      refuse("${rel}" "\"${inc}\"" "data/ reaches up into its ${inc_layer}/")
    elseif(layer STREQUAL "state" AND inc_prefix STREQUAL prefix AND inc_layer STREQUAL "ui")
      refuse("${rel}" "\"${inc}\"" "state/ reaches up into its ui/")
    elseif(top IN_LIST areas AND NOT top IN_LIST root_areas AND layer MATCHES "^(state|ui)$"
           AND inc_top IN_LIST areas AND NOT inc_top IN_LIST root_areas AND NOT inc_top IN_LIST kit_areas
           AND NOT inc_top STREQUAL top AND inc_layer MATCHES "^(state|ui)$")
      refuse("${rel}" "\"${inc}\"" "another area's ${inc_layer}/: use its data/")
    endif()
    refuse_kit_widget("${rel}" "${inc}" "${layer}/ uses only the kit core, not its widgets")
  endforeach()
  refuse_widgets("${rel}" angled "${layer}/ uses no widgets")
endforeach()

require_sources(app_files "${APP_SRC}")

# The links of the areas' libraries. A library belongs to the area whose CMakeLists.txt makes it;
# a link to a library made elsewhere (Qt, the kit, a variable) is not read.
function(calls_of text command out)
  string(REGEX MATCHALL "${command}\\([^()]*\\)" calls "${text}")
  set(${out} "${calls}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE cmake_files RELATIVE "${APP_SRC}" "${APP_SRC}/*/CMakeLists.txt")
set(links "")
foreach(rel IN LISTS cmake_files)
  string(REGEX MATCH "^[^/]+" top "${rel}")
  file(READ "${APP_SRC}/${rel}" text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REPLACE ";" " " text "${text}")
  calls_of("${text}" "brivano_area_library" made)
  calls_of("${text}" "add_library" added)
  foreach(call IN LISTS made added)
    string(REGEX MATCH "\\([ \t\n]*([A-Za-z0-9_]+)" name "${call}")
    set(owner_of_${CMAKE_MATCH_1} ${top})
  endforeach()
  # "<file>|<library>|<linked>" for each linked name, the keywords dropped.
  foreach(call IN LISTS made)
    string(REGEX REPLACE "^brivano_area_library\\(|\\)$" "" args "${call}")
    string(REGEX REPLACE "[ \t\n]+" ";" args "${args}")
    list(FILTER args EXCLUDE REGEX "^$")
    list(POP_FRONT args library)
    set(in_libs FALSE)
    foreach(arg IN LISTS args)
      if(arg MATCHES "^(SOURCES|LIBS)$")
        string(COMPARE EQUAL "${arg}" "LIBS" in_libs)
      elseif(in_libs)
        list(APPEND links "${rel}|${library}|${arg}")
      endif()
    endforeach()
  endforeach()
  calls_of("${text}" "target_link_libraries" linked)
  foreach(call IN LISTS linked)
    string(REGEX REPLACE "^target_link_libraries\\(|\\)$" "" args "${call}")
    string(REGEX REPLACE "[ \t\n]+" ";" args "${args}")
    list(FILTER args EXCLUDE REGEX "^(|PUBLIC|PRIVATE|INTERFACE)$")
    list(POP_FRONT args library)
    foreach(arg IN LISTS args)
      list(APPEND links "${rel}|${library}|${arg}")
    endforeach()
  endforeach()
endforeach()
foreach(link IN LISTS links)
  string(REPLACE "|" ";" link "${link}")
  list(GET link 0 rel)
  list(GET link 1 library)
  list(GET link 2 linked)
  if(DEFINED owner_of_${library} AND DEFINED owner_of_${linked})
    rank_refusal("${owner_of_${library}}" "${owner_of_${linked}}" crossing)
    if(crossing)
      refuse_link("${rel}" "${library} -> ${linked}" "${crossing}")
    endif()
  endif()
endforeach()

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

if(problems)
  message(FATAL_ERROR "The areas' ranks do not hold:\n${problems}")
endif()

if(EXPECT_FIXTURE)
  set(shown_files ${app_files})
  foreach(rel IN LISTS kit_files)
    list(APPEND shown_files "uikit/${rel}")
  endforeach()
  include("${CMAKE_CURRENT_LIST_DIR}/judge_fixture.cmake")
  judge_fixture("layer check" "${shown_files}" "${flagged}" "${violations}")
elseif(violations)
  message(FATAL_ERROR "Includes and links that cross the layers:\n${violations}")
else()
  message(STATUS "No include or link crosses the layers.")
endif()
