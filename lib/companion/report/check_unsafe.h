// What `check` finds about a path whose renames would move the simulator's own files (its folder,
// the modules folder, the configuration, the module), and about the positions that the module
// then reads otherwise than the file lists them.
#pragma once

#include "lib/companion/report/check_report.h"

// Judges `position`, a position of `section`, on these grounds alone: true, with its verdict set
// (and, for a path that moves such a file, its finding added), when they apply; the position's
// other verdicts and findings then do not.
bool JudgeOwnFiles(CheckReport& report, const SectionReport& section, PositionReport& position);
