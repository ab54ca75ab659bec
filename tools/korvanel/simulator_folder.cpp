#include "simulator_folder.h"

#include "name_identity.h"
#include "system.h"

const char kModulesFolderName[] = "modules";

bool HoldsModulesFolder() {
  const NameFacts modules = LookUpName(kModulesFolderName);
  return modules.exists && modules.folder;
}

std::string FolderAboveModules(const std::string& programFolder) {
  const size_t slash = programFolder.find_last_of("\\/");
  if (slash == std::string::npos) return "";
  std::string name = programFolder.substr(slash + 1);
  for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (name != kModulesFolderName) return "";
  const std::string above = programFolder.substr(0, slash);
  if (above.empty()) return programFolder.substr(0, 1);  // "/" or "\", the root itself
  return above.size() == 2 && above[1] == ':' ? above + "\\" : above;
}

std::string PathToStore(const std::string& picked) {
  // Cut after the last separator whose part before it (separator included, so that "C:\" is never
  // read as "C:", the drive's current folder) names the simulator's folder; the rest, read from the
  // simulator's folder, must name the very file that was picked.
  const std::string simulator = NameIdentity(".");
  const std::string whole = NameIdentity(picked);
  for (size_t end = picked.find_last_of("\\/"); end != std::string::npos && end > 0;
       end = picked.find_last_of("\\/", end - 1)) {
    const size_t rest = picked.find_first_not_of("\\/", end);
    if (rest == std::string::npos || NameIdentity(picked.substr(0, end + 1)) != simulator) continue;
    const std::string inside = picked.substr(rest);
    if (NameIdentity(inside) == whole) return inside;
  }
  return picked;
}
