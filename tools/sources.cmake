# The tools' words for each pass, listed once for every build that compiles them: the library the
# tools and tests link, and the fuzz target.
set(KORVANEL_PASS_WORDS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/pass_words.cpp)
