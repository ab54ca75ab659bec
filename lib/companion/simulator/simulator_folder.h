// The simulator's folder, as every face of the companion finds it and names paths inside it.
#pragma once

#include <string>

// Whether `folder` (named as the module names folders; the current folder where empty) holds a
// modules folder, in any letter case, as the simulator's folder does: a link to a folder is one, as
// the module's calls follow it.
bool HoldsModulesFolder(const std::string& folder = "");

// The simulator's folder for a program that lies in `programFolder` (in full): the folder above it
// where it is named modules, in any letter case, as when the program was installed beside the
// module; else empty. A drive's root keeps its backslash ("C:\"), as "C:" alone names the drive's
// current folder.
std::string FolderAboveModules(const std::string& programFolder);

// Where the simulator's folder came from.
enum class FolderOrigin {
  kGiven,          // named by the user: with --folder, or picked in the manager's folder dialog
  kCurrentFolder,  // the current folder, which holds a modules folder
  kProgramFolder,  // the folder above the Modules folder that holds the program
  kRegistry,       // the folder that the simulator's set-up recorded in the registry
  kNone,           // none of them
};

struct SimulatorFolder {
  FolderOrigin origin = FolderOrigin::kNone;
  std::string folder;     // as the system enters it ("." for the current folder); empty for kNone
  std::string key;        // kRegistry: the key whose value named it, in full
  std::string recorded;   // kRegistry: the folder as the value names it
  std::string whyNone;    // kNone: why each place gave none, in a sentence for the user
  std::string lookFrom;   // kNone: a folder that a recorded value names, as the system enters it,
                          // where a folder dialog may start; else empty
};

// The simulator's folder when none is given, for the program `program` (its name for the user)
// that lies in `programFolder` (in full). The search order, which every face and the
// documentation follow, and which is written nowhere else:
// 1. the current folder, where it holds a modules folder (a console in the simulator's folder);
// 2. the folder above the program's, where that is a Modules folder (in any letter case), as it is
//    once installed beside the module;
// 3. the folder that the simulator's set-up recorded in the registry (recorded_folder.h), where it
//    holds a Modules folder, under HKEY_LOCAL_MACHINE first and then under HKEY_CURRENT_USER, as
//    the installer proposes it.
// Where none gives one, `whyNone` says why each gave none.
SimulatorFolder FindSimulatorFolder(const std::string& program, const std::string& programFolder);

// The same order in words, for the help of `program`: "the current folder where it holds a modules
// folder, else the folder above the Modules folder that holds korvanel, else ...".
std::string SearchOrderWords(const std::string& program);

// Where `found` came from, for the user: "given with --folder", "the current folder, which holds a
// modules folder", ...; and for scripts: "given", "current-folder", "program-folder", "registry".
std::string OriginWords(const SimulatorFolder& found);
const char* OriginCode(FolderOrigin origin);
