# What every build of this tree sets first (the tree itself, its Windows XP programs in
# cmake/windows-xp/, and the fuzz targets in fuzz/target/): the language, the one include folder,
# how a library names its platform's half, our warnings and the header-only libraries.
get_filename_component(KORVANEL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. REALPATH)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Every include names its file from the project's root: #include "lib/model/name_model.h".
include_directories(${KORVANEL_ROOT})

# A library whose code differs by platform keeps each half in a file of its own beside the other,
# NAME_windows.cpp and NAME_posix.cpp, and lists NAME_${KORVANEL_PLATFORM}.cpp.
if(WIN32)
  set(KORVANEL_PLATFORM windows)
else()
  set(KORVANEL_PLATFORM posix)
endif()

# Our own code builds with strict warnings; libraries of others are left to their own settings.
if(NOT TARGET korvanel_warnings)
  add_library(korvanel_warnings INTERFACE)
  target_compile_options(korvanel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
endif()

# CLI11 (header-only, Debian's libcli11-dev) parses the command lines of the test programs
# module-host and cut_pass (korvanel parses its own with getopt_long: tools/korvanel/command_line.h).
include(${CMAKE_CURRENT_LIST_DIR}/KorvanelHeaderLibrary.cmake)
korvanel_header_library(korvanel_cli11 CLI CLI11 CLI11::CLI11)
# Its validators of paths (ExistingFile and the like), which none of ours uses, would otherwise look
# at the disk through std::filesystem, and every program that includes it would carry that library
# (some 100 KB of each Windows tool): they look through stat() instead.
target_compile_definitions(korvanel_cli11 INTERFACE CLI11_HAS_FILESYSTEM=0)
# nlohmann's JSON library (header-only, Debian's nlohmann-json3-dev) writes korvanel's --json output
# and reads it back in its tests.
korvanel_header_library(korvanel_json nlohmann nlohmann_json nlohmann_json::nlohmann_json)

# What a Windows program of ours declares so that Windows XP SP3 starts it: the system version 5.1.
if(WIN32)
  add_library(korvanel_windows_xp INTERFACE)
  target_link_options(korvanel_windows_xp INTERFACE
      -Wl,--major-os-version,5 -Wl,--minor-os-version,1
      -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,1)
endif()
