// The status line under the findings: the result of the window's last edit for as long as it holds,
// and else its standing words (how the window works, or why no folder is open). A result holds
// while the lists and the findings say what they said as it was told, the files of the next flight
// and the labels aside, of which an edit's result does not speak; so the disk read again after another program undid the
// edit takes it away, and the window activated again after the edit's own dialogs keeps it.
#pragma once

#include <string>

#include "tools/manager/manager_state.h"

// The lines the status line shows, whatever its text: a longer one scrolls in them.
inline constexpr int kStatusLines = 3;

// Gives the status line a scroll bar where its text takes more lines than it shows, and none where
// the text fits, measured without the bar; after each change of its text, and of its width.
void FitStatusScrollBar(HWND window);

// Shows the result of an edit in the status line, told as the lists now show the disk.
void SetStatus(ManagerState& state, const std::string& text);

// Shows `text` in the status line as its standing words, there while no result holds.
void SetStanding(ManagerState& state, const std::string& text);

// Takes what the lists and the findings say, the disk read again: a result that they no longer
// bear out gives way to the standing words.
void HoldStatusTo(ManagerState& state, const std::string& shownWords);
