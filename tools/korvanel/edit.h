// `add`, `set` and `remove`: changing the lists of modules\Korvanel.ini so that the module then reads
// exactly what was asked, and nothing else of the file changes. The companion's commands and the
// window edit through this one function.
//
// The edit acts through the line model (profile_lines.h), so on the lines the reader would read:
// the first section of the pass's name, and in it every line that the reader could take for the
// position's key, with "=" or without. `set` puts the new line where the first of them stood and
// takes out the others; `remove` takes them all out; a key that has no line gets one after the last
// key of the section, and a missing section is added at the end of the file. Every other byte of the
// file stays as it was: line ends, a byte-order mark, the encoding (a new line is written in the
// file's encoding and with its own line end).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pass_record.h"

enum class EditAction { kAdd, kSet, kRemove };

struct EditRequest {
  const Pass* pass;        // kStartPass or kStopPass (variants/pass.h); the word "start"/"stop" maps via PassNamed
  EditAction action;
  unsigned position = 0;   // 1 to 5 for kSet and kRemove; ignored for kAdd
  std::string path;        // for kAdd and kSet, in the system's code page (ANSI on Windows, Windows-1252 natively)
  bool dryRun = false;
  // For kSet and kRemove: the path that the caller showed the position to read (as `check` reads
  // it). Where the position reads another now, another program changed the file since it was shown,
  // and the edit is refused rather than made on a line that the user never saw.
  std::optional<std::string> expected;
};

struct EditResult {
  enum class Status { kChanged, kRefused } status;
  unsigned position = 0;             // the position changed (for kAdd: the one chosen)
  std::string message;               // for a refusal: why and what to do; for a change: what now happens
  std::vector<std::string> removed;  // the lines taken out, as they stood (without line ends)
  std::vector<std::string> added;    // the lines put in
};

// Changes modules\Korvanel.ini below the current folder (the simulator's folder) as asked, safely
// (see ReplaceFileSafely in system.h), or refuses and leaves the file byte for byte as it was.
EditResult EditConfiguration(const EditRequest& request);

// The name the new configuration is written under before it replaces the old one. One left behind
// by an edit that was cut off is removed by the next edit, and `check` mentions it.
extern const char kEditTemporaryName[];
