# What goes into Korvanel.dll besides module/: reading the configuration, the pass records and their
# loop, and the two routines. Listed once here for every build that compiles them: the module, the
# library the tools and tests link, and the fuzz target.
set(KORVANEL_VARIANT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/variant_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pass_record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/routines.cpp)
