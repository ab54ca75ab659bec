// MoveFileA for systems without one. The kernel's atomic no-replace rename does the work, so that
// no other program can slip a file under the new name between a check and the rename: a rename
// onto a name that exists fails and changes nothing. Where the file system refuses the no-replace
// flag the rename fails too, rather than fall back to one that could replace.
#include <fcntl.h>
#include <stdio.h>

#include "platform_api.h"
#include "unix_path.h"

extern "C" BOOL MoveFileA(const char* existingName, const char* newName) {
  if (existingName == nullptr || newName == nullptr || *existingName == '\0' || *newName == '\0') return 0;
  char from[kUnixPathSize];
  char to[kUnixPathSize];
  if (!ToUnixPath(existingName, from) || !ToUnixPath(newName, to)) return 0;
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}
