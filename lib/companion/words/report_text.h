// The reports as tables for people and as JSON for scripts; the JSON shapes are described in the
// help of each command (main.cpp).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "lib/companion/report/check.h"
#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/simulator/simulator_folder.h"

// The check of the simulator's folder `found`, and where that folder came from.
void PrintCheck(const CheckReport& report, const SimulatorFolder& found, std::ostream& out, bool colour);
void PrintCheckJson(const CheckReport& report, const SimulatorFolder& found, std::ostream& out);

void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour);

// How a face of the companion finishes a group that did not finish: `korvanel run PASS --position N`,
// or the window's button "Finish this group".
enum class FinishWith { kCommand, kButton };

// For each group of a run that did not finish: the rename the system refused and its reason, where
// the group's active file stands now, and how to finish the group alone once the cause is gone.
// Nothing at all for a run whose every group finished.
void PrintUnfinished(const PassReport& report, std::ostream& out, bool colour, FinishWith finish);

void PrintPassJson(const PassReport& report, const std::string& folder, std::ostream& out);

// Where a finding is: "[PathSwap2] DynamicScenery3, DynamicScenery4 and DynamicScenery5" (and ", [PathSwap3]
// ..." for places in both sections), "Line 7" for one about a line, or nothing for the whole file.
std::string Where(const Finding& finding);

// The keys of the positions that name one group: "DynamicScenery3, 4, 5".
std::string GroupKeys(const std::vector<unsigned>& positions);

// `count` and the word for it: "1 note", "2 notes".
std::string Plural(unsigned count, const char* one, const char* many);

// The last line of `check`: "Nothing needs attention, 2 notes." or "3 warnings.", its lead in colour
// when `colour`.
std::string CheckSummary(const CheckReport& report, bool colour);

// What stands under a group's active name, as `check` shows a file: by the role of the name it
// stands under before the pass (or that name, where it is none of the group's), its size and its
// date: "second: 25 bytes, 2024-03-01 10:00"; or "nothing".
std::string ShownActiveFile(const ActiveFile& file);
