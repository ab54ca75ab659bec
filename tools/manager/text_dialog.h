// The text dialog: a pass's preview, the question before a run, and a run's result, each with the
// lead list of what every group's active name holds above its text.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/next_flight.h"
#include "tools/manager/manager_state.h"

struct TextDialog {
  std::string title;
  std::string intro;
  std::string leadLabel;         // what the lead list shows
  std::vector<ActiveFile> lead;  // what each group's active name holds, shown before the renames
  std::string text;
  const char* ok;      // the label of the button that says yes
  const char* cancel;  // null: the dialog only shows, and has no second button
};

// Shows `text` over the main window; true when the user pressed its yes button.
bool ShowText(const ManagerState& state, const TextDialog& text);
