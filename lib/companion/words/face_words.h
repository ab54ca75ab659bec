// The words of the face that shows the core's advice, where that advice names a step the user takes:
// a command and its options on the console, a button in the manager's window. Check's findings and
// the edits' messages take them from the table of the face that shows them, which that face chooses
// once, at its start; the console's is the one in use until then.
#pragma once

#include <functional>
#include <string>

#include "variants/pass_record.h"

struct FaceWords {
  std::string addFile;      // how to list a file: "run korvanel add start PATH (or stop)"
  std::string edits;        // the edits by name: "korvanel add, set or remove"
  std::string showPlan;     // where the renames are shown: "`korvanel plan` shows it"
  std::string otherFolder;  // how to name another simulator's folder: "give the simulator's folder with --folder"
  std::string editAgain;    // after an edit refused as changed meanwhile, a sentence
  std::function<std::string(const Pass& pass)> replaceOrFree;  // when every position of `pass` is set, a sentence
  std::function<std::string(const Pass& pass, unsigned position)> removeEntry;  // how to take a position out, a sentence
  // The console's command as the user types it where the advice is read ("modules\korvanel"), for
  // the commands it prints on lines of their own; empty for a face without commands.
  std::string command = "";
  // How a file is given a label or has it taken off, for a sentence that ends "with ...":
  // "`korvanel label` (--clear takes one off)".
  std::string label = "";
  // How a finding told after an edit (WhatNowHappens) is led: by its level and code, "Warning
  // (no-files): ", as the console's edits tell it beside the codes of `--json`; or, false, in words
  // alone, "Needs attention: " or "Note: ", as the window lists its findings.
  bool findingCodes = true;
};

// The words of a console on which the user started the program as `command` (argv[0], as typed:
// "modules\korvanel" from the simulator's folder, "korvanel" where it was found on the PATH): every
// command they name is one that this console can run, from the folder it was typed in.
FaceWords ConsoleWords(const std::string& command);

// The words of a console of its own, which a double-click in Explorer opens for the program file
// `program` ("korvanel.exe"): it takes no options, and closes once the program ends, so they say
// where to start the program in Windows' terms, and name each command as `command` ("Modules\korvanel")
// at a command prompt in the simulator's folder.
FaceWords OwnConsoleWords(const std::string& command, const std::string& program);

// The words of a console on which the program was started as "korvanel".
extern const FaceWords kConsoleWords;

// The words of the face in use.
const FaceWords& Face();

// Makes `face` the words in use, for the rest of the program's run.
void SpeakAs(const FaceWords& face);
