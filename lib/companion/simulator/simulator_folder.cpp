/*
 * Finds the simulator's folder by trying a fixed list of places and stopping at the first that
 * gives one. The table kSearchOrder pairs each place's look with its description, and both the
 * search and the help text walk it, so the two cannot disagree on the order. A look either fills
 * in the shared result or leaves a clause saying why it failed, and the clauses become one
 * sentence when no place succeeds. The remaining functions turn the origin of a result into words
 * for the user or a code for scripts.
 */
#include "lib/companion/simulator/simulator_folder.h"

#include <algorithm>
#include <vector>

#include "lib/companion/simulator/recorded_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/shown_text.h"
#include "lib/text/ascii.h"

// An empty `folder` gets no separator, so the bare name is looked up in the current folder; with
// one it would be looked up in the root. A folder that already ends in a separator, such as "C:\",
// gets no second one.
bool HoldsModulesFolder(const std::string& folder) {
  const std::string separator = folder.empty() || folder.back() == '\\' || folder.back() == '/' ? "" : "\\";
  const NameFacts modules = LookUpName(folder + separator + kModulesFolderName);
  return modules.exists && modules.folder;
}

// "C:\FS9\Modules" is cut at its last backslash: the name folds to "modules" and "C:\FS9" is
// returned. "C:\Modules" leaves "C:", which gets its backslash back. With a separator at its end
// the name would be empty and nothing would match, so `programFolder` must come without one. Only
// the folder's name is folded here, so kModulesFolderName must itself be in lower case.
std::string FolderAboveModules(const std::string& programFolder) {
  const size_t slash = programFolder.find_last_of("\\/");
  if (slash == std::string::npos) return "";
  std::string name = programFolder.substr(slash + 1);
  for (char& c : name) c = LowerAscii(c);
  if (name != kModulesFolderName) return "";
  const std::string above = programFolder.substr(0, slash);
  if (above.empty()) return programFolder.substr(0, 1);  // "/" or "\", the root itself
  return above.size() == 2 && above[1] == ':' ? above + "\\" : above;
}

namespace {

// Each look at one place in the search fills in `found` and returns true where the place gives the
// simulator's folder, or says in `whyNot` why it gives none.
bool LookInCurrentFolder(const std::string&, const std::string&, SimulatorFolder& found, std::string& whyNot) {
  if (!HoldsModulesFolder()) {
    whyNot = "the current folder (" + PrintableNative(CurrentFolder()) + ") holds no modules folder";
    return false;
  }
  found.origin = FolderOrigin::kCurrentFolder;
  found.folder = ".";
  return true;
}

bool LookAboveProgram(const std::string& program, const std::string& programFolder, SimulatorFolder& found,
                      std::string& whyNot) {
  const std::string above = FolderAboveModules(programFolder);
  if (above.empty()) {
    whyNot = program + " lies in no Modules folder";
    return false;
  }
  found.origin = FolderOrigin::kProgramFolder;
  found.folder = above;
  return true;
}

// Each value that names no folder with a Modules folder says why, in a clause; a registry that
// cannot be read at all (natively: no Wine prefix) says so once.
bool LookInRegistry(const std::string&, const std::string&, SimulatorFolder& found, std::string& whyNot) {
  const std::vector<RecordedFolder> recordedFolders = RecordedSimulatorFolders();
  std::vector<std::string> clauses;
  for (const RecordedFolder& recorded : recordedFolders) {
    const std::string value = std::string(kSimulatorValue) + " of " + recorded.key;
    const std::string names = value + " names \"" + Printable(recorded.recorded) + "\", ";
    // An empty `recorded` means that no folder name was obtained: without a problem the value is
    // simply absent, with one it could not be read or used.
    if (recorded.recorded.empty()) {
      clauses.push_back(recorded.problem.empty() ? recorded.key + " has no value " + kSimulatorValue
                                                 : value + ": " + PrintableNative(recorded.problem));
      continue;
    }
    // Here the value did name a folder, but the problem keeps it from being used, so the clause
    // quotes the name as well.
    if (!recorded.problem.empty()) {
      clauses.push_back(names + "but " + PrintableNative(recorded.problem));
      continue;
    }
    // The test uses the name as the value gives it, while `folder` hands the caller the form in
    // which the system enters it. The first root that passes ends the search, so the order of the
    // list decides between two usable values.
    if (HoldsModulesFolder(recorded.recorded)) {
      found.origin = FolderOrigin::kRegistry;
      found.folder = recorded.folder;
      found.key = recorded.key;
      found.recorded = recorded.recorded;
      return true;
    }
    const NameFacts named = LookUpName(recorded.recorded);
    // Only the first recorded folder that exists is kept as a start for a folder dialog; later
    // ones do not replace it.
    if (found.lookFrom.empty() && named.folder) found.lookFrom = recorded.folder;
    clauses.push_back(names + (named.exists ? "which holds no Modules folder" : "which does not exist"));
  }
  whyNot = "the registry";
  const RecordedFolder& first = recordedFolders.front();
  // The same problem under each root, with no folder named by any, is said once for the whole
  // registry. If the problems differ, or one root merely lacks the value, each root keeps its own
  // clause. The call to front() above needs at least one entry in the list.
  const bool unreadable = std::all_of(recordedFolders.begin(), recordedFolders.end(), [&](const RecordedFolder& root) {
    return root.recorded.empty() && !root.problem.empty() && root.problem == first.problem;
  });
  if (unreadable) {
    whyNot += " cannot be read: " + PrintableNative(first.problem);
  } else {
    const std::string place = RegistryPlace();
    whyNot += (place.empty() ? "" : " " + PrintableNative(place)) + " names no folder that holds one: ";
    for (size_t i = 0; i < clauses.size(); ++i) whyNot += (i == 0 ? "" : "; ") + clauses[i];
  }
  return false;
}

std::string CurrentFolderWords(const std::string&) { return "the current folder where it holds a modules folder"; }

std::string AboveProgramWords(const std::string& program) {
  return "the folder above the Modules folder that holds " + program;
}

std::string RegistryWords(const std::string&) {
  return std::string("the folder that the simulator's set-up recorded in the registry (") + kSimulatorValue + " of " +
         kSimulatorKey + ", under HKEY_LOCAL_MACHINE, then under HKEY_CURRENT_USER) where it holds a Modules folder";
}

// The places where the simulator's folder is looked for when none is given, in the order of the
// search, each with its look and its words.
struct SearchedPlace {
  bool (*look)(const std::string& program, const std::string& programFolder, SimulatorFolder& found,
               std::string& whyNot);
  std::string (*words)(const std::string& program);
};
// The order of the rows is the order of the search and of the words in the help. A new place needs
// a look that writes `whyNot` whenever it returns false, as its clause goes straight into the
// user's sentence.
const SearchedPlace kSearchOrder[] = {
    {LookInCurrentFolder, CurrentFolderWords},
    {LookAboveProgram, AboveProgramWords},
    {LookInRegistry, RegistryWords},
};

}  // namespace

// Never gives kGiven: a folder named by the user is for the caller to handle. The reasons gathered
// before a success are dropped, so `whyNone` is filled only when every look has failed.
SimulatorFolder FindSimulatorFolder(const std::string& program, const std::string& programFolder) {
  SimulatorFolder found;
  std::vector<std::string> whyNot;
  for (const SearchedPlace& place : kSearchOrder) {
    // The look writes its reason into this new entry, which keeps the reasons in the order of the
    // search.
    whyNot.emplace_back();
    if (place.look(program, programFolder, found, whyNot.back())) return found;
  }
  found.origin = FolderOrigin::kNone;
  // The last reason is set apart by ", and ", so there must be at least one; the rows of
  // kSearchOrder ensure that.
  found.whyNone = Joined({whyNot.begin(), whyNot.end() - 1}) + ", and " + whyNot.back() + ".";
  return found;
}

std::string SearchOrderWords(const std::string& program) {
  std::string words;
  for (const SearchedPlace& place : kSearchOrder) words += (words.empty() ? "" : ", else ") + place.words(program);
  return words;
}

// For kRegistry the words include `found.key`, so the whole result is needed here, where
// OriginCode needs only the origin.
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

// Scripts compare these strings, so a changed spelling breaks them. They are literals, which the
// caller must not free.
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
