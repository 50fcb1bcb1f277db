# The layer check over a scratch copy of its fixture, the bad_* files left out: each step changes
# the copy and runs the check, which must refuse or accept it.
# Usage: cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<fixture> -DREADME=<src/README.md>
#              -DWIDGET_HEADERS=<file> -DSCRATCH=<folder> -P check_layers_self_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${SCRATCH}")
file(COPY "${FIXTURE}/src" "${FIXTURE}/uikit" DESTINATION "${SCRATCH}")
file(GLOB_RECURSE bad_files "${SCRATCH}/bad_*")
file(REMOVE ${bad_files})
set(src "${SCRATCH}/src")

# Runs the check over the scratch tree; `expect` is "accepts" or "refuses"; when it refuses, its
# message must hold `needle`. Further arguments go to the check.
function(run_check step expect needle)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DAPP_SRC=${src} -DUIKIT_SRC=${SCRATCH}/uikit -DWIDGET_HEADERS=${WIDGET_HEADERS}
      ${ARGN} -P "${CHECK}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  if(expect STREQUAL "accepts" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${step}: the check refused what it should accept:\n${said}")
  elseif(expect STREQUAL "refuses")
    if(code EQUAL 0)
      message(FATAL_ERROR "${step}: the check accepted what it should refuse:\n${said}")
    endif()
    string(FIND "${said}" "${needle}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${step}: the check refused, but not for \"${needle}\":\n${said}")
    endif()
  endif()
  message(STATUS "${step}: the check ${expect}")
endfunction()

run_check("the fixture's good files" accepts "" -DPARTIAL_TREE=ON)
run_check("the README's table" accepts "" -DPARTIAL_TREE=ON -DREADME=${README})
run_check("a partial tree read as whole" refuses "which is no folder")

# An include from a lower area to a higher one, then from the higher to the lower.
file(WRITE "${src}/accounts/data/reaches_up.cpp" "#include \"stock/data/shelf.h\"\n")
run_check("accounts including stock" refuses
  "accounts/data/reaches_up.cpp: #include \"stock/data/shelf.h\" (accounts (rank" -DPARTIAL_TREE=ON)
file(REMOVE "${src}/accounts/data/reaches_up.cpp")
file(WRITE "${src}/stock/data/reaches_down.cpp" "#include \"accounts/data/user_account.h\"\n")
run_check("stock including accounts" accepts "" -DPARTIAL_TREE=ON)

# A library link up the ranks, in both forms, then down.
file(WRITE "${src}/stock/data/CMakeLists.txt"
  "brivano_area_library(brivano_stock_data\n  SOURCES shelf.cpp\n  LIBS brivano_accounts_data Qt6::Core)\n")
file(WRITE "${src}/accounts/data/CMakeLists.txt"
  "# Users.\nbrivano_area_library(brivano_accounts_data\n  SOURCES user_account.cpp\n  LIBS brivano_stock_data)\n")
run_check("accounts' library linking stock's" refuses
  "accounts/data/CMakeLists.txt: links brivano_accounts_data -> brivano_stock_data" -DPARTIAL_TREE=ON)
file(WRITE "${src}/accounts/data/CMakeLists.txt"
  "brivano_area_library(brivano_accounts_data SOURCES user_account.cpp LIBS Qt6::Core)\n"
  "target_link_libraries(brivano_accounts_data PUBLIC brivano_stock_data)\n")
run_check("accounts' library linked to stock's afterwards" refuses
  "accounts/data/CMakeLists.txt: links brivano_accounts_data -> brivano_stock_data" -DPARTIAL_TREE=ON)
file(WRITE "${src}/accounts/data/CMakeLists.txt"
  "brivano_area_library(brivano_accounts_data SOURCES user_account.cpp LIBS Qt6::Core)\n")
run_check("only stock's library linking accounts'" accepts "" -DPARTIAL_TREE=ON)

# A README whose table differs from the check's.
file(READ "${README}" readme)
string(REPLACE "`returns` → `sales`" "`sales` → `returns`" drifted "${readme}")
if(drifted STREQUAL readme)
  message(FATAL_ERROR "The README holds no rank row that lets returns include sales")
endif()
file(WRITE "${SCRATCH}/README.md" "${drifted}")
run_check("a README that lets sales include returns" refuses "shows other ranks" -DPARTIAL_TREE=ON
  -DREADME=${SCRATCH}/README.md)

# A new folder without a rank.
file(WRITE "${src}/gifts/data/gift.cpp" "#include \"core/foundation/cubit.h\"\n")
run_check("a folder with no rank" refuses "gifts/ has no rank" -DPARTIAL_TREE=ON)
