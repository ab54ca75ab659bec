// A choice made: the runs that PlanChoice plans for one group, made on disk now, and the file that
// the next flight then uses. The window's "Choose for the next flight..." makes its choice through
// this, one group at a time.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/choose.h"
#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_report.h"
#include "variants/pass_record.h"

struct ChoiceMade {
  ChoicePlan plan;
  std::vector<PassReport> made;  // the runs made, in order; the last one cut short where one was
  bool nextKnown = false;        // whether the group is still read after the runs
  ActiveFile next;               // the next flight's file of the group, where known
  bool done = false;             // the next flight uses the file chosen
  std::string message;           // where not done: why, and what to do
};

// Plans the runs that bring the file now under `chosen` (a name of `position` of `pass`) to the next
// flight, on the names on disk now, and makes them, each a run of that position's steps alone (as
// `run --position N`); stops at a run that the system cut short (a file in use), which leaves every
// file under a name of its group that the passes know. Makes nothing where the plan refuses.
ChoiceMade MakeChoice(const Pass& pass, unsigned position, const std::string& chosen);
