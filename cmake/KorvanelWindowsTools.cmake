# The Windows tools that we ship, korvanel.exe, KorvanelManager.exe and module-host.exe, come from a build of their own
# inside this one, with the compilers of mingw-i686-win32-threads.cmake, so that they start on
# Windows XP; GoogleTest, and so the tests here, need the posix-threads variant. This build offers
# them as programs of the same names, and makes the inner build again whenever it is made.
include(ExternalProject)

set(KORVANEL_WINDOWS_TOOLS_DIR ${CMAKE_BINARY_DIR}/windows-tools)
set(programs "")
# Each tool as FOLDER:PROGRAM, its folder below tools/ and its program's name.
foreach(tool_in korvanel:korvanel manager:KorvanelManager module-host:module-host)
  string(REPLACE ":" ";" tool_in ${tool_in})
  list(GET tool_in 0 directory)
  list(GET tool_in 1 tool)
  set(program ${KORVANEL_WINDOWS_TOOLS_DIR}/tools/${directory}/${tool}.exe)
  list(APPEND programs ${program})
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${program})
  add_dependencies(${tool} windows_tools)
endforeach()

ExternalProject_Add(windows_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${KORVANEL_WINDOWS_TOOLS_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686-win32-threads.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DKORVANEL_WINDOWS_TOOLS_ONLY=ON
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${programs}
    INSTALL_COMMAND "")
