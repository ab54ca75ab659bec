#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/system/system_windows.h"

namespace {

bool Failed(std::string* problem) {
  if (problem != nullptr) *problem = SystemMessage(GetLastError());
  return false;
}

HANDLE Handle(TemporaryFile file) { return reinterpret_cast<HANDLE>(file); }

}  // namespace

bool NameOnThisSystem(const std::string& name, std::string& path) {
  path = name;
  return true;
}

bool CreateTemporaryFile(const char* temporary, const char*, TemporaryFile* file, std::string* problem) {
  const HANDLE created =
      CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) return Failed(problem);
  *file = reinterpret_cast<TemporaryFile>(created);
  return true;
}

bool WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                      std::string* problem) {
  DWORD written = 0;
  if (!WriteFile(Handle(file), bytes, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
    return Failed(problem);
  }
  *wrote = written;
  return true;
}

bool FlushTemporary(TemporaryFile file, std::string* problem) {
  return FlushFileBuffers(Handle(file)) || Failed(problem);
}

bool CloseTemporary(TemporaryFile file, std::string* problem) { return CloseHandle(Handle(file)) || Failed(problem); }

bool PutTemporaryInPlace(const char* temporary, const char* name, std::string* problem) {
  // One atomic replace, written through to the disk before the call returns.
  return MoveFileExA(temporary, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) || Failed(problem);
}

void FlushFolderOf(const char*) {}

void RemoveTemporary(const char* temporary) { DeleteFileA(temporary); }
