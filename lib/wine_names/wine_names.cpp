#include "lib/wine_names/wine_names.h"

#include <dirent.h>
#include <errno.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/text/utf8.h"
#include "lib/text/windows_1252.h"

namespace {

// Why a name stands for no file here.
enum class Problem {
  kNone,
  kTooLong,
  kForbiddenCharacter,  // `detail` holds it
  kDotsOnly,            // a part is "." or ".." once the text is resolved
  kDevice,              // `detail` holds the device's name
  kNetworkName,         // it starts with two separators
  kRelativePrefix,      // WINEPREFIX is set, but not to an absolute path
  kNoHome,              // WINEPREFIX is not set, and there is no home folder to find ~/.wine in
  kNoDrive,             // the prefix has no link for `drive` in its dosdevices
};

struct Resolution {
  Problem problem = Problem::kNone;
  char drive = 0;  // the drive the name starts at, as its letter is written, or 0
  char detail[8] = "";
  char prefix[kUnixPathSize] = "";
  char driveLink[kUnixPathSize] = "";  // dosdevices/x: in the prefix
  // The folder it leads to, every link on the way followed, so that a name on the drive and one
  // relative to the current folder (which the system gives so) spell one folder alike; the link
  // itself where it leads nowhere.
  char driveFolder[kUnixPathSize] = "";
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Joins `first` and `second` into `out`; false when they do not fit.
bool Join(char (&out)[kUnixPathSize], const char* first, const char* second) {
  const int length = snprintf(out, sizeof out, "%s%s", first, second);
  return length >= 0 && static_cast<unsigned>(length) < sizeof out;
}

// The Wine prefix of this process as Wine finds it (WinePrefixFrom), its home folder $HOME, else the
// user's entry in the password database.
Problem FindPrefix(char (&prefix)[kUnixPathSize]) {
  const char* set = getenv("WINEPREFIX");
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (set != nullptr && set[0] != '/') return Problem::kRelativePrefix;
  if (set == nullptr && (home == nullptr || home[0] == '\0')) return Problem::kNoHome;
  return WinePrefixFrom(set, home, prefix) ? Problem::kNone : Problem::kTooLong;
}

// The link of drive `letter` (lower case) in `prefix`: dosdevices/x:, which Wine follows.
bool DriveLink(const char* prefix, char letter, char (&out)[kUnixPathSize]) {
  const char name[] = {'/', 'd', 'o', 's', 'd', 'e', 'v', 'i', 'c', 'e', 's', '/', letter, ':', '\0'};
  return Join(out, prefix, name);
}

// The folders that the drives of the Wine prefix lead to, each told by its device and inode number.
struct DriveFolders {
  struct stat folders[26];
  bool present[26] = {};

  DriveFolders() {
    char prefix[kUnixPathSize];
    if (FindPrefix(prefix) != Problem::kNone) return;
    for (unsigned i = 0; i < 26; ++i) {
      char link[kUnixPathSize];
      present[i] = DriveLink(prefix, static_cast<char>('a' + i), link) && stat(link, &folders[i]) == 0;
    }
  }

  // The drive whose folder `folder` is; 0 for none.
  char Of(const char* folder) const {
    struct stat info;
    if (stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return 0;
    for (unsigned i = 0; i < 26; ++i) {
      if (present[i] && folders[i].st_dev == info.st_dev && folders[i].st_ino == info.st_ino) {
        return static_cast<char>('a' + i);
      }
    }
    return 0;
  }
};

// The drive of the current folder, as Wine names the current folder: the drive whose folder is the
// nearest one above it, or the current folder itself. 0 when it lies on no drive.
char CurrentDrive() {
  const DriveFolders drives;
  char folder[kUnixPathSize];
  if (getcwd(folder, sizeof folder) == nullptr) return 0;
  unsigned length = static_cast<unsigned>(strlen(folder));
  for (;;) {
    if (const char drive = drives.Of(folder)) return drive;
    if (length <= 1) return 0;
    while (length > 1 && folder[length - 1] != '/') --length;
    if (length > 1) --length;
    folder[length] = '\0';
  }
}

// Where Wine starts a name that begins with "/", a Linux path to it: at the drive whose folder is
// the nearest one above it, looked for in the text as it stands (a backslash is no separator yet,
// so "/home\\a" is looked for in "/"), the whole name first, then each folder up to the root. The
// drive's letter, with the bytes of `name` that its folder takes in `length`; 0 when no drive
// holds it.
char DriveOfLinuxPath(const char* name, unsigned& length) {
  const DriveFolders drives;
  char folder[kUnixPathSize];
  unsigned end = static_cast<unsigned>(strlen(name));
  while (end > 1 && name[end - 1] == '/') --end;
  for (;;) {
    unsigned written = 0;
    for (unsigned i = 0; i < end; ++i) {
      char bytes[4];
      const unsigned count = windows1252::ToUtf8(static_cast<unsigned char>(name[i]), bytes);
      if (written + count >= sizeof folder) return 0;
      memcpy(folder + written, bytes, count);
      written += count;
    }
    folder[written] = '\0';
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

// Finds the prefix and the link of drive `letter` in it. False, with the problem in `resolution`,
// when there is no such link.
bool FindDrive(char letter, Resolution& resolution) {
  resolution.drive = letter;
  resolution.problem = FindPrefix(resolution.prefix);
  if (resolution.problem != Problem::kNone) return false;
  struct stat info;
  const char lower = Lower(letter);
  if (!DriveLink(resolution.prefix, lower, resolution.driveLink)) {
    resolution.problem = Problem::kTooLong;
  } else if (lower < 'a' || lower > 'z' || lstat(resolution.driveLink, &info) != 0) {
    resolution.problem = Problem::kNoDrive;
  } else if (realpath(resolution.driveLink, resolution.driveFolder) == nullptr) {
    Join(resolution.driveFolder, resolution.driveLink, "");
  }
  return resolution.problem == Problem::kNone;
}

// Whether `part`, the last part of a name as it was given, is a device of Windows, told as Windows
// tells one: by its name up to the first "." or ":", less trailing spaces, in any letter case. The
// device's name goes to `device`.
bool IsDevice(const char* part, char (&device)[8]) {
  unsigned end = 0;
  while (part[end] != '\0' && part[end] != '.' && part[end] != ':') ++end;
  while (end > 0 && part[end - 1] == ' ') --end;
  if (end < 3 || end >= sizeof device) return false;
  for (unsigned i = 0; i < end; ++i) device[i] = Upper(part[i]);
  device[end] = '\0';
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* known : kDevices) {
    if (strcmp(device, known) == 0) return true;
  }
  return end == 4 && (strncmp(device, "COM", 3) == 0 || strncmp(device, "LPT", 3) == 0) && device[3] >= '1' &&
         device[3] <= '9';
}

// The last part of `name` as it is given: after its last separator, and after its drive.
const char* LastPart(const char* name) {
  const char* last = name[0] != '\0' && name[1] == ':' ? name + 2 : name;
  for (const char* c = last; *c != '\0'; ++c) {
    if (IsSeparator(*c)) last = c + 1;
  }
  return last;
}

// How many of the `length` bytes of a last part at `part` Windows drops from its end: its trailing
// dots and spaces.
unsigned TrailingDotsAndSpaces(const char* part, unsigned length) {
  unsigned kept = length;
  while (kept > 0 && (part[kept - 1] == ' ' || part[kept - 1] == '.')) --kept;
  return length - kept;
}

// Resolves "." and ".." parts and drops trailing dots and spaces in `path` (slashes only, relative
// to where the name starts), as Wine's path normalisation does: a run of slashes is one, and a
// leading one goes; a part before a slash loses one trailing dot, the last part all of its
// trailing dots and spaces; ".." takes away the part before it, and at the start of the text it
// goes too (a drive's folder has nothing above it), unless `relative`: the current folder has
// folders above it, so there it stays for the system to follow. "..." is no "..": it loses a dot
// and stays as "..". Returns the length of the ".." parts that stay at the start.
unsigned Collapse(char* path, bool relative) {
  unsigned kept = 0;
  for (unsigned read = 0; path[read] != '\0'; ++read) {
    if (path[read] == '/' && (kept == 0 || path[kept - 1] == '/')) continue;
    path[kept++] = path[read];
  }
  path[kept] = '\0';
  const auto remove = [path](unsigned from, unsigned to) { memmove(path + from, path + to, strlen(path + to) + 1); };
  unsigned mark = 0;  // nothing before it is taken away
  unsigned p = 0;     // at the start of a part
  while (path[p] != '\0') {
    if (path[p] == '.') {
      const char next = path[p + 1];
      if (next == '/') {
        remove(p, p + 2);
        continue;
      }
      if (next == '\0') {
        if (p > mark) --p;
        path[p] = '\0';
        continue;
      }
      if (next == '.' && (path[p + 2] == '/' || path[p + 2] == '\0')) {
        const bool last = path[p + 2] == '\0';
        if (p == mark && relative) {
          p += last ? 2 : 3;
          mark = p;
          continue;
        }
        const unsigned after = p + 3;
        if (p > mark) {
          --p;
          while (p > mark && path[p - 1] != '/') --p;
          if (last && p > mark) --p;
        }
        if (last) {
          path[p] = '\0';
        } else {
          remove(p, after);
        }
        continue;
      }
    }
    while (path[p] != '\0' && path[p] != '/') ++p;
    if (path[p] == '/') {
      if (p > mark && path[p - 1] == '.') {
        remove(p - 1, p);
      } else {
        ++p;
      }
    }
  }
  p -= TrailingDotsAndSpaces(path + mark, p - mark);
  path[p] = '\0';
  return mark;
}

// Checks the parts of a collapsed `path` from `from` on for what Windows allows in a name.
Problem CheckParts(const char* path, unsigned from, char (&detail)[8]) {
  for (unsigned at = from; path[at] != '\0';) {
    unsigned end = at;
    while (path[end] != '\0' && path[end] != '/') {
      const unsigned char c = static_cast<unsigned char>(path[end]);
      if ((c >= 1 && c <= 31) || strchr("<>\"|?*", c) != nullptr) {
        detail[0] = static_cast<char>(c);
        detail[1] = '\0';
        return Problem::kForbiddenCharacter;
      }
      ++end;
    }
    const bool dots = (end - at == 1 && path[at] == '.') || (end - at == 2 && path[at] == '.' && path[at + 1] == '.');
    if (dots) return Problem::kDotsOnly;
    at = path[end] == '/' ? end + 1 : end;
  }
  return Problem::kNone;
}

// The next letter of the UTF-8 text from `text` to `end`, in upper case as Wine compares names:
// ASCII and the letters of Windows-1252 (and ƒ's capital Ƒ). A byte that starts no well-formed
// character stands for itself, beyond every letter. Moves `text` past it.
unsigned NextFoldedLetter(const char*& text, const char* end) {
  const utf8::Decoded decoded = utf8::Decode(text, static_cast<std::size_t>(end - text));
  if (!decoded.wellFormed) return 0x110000 + static_cast<unsigned char>(*text++);
  text += decoded.length;
  const unsigned letter = decoded.value;
  if ((letter >= 'a' && letter <= 'z') || (letter >= 0xE0 && letter <= 0xFE && letter != 0xF7)) return letter - 0x20;
  switch (letter) {
    case 0xFF: return 0x178;   // ÿ Ÿ
    case 0x153: return 0x152;  // œ Œ
    case 0x161: return 0x160;  // š Š
    case 0x17E: return 0x17D;  // ž Ž
    case 0x192: return 0x191;  // ƒ Ƒ
    default: return letter;
  }
}

bool SameLetters(const char* a, const char* b, unsigned bLength) {
  const char* aEnd = a + strlen(a);
  const char* bEnd = b + bLength;
  while (a < aEnd && b < bEnd) {
    if (NextFoldedLetter(a, aEnd) != NextFoldedLetter(b, bEnd)) return false;
  }
  return a == aEnd && b == bEnd;
}

// Looks in folder `folder` for a name that differs from `part` (of `length` bytes) in letter case
// only and as many bytes long, and copies it over `part`. False when there is none.
bool TakeLetterCaseFromFolder(const char* folder, char* part, unsigned length) {
  DIR* listing = opendir(folder);
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(listing)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (strlen(name) == length && SameLetters(name, part, length)) {
      memcpy(part, name, length);
      found = true;
      break;
    }
  }
  closedir(listing);
  return found;
}

// Spells each part of `path` after its first `from` bytes as the disk spells it, where a part that
// does not exist as it is spelt exists in another letter case.
void MatchLetterCase(char* path, unsigned from) {
  struct stat info;
  if (lstat(path, &info) == 0 || errno != ENOENT) return;
  for (unsigned at = from; path[at] != '\0';) {
    if (path[at] == '/') {
      ++at;
      continue;
    }
    unsigned end = at;
    while (path[end] != '\0' && path[end] != '/') ++end;
    const char after = path[end];
    path[end] = '\0';
    bool known = (end - at == 2 && path[at] == '.' && path[at + 1] == '.') || lstat(path, &info) == 0;
    if (!known && errno == ENOENT) {
      // The folder the part lies in: the current one, the root, or the path up to the part.
      const char* folder = ".";
      char kept = 0;
      if (at == 1) {
        folder = "/";
      } else if (at > 1) {
        kept = path[at - 1];
        path[at - 1] = '\0';
        folder = path;
      }
      known = TakeLetterCaseFromFolder(folder, path + at, end - at);
      if (at > 1) path[at - 1] = kept;
    }
    path[end] = after;
    if (!known) return;
    at = end;
  }
}

WindowsName Resolve(const char* name, char (&out)[kUnixPathSize], Resolution& resolution) {
  out[0] = '\0';
  const auto fail = [&resolution](Problem problem) {
    if (problem != Problem::kNone) resolution.problem = problem;
    return resolution.problem == Problem::kDevice ? WindowsName::kDevice : WindowsName::kNothing;
  };
  const bool drive = name[0] != '\0' && name[1] == ':';
  // The last part as it is given makes a device, on any drive and in any folder.
  if (IsDevice(LastPart(name), resolution.detail)) return fail(Problem::kDevice);

  // Where the name starts: at a drive's folder, the root, or the current folder.
  const char* rest = name;
  const char* start = "";
  bool relative = false;
  if (IsSeparator(name[0]) && IsSeparator(name[1])) return fail(Problem::kNetworkName);
  if (drive) {
    rest = name + 2;
    if (!IsSeparator(rest[0]) && Lower(name[0]) == CurrentDrive()) {
      relative = true;
    } else {
      if (!FindDrive(name[0], resolution)) return fail(Problem::kNone);
      start = resolution.driveFolder;
    }
  } else if (name[0] == '/') {
    // A Linux path to Wine, wherever the current folder lies: from the drive whose folder holds
    // it, else from the root.
    unsigned length = 0;
    const char found = DriveOfLinuxPath(name, length);
    start = "/";
    if (found != 0) {
      if (!FindDrive(found, resolution)) return fail(Problem::kNone);
      start = resolution.driveFolder;
      rest = name + length;
    }
  } else if (IsSeparator(name[0])) {
    const char current = CurrentDrive();
    start = "/";
    if (current != 0) {
      if (!FindDrive(current, resolution)) return fail(Problem::kNone);
      start = resolution.driveFolder;
    }
  } else {
    relative = true;
  }

  // The rest of the name, in UTF-8 with slashes.
  char text[kUnixPathSize];
  unsigned length = 0;
  for (const char* c = rest; *c != '\0'; ++c) {
    char bytes[4] = {'/'};
    const unsigned count = *c == '\\' ? 1 : windows1252::ToUtf8(static_cast<unsigned char>(*c), bytes);
    if (length + count >= sizeof text) return fail(Problem::kTooLong);
    memcpy(text + length, bytes, count);
    length += count;
  }
  text[length] = '\0';
  const unsigned kept = Collapse(text, relative);
  const Problem parts = CheckParts(text, kept, resolution.detail);
  if (parts != Problem::kNone) return fail(parts);

  const char* between = start[0] != '\0' && text[0] != '\0' && strcmp(start, "/") != 0 ? "/" : "";
  const char* path = start[0] == '\0' && text[0] == '\0' ? "." : text;
  const int written = snprintf(out, sizeof out, "%s%s%s", start, between, path);
  if (written < 0 || static_cast<unsigned>(written) >= sizeof out) return fail(Problem::kTooLong);
  MatchLetterCase(out, static_cast<unsigned>(strlen(start)));
  return WindowsName::kPath;
}

}  // namespace

WindowsName ResolveWindowsName(const char* name, char (&out)[kUnixPathSize]) {
  Resolution resolution;
  const WindowsName kind = Resolve(name, out, resolution);
  if (kind != WindowsName::kPath) out[0] = '\0';
  return kind;
}

bool ExplainWindowsName(const char* name, char* out, unsigned size) {
  if (size == 0) return false;
  out[0] = '\0';
  Resolution resolution;
  char path[kUnixPathSize];
  Resolve(name, path, resolution);
  const char letter = Upper(resolution.drive);
  struct stat info;
  switch (resolution.problem) {
    case Problem::kNone:
      if (resolution.driveLink[0] == '\0' || stat(resolution.driveLink, &info) == 0) return false;
      {
        char target[kUnixPathSize];
        const ssize_t got = readlink(resolution.driveLink, target, sizeof target - 1);
        target[got > 0 ? got : 0] = '\0';
        snprintf(out, size, "drive %c: of the Wine prefix %s leads to %s, which does not exist", letter,
                 resolution.prefix, target);
      }
      break;
    case Problem::kTooLong:
      snprintf(out, size, "the name is too long for this system");
      break;
    case Problem::kForbiddenCharacter: {
      const unsigned char c = static_cast<unsigned char>(resolution.detail[0]);
      if (c < 32) {
        snprintf(out, size, "it holds the control character \\x%02X, which Windows does not allow in a name", c);
      } else {
        snprintf(out, size, "it holds the character %c, which Windows does not allow in a name", c);
      }
      break;
    }
    case Problem::kDotsOnly:
      snprintf(out, size, "a part of it is made of dots only, which Windows takes for no name (\"...\" loses "
                          "its last dot and is \"..\")");
      break;
    case Problem::kDevice:
      snprintf(out, size, "its last part is the Windows device %s (in any letter case, with any extension), "
                          "not a file",
               resolution.detail);
      break;
    case Problem::kNetworkName:
      snprintf(out, size, "it starts with two separators, a network or device name, which is not looked up "
                          "on Linux");
      break;
    case Problem::kRelativePrefix:
      snprintf(out, size, "drive %c: cannot be found: WINEPREFIX is %s, which Wine refuses as it is no "
                          "absolute path",
               letter, getenv("WINEPREFIX"));
      break;
    case Problem::kNoHome:
      snprintf(out, size, "drive %c: cannot be found: WINEPREFIX is not set, and there is no home folder "
                          "to find ~/.wine in",
               letter);
      break;
    case Problem::kNoDrive:
      if (stat(resolution.prefix, &info) != 0) {
        snprintf(out, size, "drive %c: is not set up: there is no Wine prefix %s (set WINEPREFIX to the "
                            "prefix the simulator runs in)",
                 letter, resolution.prefix);
      } else {
        snprintf(out, size, "drive %c: is not set up in the Wine prefix %s (no dosdevices/%c:)", letter,
                 resolution.prefix, Lower(letter));
      }
      break;
  }
  return true;
}

void FoldLetterCase(const char* name, char (&out)[kUnixPathSize]) {
  const char* end = name + strlen(name);
  unsigned length = 0;
  while (name < end && length + 4 < kUnixPathSize) {
    const unsigned letter = NextFoldedLetter(name, end);
    if (letter >= 0x110000) {
      out[length++] = static_cast<char>(letter - 0x110000);
    } else {
      length += utf8::Encode(letter, out + length);
    }
  }
  out[length] = '\0';
}

unsigned LengthDroppedFromEnd(const char* name) {
  const char* last = LastPart(name);
  const auto length = static_cast<unsigned>(strlen(last));
  const unsigned dropped = TrailingDotsAndSpaces(last, length);
  return dropped < length ? dropped : 0;
}

bool WinePrefixFrom(const char* winePrefix, const char* home, char (&out)[kUnixPathSize]) {
  out[0] = '\0';
  if (winePrefix != nullptr) return winePrefix[0] == '/' && Join(out, winePrefix, "");
  return home != nullptr && home[0] != '\0' && Join(out, home, "/.wine");
}

bool FindWinePrefix(char (&out)[kUnixPathSize]) {
  if (FindPrefix(out) == Problem::kNone) return true;
  out[0] = '\0';
  return false;
}

bool DriveNameOf(const char* name, char (&out)[kUnixPathSize], char* why, unsigned size) {
  out[0] = '\0';
  if (size > 0) why[0] = '\0';
  const auto fail = [&](const char* text) {
    out[0] = '\0';
    if (size > 0) snprintf(why, size, "%s", text);
    return false;
  };
  // The folders, every backslash a separator, so that the drive nearest above the file is found.
  const char* last = LastPart(name);
  char folders[kUnixPathSize];
  const auto folderLength = static_cast<unsigned>(last - name);
  if (name[0] != '/' || folderLength >= sizeof folders) return fail("it is no Linux path this system can name");
  for (unsigned i = 0; i < folderLength; ++i) folders[i] = name[i] == '\\' ? '/' : name[i];
  folders[folderLength] = '\0';
  Resolution resolution;
  char path[kUnixPathSize];
  if (Resolve(folders, path, resolution) != WindowsName::kPath) return fail("it is no Linux path this system can name");
  if (resolution.drive == 0) {
    char prefix[kUnixPathSize];
    struct stat info;
    switch (FindPrefix(prefix)) {
      case Problem::kNone: break;
      case Problem::kRelativePrefix:
        snprintf(why, size, "WINEPREFIX is %s, which Wine refuses as it is no absolute path", getenv("WINEPREFIX"));
        return false;
      default:
        return fail("there is no Wine prefix to find drives in (WINEPREFIX is not set, and there is no home folder)");
    }
    if (stat(prefix, &info) != 0) {
      snprintf(why, size, "there is no Wine prefix %s (set WINEPREFIX to the prefix the simulator runs in)", prefix);
    } else {
      snprintf(why, size, "no drive of the Wine prefix %s leads to a folder that holds it (drive Z: leads to the root "
                          "where it is set up)", prefix);
    }
    return false;
  }
  // "X:\", the folders below the drive's folder, then the last part as it is spelt.
  unsigned length = 0;
  out[length++] = Upper(resolution.drive);
  out[length++] = ':';
  out[length++] = '\\';
  const char* below = path + strlen(resolution.driveFolder);
  const char* end = below + strlen(below);
  while (below < end) {
    const utf8::Decoded letter = utf8::Decode(below, static_cast<std::size_t>(end - below));
    unsigned char byte = '\\';
    if (*below != '/' && (!letter.wellFormed || letter.value > 0xFFFF || !windows1252::FromUtf16(letter.value, byte))) {
      return fail("a folder of it holds a letter that Windows-1252 has no byte for");
    }
    below += letter.length;
    // One separator between parts, none doubled.
    if (byte == '\\' && out[length - 1] == '\\') continue;
    if (length + 1 >= sizeof out) return fail("it is too long");
    out[length++] = static_cast<char>(byte);
  }
  if (out[length - 1] != '\\') out[length++] = '\\';
  const int written = snprintf(out + length, sizeof out - length, "%s", last);
  if (written < 0 || length + static_cast<unsigned>(written) >= sizeof out) return fail("it is too long");
  return true;
}
