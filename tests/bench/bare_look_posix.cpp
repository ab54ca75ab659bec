/*
 * Resolves the name first; lstat then counts even a dangling link as standing there.
 */
#include <sys/stat.h>

#include "lib/wine_names/wine_names.h"
#include "tests/bench/bare_look.h"

bool BareLook(const std::string& name) {
  char path[kUnixPathSize];
  struct stat info;
  return ResolveWindowsName(name.c_str(), path) == WindowsName::kPath && lstat(path, &info) == 0;
}
