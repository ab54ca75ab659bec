# GoogleTest for the tests, and one way to register a test program with ctest on every platform.

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest's sources; they are built here with the cross compiler.
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its headers are someone else's: our strict warnings are not for them.
  foreach(target gtest gtest_main)
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${dirs}")
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Programs under Wine share one wine server, which is ended once the last of them has run.
if(KORVANEL_WINEPREFIX)
  add_test(NAME wine.stop COMMAND sh -c "WINEPREFIX='${KORVANEL_WINEPREFIX}' wineserver -k || true")
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# Natively the companion takes the Wine prefix from WINEPREFIX, else ~/.wine, and refuses to run a
# pass while a simulator (a process named FS9.EXE) runs in that prefix. The tests that start one
# run alone in their build, but other builds and the user's own Wine share ~/.wine and the list of
# processes: so the native tests have the build's own prefix (which need not exist), and only a
# simulator started by a test of this build stops this build's runs.
set(KORVANEL_TEST_PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
if(NOT CMAKE_CROSSCOMPILING)
  set(KORVANEL_TEST_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-native)
  list(APPEND KORVANEL_TEST_PROPERTIES ENVIRONMENT ${KORVANEL_TEST_ENVIRONMENT})
endif()

# Registers each test of a GoogleTest program as a ctest test of its own. The tests are listed
# when ctest runs rather than at build time, so that building never starts Wine. The tests of the
# suite named with SERIAL start a program that every other test would see (the running simulator):
# they run as one ctest test of that name, alone.
function(korvanel_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SERIAL" "")
  set(filter "")
  if(arg_SERIAL)
    set(filter TEST_FILTER -${arg_SERIAL}.*)
    add_test(NAME ${arg_SERIAL} COMMAND ${target} --gtest_filter=${arg_SERIAL}.*)
    set_tests_properties(${arg_SERIAL} PROPERTIES RUN_SERIAL TRUE ${KORVANEL_TEST_PROPERTIES})
  endif()
  gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      ${filter}
      PROPERTIES ${KORVANEL_TEST_PROPERTIES})
endfunction()

# Puts beside the test program `target` what it uses, where it finds them from its own folder
# (Beside in tests/sandbox.h), so that the folder of the tests runs wherever it is taken, on Windows
# too. PROGRAMS, targets of this build, are copied there each time the build is made; FILES, files or
# folders of the sources, are linked there, so that a test that writes one anew (--regenerate)
# writes the source.
function(korvanel_test_uses target)
  cmake_parse_arguments(PARSE_ARGV 1 uses "" "" "PROGRAMS;FILES")
  get_target_property(folder ${target} BINARY_DIR)
  foreach(file IN LISTS uses_FILES)
    get_filename_component(name ${file} NAME)
    file(CREATE_LINK ${file} ${folder}/${name} SYMBOLIC)
  endforeach()
  # One copy of a program a folder, however many of its test programs use it: copies of one file
  # made at once by several targets would write over each other.
  string(MD5 place ${folder})
  foreach(program IN LISTS uses_PROGRAMS)
    set(copy korvanel_copy_${program}_${place})
    if(NOT TARGET ${copy})
      add_custom_target(${copy} COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${program}> ${folder}
                        VERBATIM)
      add_dependencies(${copy} ${program})
    endif()
    add_dependencies(${target} ${copy})
  endforeach()
endfunction()

# The Python scripts among the tests run on Debian's Python, the one that has the modules of
# .ci/install-deps (python3-pefile), whatever other Python comes first on the PATH.
set(Python3_ROOT_DIR /usr)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
