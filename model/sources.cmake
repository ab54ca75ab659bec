# The model of the names on disk, listed once for every build that compiles it: the library the
# companion and the tests link, and the fuzz target. A name's identity is the platform's own.
set(KORVANEL_MODEL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_model.cpp ${CMAKE_CURRENT_LIST_DIR}/name_identity.cpp)
if(WIN32)
  list(APPEND KORVANEL_MODEL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_identity_windows.cpp)
else()
  list(APPEND KORVANEL_MODEL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/name_identity_posix.cpp)
endif()
