/*
 * Carries out the same lock and replace with Win32 calls, passing each HANDLE as an integer. The
 * lock is a byte range on a file that all edits may open at once, while the temporary file is
 * shared with no one until it is closed and moved over the old one.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "lib/companion/edit/replace_calls.h"

namespace {

bool Failed(SystemRefusal* problem) {
  if (problem != nullptr) *problem = LastSystemRefusal();
  return false;
}

HANDLE Handle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

bool NameOnThisSystem(const std::string& name, std::string& path) {
  path = name;
  return true;
}

bool OpenEditLock(const char* name, EditLock* lock, SystemRefusal* problem) {
  // Full sharing lets a second edit open the file while the first holds the lock, so that the
  // contest is settled in TakeEditLock and not by a sharing failure here.
  const HANDLE opened = CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return Failed(problem);
  *lock = reinterpret_cast<EditLock>(opened);
  return true;
}

bool TakeEditLock(EditLock lock, bool* taken, SystemRefusal* problem) {
  // The zeroed offset and the length of 1 name the first byte; CloseEditLock must unlock exactly
  // this range.
  OVERLAPPED at = {};
  *taken = LockFileEx(Handle(lock), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
  return *taken || GetLastError() == ERROR_LOCK_VIOLATION || Failed(problem);
}

void PauseBeforeRetry() { Sleep(kRetryPause); }

// The lock is let go at once: a handle closed with a lock on it lets the lock go only when the
// system gets round to it.
void CloseEditLock(EditLock lock) {
  OVERLAPPED at = {};
  // EditTurn also closes a lock it never got; the unlock then merely fails.
  UnlockFileEx(Handle(lock), 0, 1, 0, &at);
  CloseHandle(Handle(lock));
}

bool CreateTemporaryFile(const char* temporary, const char*, TemporaryFile* file, bool* taken,
                         SystemRefusal* problem) {
  const HANDLE created =
      CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  *taken = created == INVALID_HANDLE_VALUE &&
           (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS);
  if (created == INVALID_HANDLE_VALUE) return Failed(problem);
  *file = reinterpret_cast<TemporaryFile>(created);
  return true;
}

bool WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                      SystemRefusal* problem) {
  DWORD written = 0;
  // A write of nothing is a failure too, as the caller would otherwise repeat it forever.
  if (!WriteFile(Handle(file), bytes, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
    return Failed(problem);
  }
  *wrote = written;
  return true;
}

bool FlushTemporary(TemporaryFile file, SystemRefusal* problem) {
  return FlushFileBuffers(Handle(file)) || Failed(problem);
}

// The file was opened with no sharing, so it has to be closed before PutTemporaryInPlace can move
// it.
bool CloseTemporary(TemporaryFile file, SystemRefusal* problem) { return CloseHandle(Handle(file)) || Failed(problem); }

// Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy
// that could be cut off halfway.
bool PutTemporaryInPlace(const char* temporary, const char* name, SystemRefusal* problem) {
  // One atomic replace, written through to the disk before the call returns.
  return MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) || Failed(problem);
}

void FlushFolderOf(const char*) {}

void RemoveTemporary(const char* temporary) { DeleteFileA(temporary); }
