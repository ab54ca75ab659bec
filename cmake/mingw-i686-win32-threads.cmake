# The Windows tools we ship (korvanel.exe, module-host.exe), built so that they start on Windows XP
# SP3: the same cross build with the win32-threads variant of the compilers. Its C++ runtime takes
# what it needs from KERNEL32 alone, where the posix-threads variant links winpthreads, which
# imports GetTickCount64, a function XP lacks.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)

# The headers declare only what Windows XP has, so that calling a later function fails to compile.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0501")
