// What the Windows half of the name rules offers the Windows halves of the rooms above it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

// What the file or folder that `name` reaches is (every link and junction on its way followed), as
// GetFileInformationByHandle tells it; false where it reaches none. Kept for the length of a check or
// plan (KeptLookUps), which asks it of every name for what it reaches and for what it is.
bool ReachedInformation(const std::string& name, BY_HANDLE_FILE_INFORMATION& information);
