# Wine's name rules, listed once for every build that compiles them: the library the stand-ins,
# the model, the companion and the tests link, and the fuzz target.
set(KORVANEL_WINE_NAMES_SOURCES ${CMAKE_CURRENT_LIST_DIR}/wine_names.cpp)
