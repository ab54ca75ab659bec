# The Windows tools, korvanel.exe and KorvanelManager.exe (which the release archive ships) and
# module-host.exe, built so that they start on Windows XP SP3: the same cross build with the
# win32-threads variant of the compilers. Their runtime imports only what XP has (KERNEL32 and
# msvcrt.dll), where the posix-threads variant links winpthreads, which imports GetTickCount64, a
# function XP lacks. The test windows_xp.imports reads what each of them imports.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)

# The headers then leave out most of what came after Windows XP, so that calling a later function
# fails to compile rather than to start on XP; the imports test catches what they still declare.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0501")
