// The edits' turns: every edit of a file of the tools' own in the modules folder (the configuration,
// the labels) holds one lock, so that two at once never come between each other's read and replace.
#pragma once

#include <string>

#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/system/system.h"

// The edits' lock (kEditLockFile, configuration_files.h), held for as long as this lives, so that no
// edit reads a file while another one is between its read and its replace: each would put back a
// file without the other's change.
class EditTurn {
 public:
  // Waits for the lock, polling, for about three seconds; where it could not be had, `refusal` says
  // why, naming `file` (the file that the edit would have changed) as left unchanged.
  EditTurn(const std::string& file, std::string& refusal);
  ~EditTurn();
  EditTurn(const EditTurn&) = delete;
  EditTurn& operator=(const EditTurn&) = delete;

 private:
  EditLock lock_ = 0;
  bool open_ = false;
};

// What to do where the system refused to write a file, by its cause, in a sentence.
std::string WriteAdvice(RefusalCause cause);
