// What the system layer offers on POSIX systems alone, to the POSIX halves of the core: reading a
// file named by its path on this disk, as the Wine prefix's registry files are named.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "lib/companion/system/system.h"

// ReadFileInChunks (system.h) for the file at `path` on this disk, with the same guards: only a
// regular file is read, and the look never waits. Defined with the rest of the system layer
// (system_posix.cpp).
FileState ReadPathInChunks(const std::string& path, const std::function<bool(const char*, std::size_t)>& take,
                           std::string& problem);
