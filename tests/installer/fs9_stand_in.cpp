// fs9_stand_in READY RELEASE [MODULE]
// Stands in for the running simulator in the installer's tests. Copied as FS9.EXE it is a process of
// the simulator's name; given MODULE, it maps that DLL as the simulator's loader does (without
// running its entry point), so the file is in use as a loaded module is. It writes the file READY
// once it stands, and ends when the file RELEASE appears.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int wmain(int count, wchar_t** arguments) {
  if (count < 3) return 2;
  if (count > 3 && LoadLibraryExW(arguments[3], nullptr, DONT_RESOLVE_DLL_REFERENCES) == nullptr) return 3;
  HANDLE ready = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 4;
  CloseHandle(ready);
  while (GetFileAttributesW(arguments[2]) == INVALID_FILE_ATTRIBUTES) Sleep(50);
  return 0;
}
