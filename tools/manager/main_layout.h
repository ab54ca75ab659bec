// The main window's layout: where its controls stand for its size, the least size in which nothing
// overlaps, and the status line below the findings, which takes the lines its text needs.
#pragma once

#include <string>

#include "tools/manager/manager_state.h"

// Takes the buttons' places as the dialog laid them out, the ones that the layout keeps.
void AnchorButtons(ManagerState& state);

// Places the controls for the window's size: the buttons stay on the right, Close at the bottom;
// the status line takes the lines its text needs; the two lists and the findings share the height
// that is left, the lists more of it.
void LayOutMain(const ManagerState& state);

// The smallest client area in which nothing overlaps: the buttons above Close, and beside them the
// labels, the lists and findings at their least, and the status line as its text needs.
SIZE LeastClient(const ManagerState& state);

// Shows `text` in the status line, and lays the window out again for its lines.
void SetStatus(const ManagerState& state, const std::string& text);
