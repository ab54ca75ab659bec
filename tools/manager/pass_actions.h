// The passes from the window: a preview of the next start or stop, and a run of one now.
#pragma once

#include "tools/manager/manager_state.h"
#include "variants/pass_record.h"

// Shows what the next run of `pass` renames, and changes nothing.
void Preview(const ManagerState& state, const Pass& pass);

// Asks first, saying what will change, then runs the pass on the disk and shows each rename's result.
// Where the system refused a rename (a file in use), the result names each group that did not
// finish, and its button "Finish this group" makes that group's renames alone once the cause is gone,
// as `korvanel run PASS --position N` does; each group so in turn.
void RunNow(ManagerState& state, const Pass& pass);
