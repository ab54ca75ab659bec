// `plan` and `run`: a pass applied to the model of the names on disk, or run on the disk itself,
// both through the module's own loop and the pass record's steps.
#pragma once

#include <string>
#include <vector>

#include "groups.h"
#include "name_model.h"
#include "pass_record.h"

struct ModelledRename {
  unsigned position;
  RenameStep step;
  std::string from;
  std::string to;
  RenameOutcome outcome;
  std::string refusal;  // the system's words, for a rename on disk that it refused
};

struct PassReport {
  const Pass* pass;
  bool ran;  // true for a run on disk, false for a plan
  std::vector<ModelledPosition> positions;
  std::vector<ModelledRename> renames;
  NameModel after;  // what stands under each name after the pass, labelled with its name before

  // 1 when the system refused a rename of a run (a file in use, access denied), else 0.
  int Status() const;
};

// The renames that the pass would make now, in order, and the layout after; changes nothing.
PassReport PlanPass(const Pass& pass, const PathsRead& paths);

// Runs the pass now, as the module does, recording the result of each rename.
PassReport RunPass(const Pass& pass, const PathsRead& paths);
