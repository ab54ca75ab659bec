// The calls to the system that an edit makes: the lock it holds while it reads, checks and replaces
// the file (edit.h), and the safe replace of the file (ReplaceFileSafely, safe_replace.h), one
// function each. Each is made in full or not at all, and where it fails it leaves the system's words
// for why, and their cause, in `problem` (when that is not null). They live apart from the code that
// makes them, one source for each system (replace_calls_posix.cpp, replace_calls_windows.cpp), so
// that the edit tests can link the companion with them wrapped (tests/korvanel/cut_edit.cpp) and end
// it right after any one of them, as a crash there would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/companion/system/system.h"

// `name` as the calls below take it: on POSIX systems the name on this disk that Wine would give
// it; on Windows the name itself. False where it stands for no file on this system.
bool NameOnThisSystem(const std::string& name, std::string& path);

extern "C" {

// The file of an edit's lock, open; the lock is the system's own, on the file's first byte, which
// the system lets go when the file is closed, and when the process ends in any way (killed
// included), so that no edit that died can keep the next one waiting. Natively a lock of fcntl's
// kind on the open file (F_OFD_SETLK), which conflicts with the locks that Wine takes for
// korvanel.exe and the manager on the same file; on Windows LockFileEx.
typedef std::intptr_t EditLock;

// Opens the lock's file `name` for writing, making it (empty) where it is missing.
bool OpenEditLock(const char* name, EditLock* lock, SystemRefusal* problem);

// Takes the lock at once where no other edit holds it. True with `taken` false where another one
// holds it; false where the system refused the lock itself.
bool TakeEditLock(EditLock lock, bool* taken, SystemRefusal* problem);

// Waits a moment (kRetryPause milliseconds) before a call is tried again.
constexpr unsigned kRetryPause = 50;
void PauseBeforeRetry();

// Closes the lock's file, which lets the lock go.
void CloseEditLock(EditLock lock);

// A file created by CreateTemporaryFile and open for writing.
typedef std::intptr_t TemporaryFile;

// Creates the file `temporary` afresh, open for writing: on POSIX systems with the permissions and
// the owner of the file `like`, where that exists. Where a file stands under the name already, false
// with `taken` true.
bool CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, bool* taken,
                         SystemRefusal* problem);

// Writes the first bytes of `bytes` (at least one, at most `size`) and says how many in `wrote`.
bool WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                      SystemRefusal* problem);

// Flushes what was written to the disk.
bool FlushTemporary(TemporaryFile file, SystemRefusal* problem);

bool CloseTemporary(TemporaryFile file, SystemRefusal* problem);

// Puts the file `temporary` under `name` in one atomic step, in place of the file there.
bool PutTemporaryInPlace(const char* temporary, const char* name, SystemRefusal* problem);

// Makes the last rename in the folder that holds `name` lasting (POSIX: a flush of the folder;
// Windows: nothing, as the replace was written through to the disk already).
void FlushFolderOf(const char* name);

void RemoveTemporary(const char* temporary);
}
