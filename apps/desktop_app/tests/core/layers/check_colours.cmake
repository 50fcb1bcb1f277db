# Reads the sources and fails on a colour written inline outside the kit's theme
# (packages/uikit/src/uikit/theme.{h,cpp}): a QColor made from numbers, a "#rgb"/"#rrggbb"/
# "#aarrggbb" text, or an rgb()/rgba() of numbers. Everything else names a theme colour.
# Usage: cmake -DAPP_SRC=<apps/desktop_app/src> -DUIKIT_SRC=<packages/uikit> [-DEXPECT_FIXTURE=ON]
#              -P check_colours.cmake
# With EXPECT_FIXTURE the trees are a fixture: every file named bad_* must be refused, no other.
cmake_minimum_required(VERSION 3.25)

get_filename_component(APP_SRC "${APP_SRC}" ABSOLUTE)
get_filename_component(UIKIT_SRC "${UIKIT_SRC}" ABSOLUTE)

set(violations "")
set(flagged "")

# Appends "<what> (<text>)" to `found` for each match of the pattern in the text.
function(append_matches text pattern what)
  string(REGEX MATCHALL "${pattern}" matches "${text}")
  foreach(m IN LISTS matches)
    list(APPEND found "${what} (${m})")
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

# The inline colours of one file, as "what (text)" entries.
function(colours_of path out)
  file(READ "${path}" text)
  # Semicolons would split the matches into list items.
  string(REPLACE ";" " " text "${text}")
  set(found "")
  # QColor(0x38, ...), QColor{...}, QColor name(...), QColor::fromRgb(...).
  foreach(pattern IN ITEMS "QColor[ \t]*[({]" "QColor[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({]" "QColor::fromRgb[A-Za-z]*\\(")
    append_matches("${text}" "${pattern}[ \t]*(0x|[0-9])[^)}\n]*" "a QColor of numbers")
  endforeach()
  append_matches("${text}" "rgba?\\([ \t]*[0-9][^)\n]*\\)" "an rgb() colour")
  # A hex run after '#' that neither continues a name (#define, #dropdownPanel) nor follows
  # one or '&' (an HTML entity).
  string(REGEX MATCHALL "[^A-Za-z0-9_&]#[0-9A-Fa-f]+[^A-Za-z0-9_]" hexes "${text}")
  foreach(m IN LISTS hexes)
    string(REGEX MATCH "#[0-9A-Fa-f]+" hex "${m}")
    string(LENGTH "${hex}" length)
    if(length EQUAL 4 OR length EQUAL 5 OR length EQUAL 7 OR length EQUAL 9)
      list(APPEND found "a hex colour (${hex})")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(files "")
file(GLOB_RECURSE app_files "${APP_SRC}/*.h" "${APP_SRC}/*.cpp")
file(GLOB_RECURSE kit_files "${UIKIT_SRC}/src/*.h" "${UIKIT_SRC}/src/*.cpp" "${UIKIT_SRC}/core/*.h"
     "${UIKIT_SRC}/core/*.cpp")
if(NOT app_files OR NOT kit_files)
  message(FATAL_ERROR "No sources under ${APP_SRC} or ${UIKIT_SRC}")
endif()
set(theme_files "${UIKIT_SRC}/src/uikit/theme.h" "${UIKIT_SRC}/src/uikit/theme.cpp")
foreach(path IN LISTS app_files kit_files)
  if(path IN_LIST theme_files)
    continue()
  endif()
  colours_of("${path}" found)
  foreach(what IN LISTS found)
    string(APPEND violations "  ${path}: ${what}\n")
  endforeach()
  if(found)
    list(APPEND flagged "${path}")
  endif()
endforeach()

if(EXPECT_FIXTURE)
  include("${CMAKE_CURRENT_LIST_DIR}/judge_fixture.cmake")
  judge_fixture("colour check" "${app_files};${kit_files}" "${flagged}" "${violations}")
elseif(violations)
  message(FATAL_ERROR "Colours written outside the theme (name one in packages/uikit/src/uikit/theme.h):\n${violations}")
else()
  message(STATUS "No colour is written outside the theme.")
endif()
