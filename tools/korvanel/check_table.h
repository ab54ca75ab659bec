// `check` as korvanel prints it: the folder, each section's positions and their names in a table,
// the findings and the summary.
#pragma once


#include "lib/companion/report/check_report.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "tools/korvanel/sink.h"

// The check of the simulator's folder `found`, and where that folder came from.
void PrintCheck(const CheckReport& report, const SimulatorFolder& found, Sink& out, bool colour);
