// cut_edit: the companion, korvanel, linked with the system calls of its edits (the lock and the
// safe replace of a file, lib/companion/edit/replace_calls.h) wrapped. With CUT_EDIT_AFTER=K in its
// environment it dies right after the K-th of those calls has returned, and with CUT_EDIT_AFTER=NAME
// right after the first call of that name (TakeEditLock, say), as cut.h says, leaving the disk as a
// crash there would. With CUT_EDIT_FAIL=NAME:CODE the call NAME is not made and fails each time with
// the system's error CODE (errno natively, GetLastError on Windows), as where the disk refuses it.
// Without either, it is korvanel itself.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/companion/edit/replace_calls.h"
#include "tests/interrupted/cut.h"

namespace {

const char* const kCutAfter = std::getenv("CUT_EDIT_AFTER");
const char* const kFail = std::getenv("CUT_EDIT_FAIL");
unsigned long calls = 0;

void Called(const char* call) {
  ++calls;
  if (kCutAfter == nullptr) return;
  if (std::strcmp(kCutAfter, call) == 0 || std::strtoul(kCutAfter, nullptr, 10) == calls) DieHere();
}

// Whether CUT_EDIT_FAIL names `call`; if so the system's error is set as it says, and `problem` tells
// it as the call would.
bool Refused(const char* call, SystemRefusal* problem) {
  const size_t length = std::strlen(call);
  if (kFail == nullptr || std::strncmp(kFail, call, length) != 0 || kFail[length] != ':') return false;
  const unsigned long code = std::strtoul(kFail + length + 1, nullptr, 10);
#ifdef _WIN32
  SetLastError(static_cast<DWORD>(code));
#else
  errno = static_cast<int>(code);
#endif
  if (problem != nullptr) *problem = LastSystemRefusal();
  return true;
}

}  // namespace

// The program is linked with --wrap for each call: the calls arrive here, and __real_ names the call
// they would otherwise have reached.
extern "C" {

bool __real_OpenEditLock(const char* name, EditLock* lock, SystemRefusal* problem);
bool __real_TakeEditLock(EditLock lock, bool* taken, SystemRefusal* problem);
void __real_CloseEditLock(EditLock lock);
bool __real_CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, bool* taken,
                                SystemRefusal* problem);
bool __real_WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                             SystemRefusal* problem);
bool __real_FlushTemporary(TemporaryFile file, SystemRefusal* problem);
bool __real_CloseTemporary(TemporaryFile file, SystemRefusal* problem);
bool __real_PutTemporaryInPlace(const char* temporary, const char* name, SystemRefusal* problem);
void __real_FlushFolderOf(const char* name);
void __real_RemoveTemporary(const char* temporary);

bool __wrap_OpenEditLock(const char* name, EditLock* lock, SystemRefusal* problem) {
  if (Refused("OpenEditLock", problem)) return false;
  const bool done = __real_OpenEditLock(name, lock, problem);
  Called("OpenEditLock");
  return done;
}

bool __wrap_TakeEditLock(EditLock lock, bool* taken, SystemRefusal* problem) {
  const bool done = __real_TakeEditLock(lock, taken, problem);
  Called("TakeEditLock");
  return done;
}

void __wrap_CloseEditLock(EditLock lock) {
  __real_CloseEditLock(lock);
  Called("CloseEditLock");
}

bool __wrap_CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, bool* taken,
                                SystemRefusal* problem) {
  *taken = false;
  if (Refused("CreateTemporaryFile", problem)) return false;
  const bool done = __real_CreateTemporaryFile(temporary, like, file, taken, problem);
  Called("CreateTemporaryFile");
  return done;
}

bool __wrap_WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                             SystemRefusal* problem) {
  if (Refused("WriteToTemporary", problem)) return false;
  const bool done = __real_WriteToTemporary(file, bytes, size, wrote, problem);
  Called("WriteToTemporary");
  return done;
}

bool __wrap_FlushTemporary(TemporaryFile file, SystemRefusal* problem) {
  if (Refused("FlushTemporary", problem)) return false;
  const bool done = __real_FlushTemporary(file, problem);
  Called("FlushTemporary");
  return done;
}

bool __wrap_CloseTemporary(TemporaryFile file, SystemRefusal* problem) {
  if (Refused("CloseTemporary", problem)) return false;
  const bool done = __real_CloseTemporary(file, problem);
  Called("CloseTemporary");
  return done;
}

bool __wrap_PutTemporaryInPlace(const char* temporary, const char* name, SystemRefusal* problem) {
  if (Refused("PutTemporaryInPlace", problem)) return false;
  const bool done = __real_PutTemporaryInPlace(temporary, name, problem);
  Called("PutTemporaryInPlace");
  return done;
}

void __wrap_FlushFolderOf(const char* name) {
  __real_FlushFolderOf(name);
  Called("FlushFolderOf");
}

void __wrap_RemoveTemporary(const char* temporary) {
  __real_RemoveTemporary(temporary);
  Called("RemoveTemporary");
}
}
