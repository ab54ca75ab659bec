// Editing the configuration: adding, changing and removing a position's path in
// modules\Korvanel.ini, safely, for `korvanel add|set|remove` and KorvanelManager.exe.
//
// STUB of the gui branch: this interface is the one agreed with the editing core's branch `edit`,
// whose edit.h and edit.cpp replace this file and edit_stub.cpp when the branches are merged.
#pragma once

#include <string>
#include <vector>

#include "pass.h"

enum class EditAction { kAdd, kSet, kRemove };

struct EditRequest {
  const Pass* pass;        // kStartPass or kStopPass (variants/pass.h); the word "start"/"stop" maps via PassNamed
  EditAction action;
  unsigned position = 0;   // 1 to 5 for kSet and kRemove; ignored for kAdd
  std::string path;        // for kAdd and kSet, in the system's code page (ANSI on Windows, Windows-1252 natively)
  bool dryRun = false;
};

struct EditResult {
  enum class Status { kChanged, kRefused } status;
  unsigned position = 0;             // the position changed (for kAdd: the one chosen)
  std::string message;               // for a refusal: why and what to do; for a change: what now happens
  std::vector<std::string> removed;  // the lines taken out, as they stood (without line ends)
  std::vector<std::string> added;    // the lines put in
};

// Changes modules\Korvanel.ini below the current folder (the simulator's folder) as asked, safely,
// or refuses and leaves the file byte for byte as it was.
EditResult EditConfiguration(const EditRequest& request);
