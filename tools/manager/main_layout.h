// The main window's layout: where its controls stand for its size, the least size in which nothing
// overlaps, and the status line below the findings, of a height that its text does not change.
#pragma once

#include "tools/manager/manager_state.h"
#include "tools/manager/status_line.h"  // the status line that the layout places, as the edits reach it

// Takes the buttons' places as the dialog laid them out, the ones that the layout keeps.
void AnchorButtons(ManagerState& state);

// Places the controls for the window's size: the buttons stay on the right, Close at the bottom;
// the status line shows three lines whatever its text, a longer one scrolling in it, so that
// nothing moves as it changes; the two lists and the findings share the height that is left, the
// lists more of it.
void LayOutMain(const ManagerState& state);

// The smallest client area in which nothing overlaps: the buttons above Close, and beside them the
// labels, the lists and findings at their least, and the status line.
SIZE LeastClient(const ManagerState& state);
