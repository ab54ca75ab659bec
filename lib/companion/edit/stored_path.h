// A path that the user picked or typed, as the configuration should store it so that the module
// names that very file, on Windows and under Wine alike.
#pragma once

#include <string>

#include "variants/pass_record.h"

// `picked` (a file or folder picked in full, or typed) as the configuration should store it:
// relative to the simulator's folder (the current folder) where it lies inside it, told by the
// names' identity, so that the module finds it whatever the simulator's folder is called; else as
// it is. The part inside keeps the spelling it was picked in.
std::string PathToStore(const std::string& picked);

// `typed`, a path given on the command line in the folder `typedIn` (the shell's current folder, in
// full and in the system's code page; empty where the code page cannot name it), as the
// configuration should store it for a group of `pass`, so that it names for the module, on Windows
// and under Wine, the file that the user meant:
// - a relative path is taken from the folder it was typed in, as the shell takes it, where a name
//   of its group (the path, or a name derived from it) stands there; else from the simulator's
//   folder (the current folder). One that names a group from both folders, not the same, is refused;
// - it is then stored relative to the simulator's folder where it lies inside it (PathToStore);
//   else, where it came from the folder it was typed in or begins with "/" (a Linux path under
//   Wine), in full with its drive (NameWithDrive, system.h), refused where no drive reaches it;
//   any other path as it is.
// False, with why and what to do in `problem`.
bool PathFromCommandLine(const std::string& typed, const std::string& typedIn, const Pass& pass, std::string& stored,
                         std::string& problem);
