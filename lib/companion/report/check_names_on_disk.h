// What `check` finds about names that stand on a Linux disk but that the system reads otherwise: a
// name that Windows takes for a device, and names that differ in letter case only.
#pragma once

#include "lib/companion/report/check_report.h"

// Judges `position`, a position of `section`, on a name of its group that Windows takes for a
// device: true, with the verdict `device` and its finding, where one is; the position's other
// verdicts and findings then do not apply.
bool JudgeDeviceNames(CheckReport& report, const SectionReport& section, PositionReport& position);

// Warns where a name of the group of `position` stands on disk beside a letter-case twin.
void WarnOfLetterCaseTwins(CheckReport& report, const SectionReport& section, const PositionReport& position);
