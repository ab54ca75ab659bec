// The reports as tables for people and as JSON for scripts; the JSON shapes are described in the
// help of each command (main.cpp).
#pragma once

#include <ostream>

#include "check.h"
#include "pass_report.h"

void PrintCheck(const CheckReport& report, std::ostream& out, bool colour);
void PrintCheckJson(const CheckReport& report, std::ostream& out);

void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour);

// How a face of the companion finishes a group that did not finish: `korvanel run PASS --position N`,
// or the window's button "Finish this group".
enum class FinishWith { kCommand, kButton };

// For each group of a run that did not finish: the rename the system refused and its reason, where
// the group's active file stands now, and how to finish the group alone once the cause is gone.
// Nothing at all for a run whose every group finished.
void PrintUnfinished(const PassReport& report, std::ostream& out, bool colour, FinishWith finish);

void PrintPassJson(const PassReport& report, const std::string& folder, std::ostream& out);
