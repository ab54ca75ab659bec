// What every face says of a check as a whole: where each finding is, and the last line.
#pragma once

#include <string>

#include "lib/companion/report/check_report.h"

// Where a finding is: "[PathSwap2] DynamicScenery3, DynamicScenery4 and DynamicScenery5" (and ", [PathSwap3]
// ..." for places in both sections), "Line 7" for one about a line, or nothing for the whole file.
std::string FindingPlace(const Finding& finding);

// The last line of `check`: "Nothing needs attention, 2 notes." or "3 warnings.", its lead in colour
// when `colour`.
std::string CheckSummary(const CheckReport& report, bool colour);
