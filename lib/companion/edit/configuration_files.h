// The files of the configuration as the tools name them: the one the module reads, kConfigFileName
// (variants/variant_list.h), and the ones an edit writes first, which are the tools' alone.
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

// The name, relative to the simulator's folder, of the edit's file with `number`.
inline std::string EditTemporaryName(std::uint32_t number) {
  char digits[kEditTemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(number));
  const std::string config = kConfigFileName;
  return config.substr(0, config.rfind('\\') + 1) + kEditTemporaryStart + digits + kEditTemporaryEnd;
}

// Whether `name`, a name in the modules folder, is one that an edit makes, exactly so.
inline bool IsEditTemporaryName(const std::string& name) {
  const std::string start = kEditTemporaryStart;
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
