// The edits from the window: Add file..., Add folder..., Change... and Remove, each on the list that
// the edit buttons act on, each written to modules\Korvanel.ini at once by the editing core.
#pragma once

#include "tools/manager/manager_state.h"

// The position selected in the list that the buttons act on; where none is, 0, having asked the
// user to select the one to `verb` ("change").
unsigned PositionToEdit(const ManagerState& state, const char* verb);

void AddFile(ManagerState& state);
void AddFolder(ManagerState& state);

// Change and Remove name what the list showed, and the edit is made only where the position still
// reads it: the lists are read again whenever the window is activated, its own questions included,
// so what was shown is taken before anything is asked.
void Change(ManagerState& state);
void Remove(ManagerState& state);
