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

// What the listings of the folders on its way, read once in a check or plan, tell of what `name`
// reaches: nothing (its folder, standing plainly on the way from its drive's root, lists no such
// name), or the file or folder in `information`, as GetFileInformationByHandle would tell it but
// for its count of hard links, which stays 0; or, where a link, a junction or a mount point stands
// on its way, the listing differs from what stands there now, or no check or plan is open,
// nothing certain.
enum class FromListings { kUnsure, kNothing, kReached };
FromListings ReachedFromListings(const std::string& name, BY_HANDLE_FILE_INFORMATION& information);

// Whether the volume that holds what `name` names keeps each file's index for the file's life (not
// FAT nor exFAT), in `keeps` (true where the system does not tell), where its drive's root tells it:
// no mount point, link or junction stands on its way. The root's volume is asked once, and again
// only once the root itself has changed; false where it cannot be told so.
bool VolumeKeepsIndexes(const std::string& name, bool& keeps);

// The names that the folder `folder` (named as the module names files) holds, from its listing,
// which a check or plan reads once (the names as FindFirstFileA gives them, in its order); false
// where none is open, or no folder stands there.
bool ListedNames(const std::string& folder, std::vector<std::string>& names);

