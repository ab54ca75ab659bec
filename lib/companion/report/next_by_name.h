// The next flight told by name: for each group, the file that stands under its active name during
// the simulator's next flight (after the next start's pass, NextFlight in check.h) and the group's
// other files, each with its label where it carries one for sure (labels.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check_report.h"

// A file by the name it stands under now, and its label.
struct NamedFile {
  std::string name;
  std::optional<std::string> label;
};

struct NextFlightGroup {
  const Pass* pass;
  Group group;                    // its positions (the first names it), path and names
  std::optional<NamedFile> next;  // none where nothing stands under the active name then
  std::vector<NamedFile> others;  // its other files now, in the order of its names
};

// Every group of both sections that a pass acts on, in the order of the sections and positions.
std::vector<NextFlightGroup> NextFlightByName(const CheckReport& report);

// The file under the active name of `position`'s group during the next flight; none for a position
// passed over, or where nothing stands there then.
std::optional<NamedFile> NextFlightOf(const CheckReport& report, const Pass& pass, unsigned position);
