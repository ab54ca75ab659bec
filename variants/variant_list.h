// Reading one path of a variant list from the configuration file.
#pragma once

// Every path and every name derived from it lives in a buffer of this many bytes, terminator included.
constexpr unsigned kPathBufferSize = 200;

// The positions of a section, read in this order by every pass.
constexpr unsigned kFirstPosition = 1;
constexpr unsigned kLastPosition = 5;

// The folder of the simulator's folder that the simulator loads its modules from, this one among
// them, as the module names it: the name is written once here, for the names below.
#define KORVANEL_MODULES_FOLDER "modules"
inline constexpr char kModulesFolderName[] = KORVANEL_MODULES_FOLDER;

// The configuration file, relative to the process's current folder (the simulator's folder).
// It is handed to the profile reader exactly so, backslash included, for every read.
inline constexpr char kConfigFileName[] = KORVANEL_MODULES_FOLDER "\\Korvanel.ini";

// The module's own file, beside its configuration; the module itself never names it.
inline constexpr char kModuleFileName[] = KORVANEL_MODULES_FOLDER "\\Korvanel.dll";

// The value given for a key that is missing, or whose section or file is.
extern const char kDefaultPath[];

// The key of a position: "DynamicScenery1" for 1 up to "DynamicScenery5" for 5; null outside them.
const char* PositionKey(unsigned position);

// Reads the path at `position` (1 to 5) of `section` into the caller's 200-byte `buffer`, afresh
// from the file on every call; the buffer always ends terminated. A missing value reads as "1",
// a longer one is cut to 199 bytes. A position outside 1 to 5 reads as the empty path, on which
// every rename fails.
void ReadVariantPath(const char* section, unsigned position, char* buffer);
