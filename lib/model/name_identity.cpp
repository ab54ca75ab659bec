#include "lib/model/name_identity.h"

#include "variants/variant_list.h"

bool IsInside(const std::string& inner, const std::string& outer, std::string* tail) {
  if (outer.empty() || inner.size() <= outer.size() + 1 || inner.compare(0, outer.size(), outer) != 0 ||
      inner[outer.size()] != '/') {
    return false;
  }
  if (tail != nullptr) *tail = inner.substr(outer.size() + 1);
  return true;
}

std::string NameInside(const std::string& folder, const std::string& tail) {
  std::string name = folder + "\\" + tail;
  for (size_t i = folder.size(); i < name.size(); ++i) name[i] = name[i] == '/' ? '\\' : name[i];
  return name;
}

OwnFile OwnFileMovedBy(const std::string& name) {
  const std::string moved = NameIdentity(name);
  if (moved.empty()) return OwnFile::kNone;
  const auto movedBy = [&](const std::string& own) { return moved == own || IsInside(own, moved); };
  if (movedBy(NameIdentity("."))) return OwnFile::kSimulatorFolder;
  if (movedBy(NameIdentity(kModulesFolderName))) return OwnFile::kModulesFolder;
  if (movedBy(NameIdentity(kConfigFileName))) return OwnFile::kConfiguration;
  if (movedBy(NameIdentity(kModuleFileName))) return OwnFile::kModule;
  return OwnFile::kNone;
}
