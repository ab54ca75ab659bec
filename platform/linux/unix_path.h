// Names as the Windows calls take them, made fit for the system's own calls.
#pragma once

#include <limits.h>

constexpr unsigned kUnixPathSize = PATH_MAX;

// Copies `name` into `out` with every backslash made a slash, so that a configuration written for
// Windows names the same files here. False when the name does not fit.
inline bool ToUnixPath(const char* name, char (&out)[kUnixPathSize]) {
  unsigned i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i + 1 >= kUnixPathSize) return false;
    out[i] = name[i] == '\\' ? '/' : name[i];
  }
  out[i] = '\0';
  return true;
}
