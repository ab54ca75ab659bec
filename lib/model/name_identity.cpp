#include "lib/model/name_identity.h"

#include <algorithm>

#include "lib/model/kept_look_ups.h"
#include "variants/variant_list.h"

namespace {

constexpr char kDeviceIdentity[] = "//./";
constexpr size_t kDeviceMark = sizeof kDeviceIdentity - 1;

// Whether `identity` is a device's: "//./" and the device's name.
bool IsDeviceIdentity(const std::string& identity) { return identity.compare(0, kDeviceMark, kDeviceIdentity) == 0; }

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
  return IsDeviceIdentity(identity) ? identity.substr(kDeviceMark) : "";
}

OwnFileReach OwnFileMovedBy(const std::string& name) {
  const std::string moved = NameIdentity(name);
  if (moved.empty() || IsDeviceIdentity(moved)) return {OwnFile::kNone, true};
  // The simulator's own files, each with its identity, what it reaches on disk and the folders
  // that hold that, found once for a check or plan (KeptLookUps): it asks this of every name.
  struct Own {
    const char* name;
    OwnFile what;
    std::string identity;
    bool onDisk;
    DiskObject itself;
    std::vector<DiskObject> holders;
  };
  static KeptOne<std::vector<Own>> kept;
  const std::vector<Own>& own = kept.Get([] {
    std::vector<Own> found = {{".", OwnFile::kSimulatorFolder, "", false, {}, {}},
                              {kModulesFolderName, OwnFile::kModulesFolder, "", false, {}, {}},
                              {kConfigFileName, OwnFile::kConfiguration, "", false, {}, {}},
                              {kModuleFileName, OwnFile::kModule, "", false, {}, {}}};
    for (Own& file : found) {
      file.identity = NameIdentity(file.name);
      file.onDisk = ReachedOnDisk(file.name, file.itself);
      file.holders = FoldersHolding(file.name);
    }
    return found;
  });
  // What the name reaches on disk is held against each of them and the folders that hold it, as a
  // link may lead there by any spelling; the identities catch what is not on disk (the module's
  // file where there is none yet).
  DiskObject reached;
  const bool onDisk = ReachedOnDisk(name, reached);
  for (const Own& file : own) {
    if (moved == file.identity || (onDisk && file.onDisk && file.itself == reached)) return {file.what, true};
    if (IsInside(file.identity, moved)) return {file.what, false};
    if (onDisk && std::find(file.holders.begin(), file.holders.end(), reached) != file.holders.end()) {
      return {file.what, false};
    }
  }
  return {OwnFile::kNone, true};
}
