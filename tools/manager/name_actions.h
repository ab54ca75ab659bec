// The actions that speak of files by name: Label... and Choose for the next flight..., each on the
// position selected, and Fly.... Each asks in the pick dialog and acts through the same core calls
// as `korvanel label`, `korvanel choose` and `korvanel fly`.
#pragma once

#include "tools/manager/manager_state.h"

// Gives the file under a name of the position selected a label, or takes its label off.
void GiveLabel(ManagerState& state);

// Makes the next flight use a file of the group selected, by running the group's own pass steps now,
// and shows the renames; refused while the simulator runs.
void ChooseNextFlight(ManagerState& state);

// Offers the sets by label and "as it is"; chooses every file of the set picked, and starts the
// simulator once each was chosen; refused while the simulator runs.
void Fly(ManagerState& state);
