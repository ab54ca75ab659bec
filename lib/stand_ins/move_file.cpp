// MoveFileA for systems without one, renaming as Wine renames on a Linux disk. Both names are found
// as Wine finds them (wine_names.h), so a rename onto a name that exists in another letter case
// fails, as on Windows; a name that is a device of Windows, or that holds a character Windows
// forbids, fails too, changing nothing. A new name that is the file itself (the same name, or the
// same in another letter case) succeeds and leaves the name on disk as it was, as under Wine (Windows
// would take the new letter case; under Wine the name is found in any letter case either way).
// The kernel's atomic no-replace rename does the work, so that no other program can slip a file
// under the new name between the look and the rename. Where the file system refuses the no-replace
// flag the rename fails too, rather than fall back to one that could replace. The current folder
// is not renamed: Wine, as Windows, holds it open for the process that runs in it (a folder above it
// may be renamed, as under Wine).
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "lib/wine_names/wine_names.h"
#include "platform/platform_api.h"

extern "C" BOOL MoveFileA(const char* existingName, const char* newName) {
  // Every failure sets its reason in errno, as Windows sets it for GetLastError, so that whoever asks
  // why is told this call's reason and not an older one.
  if (existingName == nullptr || newName == nullptr || *existingName == '\0' || *newName == '\0') {
    errno = ENOENT;
    return 0;
  }
  char from[kUnixPathSize];
  char to[kUnixPathSize];
  // Wine refuses a device as the old name as an invalid handle and as the new one as the wrong kind
  // of device; a name that names nothing, as an invalid name.
  const WindowsName fromName = ResolveWindowsName(existingName, from);
  const WindowsName toName = ResolveWindowsName(newName, to);
  if (fromName != WindowsName::kPath || toName != WindowsName::kPath) {
    const WindowsName failed = fromName != WindowsName::kPath ? fromName : toName;
    errno = failed == WindowsName::kNothing ? EINVAL : fromName == WindowsName::kDevice ? EBADF : ENODEV;
    return 0;
  }
  struct stat source;
  struct stat target;
  if (lstat(from, &source) != 0) return 0;
  struct stat current;
  if (stat(".", &current) == 0 && source.st_dev == current.st_dev && source.st_ino == current.st_ino) {
    errno = EBUSY;
    return 0;
  }
  if (lstat(to, &target) == 0) {
    if (source.st_dev == target.st_dev && source.st_ino == target.st_ino) return 1;
    errno = EEXIST;
    return 0;
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}
