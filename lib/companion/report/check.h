// `check`: builds the report of the configuration in the current folder (check_report.h).
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/next_flight.h"
#include "lib/companion/report/check_report.h"
#include "variants/pass_record.h"

// Checks the configuration in the current folder (the simulator's folder).
CheckReport CheckConfiguration();

// What the module now does with one position, in check's words: the path it reads there, its
// verdict, and each finding about it. Told after an edit of the position, by the face that made it.
std::string WhatNowHappens(const Pass& pass, unsigned position);

// A finding's level as a person reads it in a list of findings: "Needs attention" or "Note".
const char* LevelInWords(Level level);

// The files of the groups of `pass` that the simulator uses in its next flight: what stands under
// their active names after the next start, from the start pass's plan that `report` holds.
std::vector<ActiveFile> NextFlight(const CheckReport& report, const Pass& pass);
