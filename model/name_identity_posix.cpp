#include <unistd.h>

#include "name_identity.h"
#include "wine_names.h"

std::string NameIdentity(const std::string& name) {
  if (name.empty()) return name;
  // Resolved as the stand-ins resolve it, so as Wine does: relative to the current folder, drives
  // through the Wine prefix, "." and "..", and each part in the letter case it has on disk. A name
  // that is in no folder yet, or in none of its letter cases, then differs from another spelling
  // only in letter case, which Windows ignores too: its letters are put in the one case in which
  // Wine compares names.
  char resolved[kUnixPathSize];
  switch (ResolveWindowsName(name.c_str(), resolved)) {
    case WindowsName::kPath: break;
    case WindowsName::kDevice: return "//./device/" + name;
    case WindowsName::kNothing: return "";
  }
  std::string identity = resolved;
  if (identity[0] != '/') {
    char folder[kUnixPathSize];
    if (getcwd(folder, sizeof folder) != nullptr) identity = std::string(folder) + (identity == "." ? "" : "/" + identity);
  }
  char folded[kUnixPathSize];
  FoldLetterCase(identity.c_str(), folded);
  identity = folded;
  return identity;
}
