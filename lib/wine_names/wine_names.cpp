#include "lib/wine_names/wine_names.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "lib/text/utf8.h"
#include "lib/text/windows_1252.h"
#include "lib/wine_names/letter_case_on_disk.h"
#include "lib/wine_names/name_explanations.h"
#include "lib/wine_names/name_fault.h"
#include "lib/wine_names/name_text_rules.h"
#include "lib/wine_names/wine_drives.h"

namespace {

// What the resolution of a name found on the way.
struct Resolution {
  NameFault fault = NameFault::kNone;  // why it stands for no file
  char detail[8] = "";                 // the forbidden character, or the device's name
  WineDrive drive;                     // the drive it starts at, its letter 0 for none
};

WindowsName Resolve(const char* name, char (&out)[kUnixPathSize], Resolution& resolution) {
  out[0] = '\0';
  const auto fail = [&resolution](NameFault fault) {
    if (fault != NameFault::kNone) resolution.fault = fault;
    return resolution.fault == NameFault::kDevice ? WindowsName::kDevice : WindowsName::kNothing;
  };
  // Finds drive `letter` for the name to start at its folder; false where the drive is missing.
  const auto onDrive = [&resolution](char letter) {
    resolution.fault = FindDrive(letter, resolution.drive);
    return resolution.fault == NameFault::kNone;
  };
  const bool drive = name[0] != '\0' && name[1] == ':';
  if (IsDeviceName(name, resolution.detail)) return fail(NameFault::kDevice);

  // Where the name starts: at a drive's folder, the root, or the current folder.
  const char* rest = name;
  const char* start = "";
  bool relative = false;
  if (IsSeparator(name[0]) && IsSeparator(name[1])) return fail(NameFault::kNetworkName);
  if (drive) {
    rest = name + 2;
    if (!IsSeparator(rest[0]) && LowerAscii(name[0]) == CurrentDrive()) {
      relative = true;
    } else {
      if (!onDrive(name[0])) return fail(NameFault::kNone);
      start = resolution.drive.folder;
    }
  } else if (name[0] == '/') {
    // A Linux path to Wine, wherever the current folder lies: from the drive whose folder holds
    // it, else from the root.
    unsigned length = 0;
    const char found = DriveOfLinuxPath(name, length);
    start = "/";
    if (found != 0) {
      if (!onDrive(found)) return fail(NameFault::kNone);
      start = resolution.drive.folder;
      rest = name + length;
    }
  } else if (IsSeparator(name[0])) {
    const char current = CurrentDrive();
    start = "/";
    if (current != 0) {
      if (!onDrive(current)) return fail(NameFault::kNone);
      start = resolution.drive.folder;
    }
  } else {
    relative = true;
  }

  // The rest of the name as the rules on text make it.
  char text[kUnixPathSize];
  const NameFault fault = TextOfName(rest, relative, text, resolution.detail);
  if (fault != NameFault::kNone) return fail(fault);

  const char* between = start[0] != '\0' && text[0] != '\0' && strcmp(start, "/") != 0 ? "/" : "";
  const char* path = start[0] == '\0' && text[0] == '\0' ? "." : text;
  const int written = snprintf(out, sizeof out, "%s%s%s", start, between, path);
  if (written < 0 || static_cast<unsigned>(written) >= sizeof out) return fail(NameFault::kTooLong);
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
  Resolution resolution;
  char path[kUnixPathSize];
  Resolve(name, path, resolution);
  return ExplainFault(resolution.fault, resolution.detail, resolution.drive, out, size);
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
  if (resolution.drive.letter == 0) {
    char prefix[kUnixPathSize];
    struct stat info;
    switch (FindPrefix(prefix)) {
      case NameFault::kNone: break;
      case NameFault::kRelativePrefix:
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
  out[length++] = UpperAscii(resolution.drive.letter);
  out[length++] = ':';
  out[length++] = '\\';
  const char* below = path + strlen(resolution.drive.folder);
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
