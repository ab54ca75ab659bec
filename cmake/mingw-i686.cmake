# Cross-building for 32-bit Windows with Debian's mingw-w64 toolchain. The posix-threads variant
# of the compilers is the one GoogleTest builds with, and so the tests; the programs we ship are
# built with the win32-threads variant (mingw-i686-win32-threads.cmake). The module itself links
# no C runtime at all.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that run under Wine carry their runtime inside, so no DLL of the toolchain need be found.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
