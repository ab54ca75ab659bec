// The simulator's folder, as every face of the companion finds it and names paths inside it.
#pragma once

#include <string>

// The folder of the simulator's folder that holds the module and its configuration.
extern const char kModulesFolderName[];

// Whether the current folder holds a modules folder, as the simulator's folder does.
bool HoldsModulesFolder();

// The simulator's folder for a program that lies in `programFolder` (in full): the folder above it
// where it is named modules, in any letter case, as when the program was installed beside the
// module; else empty. A drive's root keeps its backslash ("C:\"), as "C:" alone names the drive's
// current folder.
std::string FolderAboveModules(const std::string& programFolder);

// `picked` (a file or folder picked in full, or typed) as the configuration should store it:
// relative to the simulator's folder (the current folder) where it lies inside it, told by the
// names' identity, so that the module finds it whatever the simulator's folder is called; else as
// it is. The part inside keeps the spelling it was picked in.
std::string PathToStore(const std::string& picked);
