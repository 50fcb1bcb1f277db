# 64-bit Windows with Debian's mingw-w64 cross compiler (the POSIX thread model, which std::thread
# and std::mutex need). The Windows cores of tests/windows build with it here. For the whole
# application, add the folder of a Qt 6 (and of the other libraries) built for Windows to
# CMAKE_FIND_ROOT_PATH: none is packaged for Debian.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRIVANO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIVANO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIVANO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIVANO_MINGW_TRIPLE}-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${BRIVANO_MINGW_TRIPLE})
# Programs of this machine, libraries and headers of the Windows side only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
