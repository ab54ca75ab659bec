#include "lib/companion/passes/choose_made.h"

#include "lib/companion/passes/groups.h"
#include "lib/companion/system/system.h"

ChoiceMade MakeChoice(const Pass& pass, unsigned position, const std::string& chosen) {
  ChoiceMade result;
  result.plan = PlanChoice(pass, position, chosen, LoadNamesFromDisk(NamesThatMatter(PathsRead())), PathsRead());
  if (!result.plan.found) {
    result.message = "Refused, nothing of this group was changed: " + result.plan.why;
    return result;
  }
  const NameFacts file = LookUpName(chosen);
  for (size_t run = 0; run < result.plan.runs.size(); ++run) {
    result.made.push_back(RunPass(pass, PathsRead(), position));
    if (result.made.back().Status() != 0) break;
  }
  const PathsRead now;
  const NameModel disk = LoadNamesFromDisk(NamesThatMatter(now));
  const std::vector<ActiveFile> files =
      ActiveFilesAfter(PlanPassOn(kStartPass, now, disk), pass, PlanPassOn(pass, now, disk).positions);
  if (const ActiveFile* next = FileOfPosition(files, position)) {
    result.nextKnown = true;
    result.next = *next;
  }
  // The same file by its identity: a rename keeps it, where the name it stood under is now another's.
  const bool there = result.nextKnown && result.next.exists && file.exists && file.file != 0 &&
                     result.next.facts.volume == file.volume && result.next.facts.file == file.file;
  const bool cut = !result.made.empty() && result.made.back().Status() != 0;
  result.done = there && !cut;
  if (cut) {
    result.message = "A run did not finish: the system refused a rename (below). Every file stands under a name of "
                     "its group that the passes know; once nothing holds the file, choose again.";
  } else if (!there) {
    result.message = "The runs were made, but the next flight does not use the chosen file: another program changed "
                     "the files meanwhile. Read the disk again, then choose again.";
  }
  return result;
}
