// Choosing the file that a group's active name holds during the next flight. The module's passes
// are the one way files move: a choice is made of runs of the group's own pass, its position's
// steps alone (as `run --position N` makes them), tried on a picture of the disk, so that each
// rename is one the passes make, a run cut short is finished by the next one, and the order of the
// rotation is kept.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/model/name_model.h"
#include "variants/pass_record.h"

// The most runs a choice makes: a stop group's three files come to the active name within two.
constexpr unsigned kMostChoiceRuns = 2;

// Why no run brings a file to the next flight.
enum class ChoiceRefusal {
  kNone,
  kPassedOver,    // the path is too long: the pass moves none of its files
  kOwnFiles,      // its renames would move the simulator's own files
  kNothingThere,  // nothing stands under the name chosen
  kNoRun,         // no number of runs brings it there (a holding name in the way, another group)
};

struct ChoicePlan {
  const Pass* pass = nullptr;
  unsigned position = 0;
  std::string path;    // the group's active name
  std::string chosen;  // the name the chosen file stands under now
  bool found = false;  // whether some number of runs brings it to the next flight
  ChoiceRefusal refusal = ChoiceRefusal::kNone;
  // found: the plan of each run to make now, in order (none where the next flight uses it already);
  // the last one's `after` is the disk as they leave it.
  std::vector<PassReport> runs;
  // For each number of runs tried, 0 first: the name (now) of the file the next flight would then
  // use, or empty for none.
  std::vector<std::string> nextFlights;
  std::string why;  // not found: why, in a sentence for the user
};

// The fewest runs (0, 1 or 2) of the steps of `position` of `pass` that leave the file labelled
// `chosen` under the group's active name after the next start's pass, as the passes would make
// them on `now` (the names on disk, each labelled with itself: LoadNamesFromDisk, or as earlier
// plans left them, each file still labelled with the name it stood under before them) with the
// configuration's paths `paths`: a path in both sections, or listed twice, is renamed by every
// position that names it, as by the module. Changes nothing.
ChoicePlan PlanChoice(const Pass& pass, unsigned position, const std::string& chosen, const NameModel& now,
                      const PathsRead& paths);

// The name (as labelled in `model`) of the file that stands under `path` after the next start's
// pass on `model`, or empty for none: the file of the next flight.
std::string NextFlightOn(const NameModel& model, const PathsRead& paths, const std::string& path);
