#include "lib/model/name_identity.h"

#include <algorithm>
#include <utility>

#include "variants/variant_list.h"

namespace {

constexpr char kDeviceIdentity[] = "//./";

}  // namespace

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

std::string DeviceNamed(const std::string& name) {
  const std::string identity = NameIdentity(name);
  const size_t mark = sizeof kDeviceIdentity - 1;
  return identity.compare(0, mark, kDeviceIdentity) == 0 ? identity.substr(mark) : "";
}

OwnFileReach OwnFileMovedBy(const std::string& name) {
  const std::string moved = NameIdentity(name);
  if (moved.empty() || !DeviceNamed(name).empty()) return {OwnFile::kNone, true};
  // What the name reaches on disk is held against each of the simulator's own files and the folders
  // that hold it, as a link may lead there by any spelling; the identities catch what is not on
  // disk (the module's file where there is none yet).
  DiskObject reached;
  const bool onDisk = ReachedOnDisk(name, reached);
  const std::pair<const char*, OwnFile> kOwnFiles[] = {{".", OwnFile::kSimulatorFolder},
                                                      {kModulesFolderName, OwnFile::kModulesFolder},
                                                      {kConfigFileName, OwnFile::kConfiguration},
                                                      {kModuleFileName, OwnFile::kModule}};
  for (const auto& [own, what] : kOwnFiles) {
    const std::string identity = NameIdentity(own);
    if (moved == identity) return {what, true};
    if (IsInside(identity, moved)) return {what, false};
    if (!onDisk) continue;
    DiskObject itself;
    if (ReachedOnDisk(own, itself) && itself == reached) return {what, true};
    const std::vector<DiskObject> holders = FoldersHolding(own);
    if (std::find(holders.begin(), holders.end(), reached) != holders.end()) return {what, false};
  }
  return {OwnFile::kNone, true};
}
