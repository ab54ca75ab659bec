// The words of the face that shows the core's advice, where that advice names a step the user takes:
// a command and its options on the console, a button in the manager's window. Check's findings and
// the edits' messages take them from the table of the face that shows them, which that face chooses
// once, at its start; the console's is the one in use until then.
#pragma once

#include <string>

#include "variants/pass_record.h"

struct FaceWords {
  const char* addFile;       // how to list a file: "run korvanel add start PATH (or stop)"
  const char* edits;         // the edits by name: "korvanel add, set or remove"
  const char* showPlan;      // where the renames are shown: "`korvanel plan` shows it"
  const char* otherFolder;   // how to name another simulator's folder: "give the simulator's folder with --folder"
  const char* editAgain;     // after an edit refused as changed meanwhile, a sentence
  std::string (*replaceOrFree)(const Pass& pass);  // when every position of `pass` is set, a sentence
  std::string (*removeEntry)(const Pass& pass, unsigned position);  // how to take a position out, a sentence
};

// The console's words: korvanel's commands.
extern const FaceWords kConsoleWords;

// The words of the face in use.
const FaceWords& Face();

// Makes `face` the words in use, for the rest of the program's run.
void SpeakAs(const FaceWords& face);
