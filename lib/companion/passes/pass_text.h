// A plan or a run of a pass as text for people, in every face: its renames, the layout after it, the
// groups that did not finish, and the file each group's active name holds.
#pragma once

#include <string>

#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_report.h"

// What a plan says of the disk where it is only shown (`korvanel plan`, a preview).
inline constexpr char kPlanChangesNothing[] = "Nothing is changed on disk.";

// The renames of the plan or run `report` in the simulator's folder `folder`, position by position,
// what stands under each name after it, and how many renames were made. A plan says `disk` of the
// disk after what the pass does; a question that shows it, what its answer makes of it. Made as
// text, so that no face links a stream to show it.
std::string PassText(const PassReport& report, const std::string& folder, bool colour,
                     const std::string& disk = kPlanChangesNothing);

// How a face of the companion finishes a group that did not finish: `korvanel run PASS --position N`,
// the command named as the console's words name it (FaceWords::command), or the window's button
// "Finish this group".
enum class FinishWith { kCommand, kButton };

// For each group of a run that did not finish: the rename the system refused and its reason, where
// the group's active file stands now, and how to finish the group alone once the cause is gone.
// Nothing at all for a run whose every group finished.
std::string UnfinishedText(const PassReport& report, bool colour, FinishWith finish);

// Why a group of `pass` whose holding name `holding` stands beside every variant name moves not at
// all, in a sentence: as check says it of the group, and a run of it.
std::string StuckWords(const Pass& pass, const std::string& holding);

// Why a rename fails, in a few words: the system's own for one it refused; empty for one made.
std::string RenameReason(RenameOutcome outcome, const std::string& refusal);

// What stands under a group's active name, as `check` shows a file: by the role of the name it
// stands under before the pass (or that name, where it is none of the group's), its size and its
// date: "second: 25 bytes, 2024-03-01 10:00"; or "nothing".
std::string ShownActiveFile(const ActiveFile& file);
