// The files of the configuration as the tools name them: the one the module reads, kConfigFileName
// (variants/variant_list.h), the ones an edit writes first and the lock that edits take turns by,
// which are the tools' alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "variants/variant_list.h"

// An edit writes the new configuration beside the old one, under a name of its own: the
// configuration's name, a mark that carries the tool's name and that no person is likely to choose,
// and a number that tells one edit's file from another's ("Korvanel.ini.korvanel-edit-1a2b3c4d.tmp").
// It makes that file with create-new, so that it never takes over a file that stands there, and
// removes only the file it made. One left by an edit that was cut off stays until the user deletes
// it; `check` names it.
inline constexpr char kEditTemporaryStart[] = "Korvanel.ini.korvanel-edit-";
inline constexpr char kEditTemporaryEnd[] = ".tmp";
inline constexpr unsigned kEditTemporaryDigits = 8;

// The name, relative to the simulator's folder, of the file `file` in the modules folder.
inline std::string BesideConfiguration(const std::string& file) {
  const std::string config = kConfigFileName;
  return config.substr(0, config.rfind('\\') + 1) + file;
}

// The name, relative to the simulator's folder, of an edit's file with `number`, for the file whose
// edits' names begin with `start` (kEditTemporaryStart, kLabelsTemporaryStart).
inline std::string EditTemporaryName(std::uint32_t number, const char* start = kEditTemporaryStart) {
  char digits[kEditTemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(number));
  return BesideConfiguration(start + std::string(digits) + kEditTemporaryEnd);
}

// Edits take turns through a lock on a file of their own in the modules folder (edit.h), which
// stays there between edits, empty and never read: a file made for each edit and removed after it
// could be removed while another edit waits on it, and the two would then each hold a lock of their
// own. It is no leftover of an edit, and `check` says nothing of it.
inline constexpr char kEditLockFile[] = "Korvanel.ini.korvanel-edit.lock";

// Whether `name`, a name in the modules folder, is one that an edit of the file whose edits' names
// begin with `start` makes, exactly so.
inline bool IsEditTemporaryName(const std::string& name, const std::string& start) {
  const std::string end = kEditTemporaryEnd;
  if (name.size() != start.size() + kEditTemporaryDigits + end.size() || name.compare(0, start.size(), start) != 0 ||
      name.compare(name.size() - end.size(), end.size(), end) != 0) {
    return false;
  }
  for (size_t i = start.size(); i < start.size() + kEditTemporaryDigits; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The users' labels of files (labels.h), in a file of the tools' own beside the configuration: the
// module reads Korvanel.ini alone. It is written as the configuration is, through a file beside it
// whose name starts so (and ends as an edit's file does), under the edits' lock.
inline constexpr char kLabelsFile[] = "Korvanel.labels";
inline constexpr char kLabelsTemporaryStart[] = "Korvanel.labels.korvanel-edit-";

// Whether `name`, a name in the modules folder, is one that an edit of the configuration or of the
// labels makes, exactly so.
inline bool IsEditTemporaryName(const std::string& name) {
  return IsEditTemporaryName(name, kEditTemporaryStart) || IsEditTemporaryName(name, kLabelsTemporaryStart);
}
