// `plan` and `run`: a pass applied to the model of the names on disk, or run on the disk itself,
// both through the module's own loop and step tables.
#pragma once

#include <string>
#include <vector>

#include "name_model.h"
#include "rename_steps.h"

struct PassReport {
  const RenameSequence* sequence;
  bool ran;  // true for a run on disk, false for a plan
  ModelledPass pass;
  std::vector<std::string> refusals;  // for each rename, the system's words when it refused it
  NameModel after;  // what stands under each name after the pass, labelled with its name before

  // 1 when the system refused a rename of a run (a file in use, access denied), else 0.
  int Status() const;
};

// The renames that the pass would make now, in order, and the layout after; changes nothing.
PassReport PlanPass(const RenameSequence& sequence);

// Runs the pass now, as the module does, recording the result of each rename.
PassReport RunPass(const RenameSequence& sequence);
