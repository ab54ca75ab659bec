# Our stand-ins for the platform calls on systems without them, listed once for every build that
# compiles them.
set(KORVANEL_PLATFORM_LINUX_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/profile_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/move_file.cpp)
