# The reader's rules, listed once for every build that compiles them: the library the stand-ins,
# the companion and the tests link, and the fuzz target.
set(KORVANEL_PROFILE_LINES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_lines.cpp)
