// `check` as korvanel prints it: the folder, each section's positions and their names in a table,
// the findings and the summary.
#pragma once

#include <ostream>

#include "lib/companion/report/check_report.h"
#include "lib/companion/simulator/simulator_folder.h"

// The check of the simulator's folder `found`, and where that folder came from.
void PrintCheck(const CheckReport& report, const SimulatorFolder& found, std::ostream& out, bool colour);
