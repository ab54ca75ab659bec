// `plan` and `run`: a pass applied to the model of the names on disk, or run on the disk itself,
// both through the module's own loop and the pass record's steps.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/system/system.h"
#include "lib/model/name_model.h"
#include "variants/pass_record.h"

struct ModelledRename {
  unsigned position;
  RenameStep step;
  std::string from;
  std::string to;
  RenameOutcome outcome;
  std::string refusal;  // the system's words, for a rename that it refused
  RefusalCause cause;   // what made it refuse
};

// A position of a run whose group did not finish: the system refused one of its renames for a
// cause other than names (a file in use, access denied, a read-only or full disk), and the renames
// after it went on without it, as the module's do.
struct UnfinishedGroup {
  unsigned position;
  std::string path;
  std::string activeFileUnder;  // the name the file that stood under the active name stands under
                                // now; empty where no file stood there
  std::vector<ModelledRename> refused;
  // Its names are the simulator's own files (OwnFileMovedByPass, name_model.h), which a pass must
  // not move: no run finishes it, and the way out is to take the entry out.
  bool ownFiles = false;
  // Where no rename of it was made as its holding name stands beside every variant name (a stray
  // file), that name, which has to be cleared before the group can move; else empty.
  std::string heldBy;
};

struct PassReport {
  const Pass* pass;
  bool ran;       // true for a run on disk, false for a plan
  unsigned only;  // the one position planned or run, or 0 for all of them
  std::vector<ModelledPosition> positions;
  std::vector<ModelledRename> renames;
  NameModel after;  // what stands under each name after the pass, labelled with its name before

  // 1 when a group of a run did not finish (Unfinished), else 0.
  int Status() const;
  // The groups of a run that did not finish, in the order of their positions: the system refused a
  // rename of it (a file in use, access denied, a folder on the way that this user may not enter),
  // or none of its renames could be made as its holding name is taken (a stuck group).
  std::vector<UnfinishedGroup> Unfinished() const;
};

// The renames that the pass would make now, in order, and the layout after; changes nothing.
// With `only` (a position), the renames of that position alone: those the whole pass makes for it,
// through the same loop, which reads every position and passes over the others.
PassReport PlanPass(const Pass& pass, const PathsRead& paths, unsigned only = 0);
// The same, with `onDisk` the names that matter as they stand on disk now
// (LoadNamesFromDisk(NamesThatMatter(paths))), so that a check loads them once for both passes; the
// plan takes them for its own `after`.
PassReport PlanPass(const Pass& pass, const PathsRead& paths, NameModel onDisk, unsigned only = 0);

// The plan of the pass on `model`, a picture of the names on disk (each labelled with the name it
// stands under now, as LoadNamesFromDisk gives them, or as an earlier plan's `after` leaves them),
// with the paths of the configuration that stands in it read from `paths`; changes nothing.
PassReport PlanPassOn(const Pass& pass, const PathsRead& paths, NameModel model, unsigned only = 0);

// Runs the pass now, as the module does, recording the result of each rename; `only` as for a plan.
PassReport RunPass(const Pass& pass, const PathsRead& paths, unsigned only = 0);
