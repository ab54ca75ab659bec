// The two platform calls that the variant passes make, and nothing else of the platform.
// On Windows they are KERNEL32's own; elsewhere our stand-ins in platform/linux/ take their place
// with the same names, arguments and meaning.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <stdint.h>

typedef uint32_t DWORD;
typedef int BOOL;

// Copies the value of `key` in `section` of the INI file `fileName` into `buffer`, cut to
// `size` - 1 bytes and terminated; copies `defaultValue` (less trailing spaces) instead when the
// file, the section or the key is missing. Returns the number of bytes copied, terminator excluded.
// A value that was in quotes and is exactly `size` - 1 bytes long is cut to `size` - 2, as Wine's
// reader cuts it (Windows keeps it whole): it cuts the value with its closing quote to the buffer,
// then drops the last byte.
// Which line holds the value, and what the value is, the reader's rules say (reader/profile_lines.h).
extern "C" DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                          char* buffer, DWORD size, const char* fileName);

// Renames a file or folder. Fails, changing nothing, when either name is empty, when
// `existingName` does not exist or when `newName` names another file that does: it never replaces
// anything.
extern "C" BOOL MoveFileA(const char* existingName, const char* newName);
#endif
