// The main window: the dialog that holds both lists, the findings, the status line and the buttons,
// and its procedure, which hands each button, key and click to its action.
#pragma once

#include "tools/manager/manager_state.h"

// Makes the main window (IDD_MAIN) over `state`, which it keeps in its window data, and sets
// state.window; false where Windows could not make it.
bool MakeMainWindow(ManagerState& state);
