/*
 * Finds the Wine prefix from the environment and a drive's link below it, and also goes the other
 * way, from a folder to the drive that holds it. FindPrefix is the base of both directions. For
 * the way back, a table of the drives' folders is built once per call, then a path is shortened
 * folder by folder until one matches. Nothing is kept between calls, so a changed environment or
 * link counts from the next call on.
 */
#include "lib/wine_names/wine_drives.h"

#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/wine_names/name_text_rules.h"

namespace {

// Joins `first` and `second` into `out`; false when they do not fit.
bool Join(char (&out)[kUnixPathSize], const char* first, const char* second) {
  const int length = snprintf(out, sizeof out, "%s%s", first, second);
  // snprintf returns the length the whole text needs, without its null, so a text of exactly
  // kUnixPathSize bytes already fails.
  return length >= 0 && static_cast<unsigned>(length) < sizeof out;
}

// The link of drive `letter` (lower case) in `prefix`: dosdevices/x:, which Wine follows.
bool DriveLink(const char* prefix, char letter, char (&out)[kUnixPathSize]) {
  const char name[] = {'/', 'd', 'o', 's', 'd', 'e', 'v', 'i', 'c', 'e', 's', '/', letter, ':', '\0'};
  return Join(out, prefix, name);
}

// The folders that the drives of the Wine prefix lead to, each told by its device and inode number.
struct DriveFolders {
  // An entry is filled only where `present` is true for the same index; the others hold no usable
  // data.
  struct stat folders[26];
  bool present[26] = {};

  DriveFolders() {
    char prefix[kUnixPathSize];
    if (FindPrefix(prefix) != NameFault::kNone) return;
    for (unsigned i = 0; i < 26; ++i) {
      char link[kUnixPathSize];
      // stat follows the link, so a drive that leads nowhere stays absent.
      present[i] = DriveLink(prefix, static_cast<char>('a' + i), link) && stat(link, &folders[i]) == 0;
    }
  }

  // The drive whose folder `folder` is; 0 for none.
  char Of(const char* folder) const {
    struct stat info;
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    for (unsigned i = 0; i < 26; ++i) {
      // Comparing device and inode makes different spellings of one folder equal. Where d: and z:
      // lead to the same folder, the lower letter, d, is returned.
      if (present[i] && folders[i].st_dev == info.st_dev && folders[i].st_ino == info.st_ino) {
        return static_cast<char>('a' + i);
      }
    }
    return 0;
  }
};

}  // namespace

bool WinePrefixFrom(const char* winePrefix, const char* home, char (&out)[kUnixPathSize]) {
  out[0] = '\0';
  // A relative WINEPREFIX fails outright; the home folder is not tried instead.
  if (winePrefix != nullptr) return winePrefix[0] == '/' && Join(out, winePrefix, "");
  return home != nullptr && home[0] != '\0' && Join(out, home, "/.wine");
}

bool FindWinePrefix(char (&out)[kUnixPathSize]) {
  if (FindPrefix(out) == NameFault::kNone) return true;
  // A Join that did not fit leaves cut text behind, which must not pass for a prefix.
  out[0] = '\0';
  return false;
}

NameFault FindPrefix(char (&prefix)[kUnixPathSize]) {
  const char* set = getenv("WINEPREFIX");
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  // With both reasons ruled out first, a false from WinePrefixFrom can only mean that the path
  // does not fit.
  if (set != nullptr && set[0] != '/') return NameFault::kRelativePrefix;
  if (set == nullptr && (home == nullptr || home[0] == '\0')) return NameFault::kNoHome;
  return WinePrefixFrom(set, home, prefix) ? NameFault::kNone : NameFault::kTooLong;
}

NameFault FindDrive(char letter, WineDrive& drive) {
  drive.letter = letter;
  const NameFault prefix = FindPrefix(drive.prefix);
  if (prefix != NameFault::kNone) return prefix;
  struct stat info;
  const char lower = LowerAscii(letter);
  if (!DriveLink(drive.prefix, lower, drive.link)) return NameFault::kTooLong;
  // lstat looks at the link itself, so a drive whose target is missing is still found, and
  // `folder` then falls back to the link.
  if (lower < 'a' || lower > 'z' || lstat(drive.link, &info) != 0) return NameFault::kNoDrive;
  if (realpath(drive.link, drive.folder) == nullptr) Join(drive.folder, drive.link, "");
  return NameFault::kNone;
}

char CurrentDrive() {
  const DriveFolders drives;
  char folder[kUnixPathSize];
  if (getcwd(folder, sizeof folder) == nullptr) return 0;
  unsigned length = static_cast<unsigned>(strlen(folder));
  // "/home/a" is tried first, then "/home", then "/"; the root keeps its slash, and length 1 ends
  // the walk.
  for (;;) {
    if (const char drive = drives.Of(folder)) return drive;
    if (length <= 1) return 0;
    while (length > 1 && folder[length - 1] != '/') --length;
    if (length > 1) --length;
    folder[length] = '\0';
  }
}

char DriveOfLinuxPath(const char* name, unsigned& length) {
  const DriveFolders drives;
  char folder[kUnixPathSize];
  unsigned end = static_cast<unsigned>(strlen(name));
  while (end > 1 && name[end - 1] == '/') --end;
  for (;;) {
    // `end` counts bytes of `name`, not of its UTF-8 spelling, which may be longer, because the
    // caller skips that many bytes of `name`.
    if (!SpellInUtf8(name, end, folder)) return 0;
    if (const char drive = drives.Of(folder)) {
      length = end;
      return drive;
    }
    if (end <= 1) return 0;
    while (end > 1 && name[end - 1] != '/') --end;
    if (end > 1) --end;
    while (end > 1 && name[end - 1] == '/') --end;
  }
}
