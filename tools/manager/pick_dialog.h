// The pick dialog: a list to pick one row of, with an optional line of text to fill in, and up to
// three buttons (its yes, another answer, Cancel). Label..., Choose for the next flight... and Fly...
// ask through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/manager/controls.h"
#include "tools/manager/manager_state.h"

struct PickDialog {
  std::string title;
  std::string intro;
  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
  int selected = 0;  // the row selected as it opens
  // The line of text: its label (with its mnemonic), or null for none; and the text it holds for
  // each row, shown as that row is selected.
  const char* textLabel = nullptr;
  std::vector<std::string> texts;
  const char* ok = "OK";
  const char* other = nullptr;  // the second answer's button, or null for none
};

// What the user answered: IDOK, IDC_PICK_OTHER or IDCANCEL, the row then selected (-1 for none) and
// the text then in the line.
struct Picked {
  int button = IDCANCEL;
  int row = -1;
  std::string text;
};

Picked ShowPick(const ManagerState& state, const PickDialog& pick);
