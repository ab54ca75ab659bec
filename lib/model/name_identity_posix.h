// What the POSIX half of the name rules offers the POSIX halves of the rooms above it.
#pragma once

#include <sys/stat.h>

#include <string>

// What stands at `path` (absolute, as NameOnDisk gives it): the link itself (lstat) or, with
// `follow`, what it leads to (stat); false where nothing does. Kept for the length of a check or
// plan (KeptLookUps): the name rules look at each part of every name, and the look at a name asks
// the same of its last part.
bool LookAtPath(const std::string& path, bool follow, struct stat& info);
