# The companion's core: check, plan, run, the edits, their output and the system calls they make.
# Listed once for every build that compiles it: the companion's library, the fuzz target, and the
# tests' own build of the companion (tests/korvanel/).

# The reader of the Wine prefix's registry files, where the native tool finds the folder that the
# simulator's set-up recorded; a fuzz target of its own reads any bytes with it.
set(KORVANEL_WINE_REGISTRY_SOURCES ${CMAKE_CURRENT_LIST_DIR}/wine_registry.cpp)

set(KORVANEL_COMPANION_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/advice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_groups.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_positions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_reading.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_unsafe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/check_words.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/groups.cpp
    ${CMAKE_CURRENT_LIST_DIR}/next_flight.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pass_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recorded_folder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render.cpp
    ${CMAKE_CURRENT_LIST_DIR}/safe_replace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulator_folder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulator_process.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unsafe_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/words.cpp)
if(WIN32)
  list(APPEND KORVANEL_COMPANION_SOURCES
       ${CMAKE_CURRENT_LIST_DIR}/system_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/replace_calls_windows.cpp
       ${CMAKE_CURRENT_LIST_DIR}/simulator_process_windows.cpp ${CMAKE_CURRENT_LIST_DIR}/recorded_folder_windows.cpp)
else()
  list(APPEND KORVANEL_COMPANION_SOURCES
       ${CMAKE_CURRENT_LIST_DIR}/system_posix.cpp ${CMAKE_CURRENT_LIST_DIR}/replace_calls_posix.cpp
       ${CMAKE_CURRENT_LIST_DIR}/simulator_process_posix.cpp ${CMAKE_CURRENT_LIST_DIR}/recorded_folder_posix.cpp
       ${KORVANEL_WINE_REGISTRY_SOURCES})
endif()

# The program korvanel: its command line, around the core.
set(KORVANEL_COMPANION_PROGRAM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/edit_command.cpp)
