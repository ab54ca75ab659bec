// What the Windows half of the name rules offers the Windows halves of the rooms above it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

// What the file or folder that `name` reaches is (every link and junction on its way followed), as
// GetFileInformationByHandle tells it; false where it reaches none. Kept for the length of a check or
// plan (KeptLookUps), which asks it of every name for what it reaches and for what it is.
bool ReachedInformation(const std::string& name, BY_HANDLE_FILE_INFORMATION& information);

// The names that the folder `folder` (named as the module names files) holds, from its listing,
// which a check or plan reads once (the names as FindFirstFileA gives them, in its order); false
// where none is open, or no folder stands there.
bool ListedNames(const std::string& folder, std::vector<std::string>& names);

