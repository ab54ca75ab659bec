// The calls to the system that a safe replace of a file makes (ReplaceFileSafely, safe_replace.h), one
// function each. Each is made in full or not at all, and where it fails it leaves the system's words
// for why in `problem` (when that is not null). They live apart from the replace that makes them,
// one source for each system (replace_calls_posix.cpp, replace_calls_windows.cpp), so that the edit
// tests can link the companion with them wrapped (tests/korvanel/cut_edit.cpp) and end it right
// after any one of them, as a crash there would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `name` as the calls below take it: on POSIX systems the name on this disk that Wine would give
// it; on Windows the name itself. False where it stands for no file on this system.
bool NameOnThisSystem(const std::string& name, std::string& path);

extern "C" {

// A file created by CreateTemporaryFile and open for writing.
typedef std::intptr_t TemporaryFile;

// Creates the file `temporary` afresh (failing where the name is taken), open for writing; on POSIX
// systems with the permissions of the file `like`, where that exists.
bool CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, std::string* problem);

// Writes the first bytes of `bytes` (at least one, at most `size`) and says how many in `wrote`.
bool WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                      std::string* problem);

// Flushes what was written to the disk.
bool FlushTemporary(TemporaryFile file, std::string* problem);

bool CloseTemporary(TemporaryFile file, std::string* problem);

// Puts the file `temporary` under `name` in one atomic step, in place of the file there.
bool PutTemporaryInPlace(const char* temporary, const char* name, std::string* problem);

// Makes the last rename in the folder that holds `name` lasting (POSIX: a flush of the folder;
// Windows: nothing, as the replace was written through to the disk already).
void FlushFolderOf(const char* name);

void RemoveTemporary(const char* temporary);
}
