// A choice made: the runs that PlanChoice plans for a group, made on disk now (or, for a dry run,
// only planned), and the file that the next flight then uses. korvanel choose and fly and the
// window's "Choose for the next flight..." and "Fly..." make their choices through this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/companion/passes/choose.h"
#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/model/name_model.h"
#include "variants/pass_record.h"

// A file of one group to bring to the next flight.
struct ChoiceWanted {
  const Pass* pass;
  unsigned position;
  std::string chosen;  // the name it stands under now
};

// What became of a choice for one group.
struct ChoiceMade {
  ChoiceWanted wanted;
  ChoicePlan plan;
  std::vector<PassReport> made;    // the runs made (or, for a dry run, planned), in order
  bool done = false;               // the next flight uses the file chosen
  std::string message;             // a refusal or a run that did not finish: why, and what to do
  std::optional<ActiveFile> next;  // the next flight's file of the group, where the group is still read
};

// Brings the file of `wanted` to the next flight: plans the runs on `model` (the disk as the choices
// before it left it), makes them unless `dryRun`, each a run of that position's steps alone (as
// `run --position N`), and stops at a run that the system cut short (a file in use), which leaves
// every file under a name of its group that the passes know. `model` is then the disk as the runs
// leave it. Makes nothing where the plan refuses.
ChoiceMade MakeChoice(const ChoiceWanted& wanted, bool dryRun, NameModel& model);

// Makes each of `wanted` in turn, each group's plan made on the disk as the choices before it left
// it. A file may stand in two groups (a path in both sections): once the runs of one have moved it,
// the next is chosen where it stands now, found by its identity. A dry run's model keeps each
// file's name before.
std::vector<ChoiceMade> MakeChoices(const std::vector<ChoiceWanted>& wanted, bool dryRun);
