#include <unistd.h>

#include "name_identity.h"
#include "unix_path.h"

std::string NameIdentity(const std::string& name) {
  if (name.empty()) return name;
  std::string whole = name;
  if (name[0] != '/' && name[0] != '\\') {
    char folder[kUnixPathSize];
    if (getcwd(folder, sizeof folder) != nullptr) whole = std::string(folder) + "/" + name;
  }
  char resolved[kUnixPathSize];
  return ToUnixPath(whole.c_str(), resolved) ? resolved : whole;
}
