// What check finds of the users' labels (labels.h): each placed on its file among the names it
// looked at, and a finding for each that cannot be placed for sure, and for a labels file that
// cannot be read or holds a line the tools cannot use.
#pragma once

#include "lib/companion/report/check_report.h"

// Reads the labels, places them among the names of `report`'s positions, gives each name its label
// and adds the findings.
void CheckLabels(CheckReport& report);
