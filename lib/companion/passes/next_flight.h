// Which file stands under each group's active name after a pass: the one the simulator then uses.
// Told from the pass's report, whose model labels each file with the name it stood under before, so
// that every face shows the same answer.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/system/system.h"

struct ActiveFile {
  Group group;
  bool exists;      // false: nothing stands under the active name
  std::string from;  // the name the file stands under before the pass
  NameFacts facts;   // the file itself, its size and date
};

// For each group that `positions` (as a pass of `pass` read them) give, what stands under its active
// name after the pass of `report`, planned or run; `report` may be of the other pass, whose renames
// a group of `pass` shares only where groups meet.
std::vector<ActiveFile> ActiveFilesAfter(const PassReport& report, const Pass& pass,
                                         const std::vector<ModelledPosition>& positions);

// The group of `files` that `position` belongs to; null for a position passed over.
const ActiveFile* FileOfPosition(const std::vector<ActiveFile>& files, unsigned position);
