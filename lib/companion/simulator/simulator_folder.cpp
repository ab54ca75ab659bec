#include "lib/companion/simulator/simulator_folder.h"

#include <algorithm>
#include <vector>

#include "lib/companion/words/shown_text.h"
#include "lib/companion/simulator/recorded_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"

const char kModulesFolderName[] = "modules";

bool HoldsModulesFolder(const std::string& folder) {
  const std::string separator = folder.empty() || folder.back() == '\\' || folder.back() == '/' ? "" : "\\";
  const NameFacts modules = LookUpName(folder + separator + kModulesFolderName);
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

SimulatorFolder FindSimulatorFolder(const std::string& program, const std::string& programFolder) {
  SimulatorFolder found;
  if (HoldsModulesFolder()) {
    found.origin = FolderOrigin::kCurrentFolder;
    found.folder = ".";
    return found;
  }
  const std::string above = FolderAboveModules(programFolder);
  if (!above.empty()) {
    found.origin = FolderOrigin::kProgramFolder;
    found.folder = above;
    return found;
  }
  // Each value that names no folder with a Modules folder says why, in a clause of the message; a
  // registry that cannot be read at all (natively: no Wine prefix) says so once.
  const std::vector<RecordedFolder> recordedFolders = RecordedSimulatorFolders();
  std::vector<std::string> clauses;
  for (const RecordedFolder& recorded : recordedFolders) {
    const std::string value = std::string(kSimulatorValue) + " of " + recorded.key;
    const std::string names = value + " names \"" + Printable(recorded.recorded) + "\", ";
    if (recorded.recorded.empty()) {
      clauses.push_back(recorded.problem.empty() ? recorded.key + " has no value " + kSimulatorValue
                                                 : value + ": " + PrintableNative(recorded.problem));
      continue;
    }
    if (!recorded.problem.empty()) {
      clauses.push_back(names + "but " + PrintableNative(recorded.problem));
      continue;
    }
    if (HoldsModulesFolder(recorded.recorded)) {
      found.origin = FolderOrigin::kRegistry;
      found.folder = recorded.folder;
      found.key = recorded.key;
      found.recorded = recorded.recorded;
      return found;
    }
    const NameFacts named = LookUpName(recorded.recorded);
    if (found.lookFrom.empty() && named.folder) found.lookFrom = recorded.folder;
    clauses.push_back(names + (named.exists ? "which holds no Modules folder" : "which does not exist"));
  }
  std::string registry = "the registry";
  const RecordedFolder& first = recordedFolders.front();
  const bool unreadable = std::all_of(recordedFolders.begin(), recordedFolders.end(), [&](const RecordedFolder& root) {
    return root.recorded.empty() && !root.problem.empty() && root.problem == first.problem;
  });
  if (unreadable) {
    registry += " cannot be read: " + PrintableNative(first.problem);
  } else {
    const std::string place = RegistryPlace();
    registry += (place.empty() ? "" : " " + PrintableNative(place)) + " names no folder that holds one: ";
    for (size_t i = 0; i < clauses.size(); ++i) registry += (i == 0 ? "" : "; ") + clauses[i];
  }
  found.whyNone = "the current folder (" + PrintableNative(CurrentFolder()) + ") holds no modules folder, " + program +
                  " lies in no Modules folder, and " + registry + ".";
  return found;
}

std::string OriginWords(const SimulatorFolder& found) {
  switch (found.origin) {
    case FolderOrigin::kGiven: return "given with --folder";
    case FolderOrigin::kCurrentFolder: return "the current folder, which holds a modules folder";
    case FolderOrigin::kProgramFolder: return "the folder above the Modules folder that holds this program";
    case FolderOrigin::kRegistry: {
      const std::string place = RegistryPlace();
      return "recorded by the simulator's set-up: the registry value " + std::string(kSimulatorValue) + " of " +
             found.key + (place.empty() ? "" : " " + PrintableNative(place));
    }
    case FolderOrigin::kNone: break;
  }
  return "none";
}

const char* OriginCode(FolderOrigin origin) {
  switch (origin) {
    case FolderOrigin::kGiven: return "given";
    case FolderOrigin::kCurrentFolder: return "current-folder";
    case FolderOrigin::kProgramFolder: return "program-folder";
    case FolderOrigin::kRegistry: return "registry";
    case FolderOrigin::kNone: break;
  }
  return "none";
}
