# The Windows programs that we ship come from a build of their own inside this one, so that they
# start on Windows XP (why: cmake/windows-xp/CMakeLists.txt). This build offers them as programs of
# the same names, korvanel, KorvanelManager and module-host, and makes the inner build again whenever
# it is made; tools/ then builds none of them itself.
include(ExternalProject)

set(KORVANEL_WINDOWS_XP_DIR ${CMAKE_BINARY_DIR}/windows-xp)
set(programs "")
# Each tool as FOLDER:PROGRAM, its folder below tools/ and its program's name.
foreach(tool_in korvanel:korvanel manager:KorvanelManager module-host:module-host)
  string(REPLACE ":" ";" tool_in ${tool_in})
  list(GET tool_in 0 directory)
  list(GET tool_in 1 tool)
  set(program ${KORVANEL_WINDOWS_XP_DIR}/tools/${directory}/${tool}.exe)
  list(APPEND programs ${program})
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${program})
  add_dependencies(${tool} windows_xp_programs)
endforeach()
set(KORVANEL_PROGRAMS_IMPORTED ON)

ExternalProject_Add(windows_xp_programs
    SOURCE_DIR ${KORVANEL_ROOT}/cmake/windows-xp
    BINARY_DIR ${KORVANEL_WINDOWS_XP_DIR}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${KORVANEL_ROOT}/cmake/mingw-i686-win32-threads.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
               -DKORVANEL_VERSION=${PROJECT_VERSION}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${programs}
    INSTALL_COMMAND "")
