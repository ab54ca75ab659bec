#include <unistd.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "lib/model/name_identity.h"
#include "lib/wine_names/name_text_rules.h"
#include "lib/wine_names/wine_names.h"

namespace {

// An absolute path with its "." and ".." parts resolved, as Windows resolves a path that starts in
// the current folder and climbs out of it ("..\FS9\a.bgl"), and no separator at its end.
std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t begin = 0; begin <= path.size();) {
    const size_t end = std::min(path.find('/', begin), path.size());
    const std::string part = path.substr(begin, end - begin);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    begin = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

std::string Resolve(const std::string& name, const std::string& folder) {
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
  identity = Normal(identity[0] == '/' ? identity : folder + "/" + identity);
  char folded[kUnixPathSize];
  FoldLetterCase(identity.c_str(), folded);
  return folded;
}

}  // namespace

std::string NameIdentity(const std::string& name) {
  if (name.empty()) return name;
  char folder[kUnixPathSize];
  if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  // Looking a name up on disk costs a folder read where a part is missing, and the model asks for
  // the same names again and again; what a name resolves to, once its letters are folded, does not
  // depend on which of its spellings stands on disk, so it is kept for the rest of the run.
  static std::unordered_map<std::string, std::string> known;
  const std::string key = std::string(folder) + '\0' + name;
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  if (known.size() > 100000) known.clear();
  return known.emplace(key, Resolve(name, folder)).first->second;
}

std::string DroppedFromEnd(const std::string& name) {
  // As the stand-ins resolve names, so as Wine does.
  return name.substr(name.size() - LengthDroppedFromEnd(name.c_str()));
}
