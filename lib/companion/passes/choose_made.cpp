/*
 * Carries out planned choices on disk or in the model alone, then judges the result by planning
 * the next start's pass over what stands there. One NameModel passes from choice to choice, so
 * each is planned on what the earlier ones left. Dry runs follow a file by its label in that
 * model, real runs by its volume and file number, because reloading the model labels each file
 * with its new name.
 */
#include "lib/companion/passes/choose_made.h"

#include "lib/companion/passes/groups.h"
#include "lib/companion/system/system.h"

namespace {

// Whether `a` and `b` are one file by its identity: a rename keeps it, where the name it stood under
// is now another's.
bool SameFile(const NameFacts& a, const NameFacts& b) {
  // A file number of 0 identifies nothing, so files that carry it never match.
  return a.exists && b.exists && a.file != 0 && a.volume == b.volume && a.file == b.file;
}

// Where the file `file` stands now among the names of the group of `wanted`; its name before where
// it stands under none.
std::string NameNow(const ChoiceWanted& wanted, const NameFacts& file) {
  for (const PositionNames& read : ReadPositions(*wanted.pass, PathsRead())) {
    if (read.position != wanted.position || !read.actedOn) continue;
    for (Role role : RolesOf(*wanted.pass)) {
      const std::string name = VariantNameOf(read.names.names[kActive], role);
      if (SameFile(LookUpName(name), file)) return name;
    }
  }
  return wanted.chosen;
}

}  // namespace

ChoiceMade MakeChoice(const ChoiceWanted& wanted, bool dryRun, NameModel& model) {
  const PathsRead paths;
  ChoiceMade chosen{wanted, PlanChoice(*wanted.pass, wanted.position, wanted.chosen, model, paths), {}, false, "", {}};
  const ChoicePlan& plan = chosen.plan;
  if (!plan.found) {
    chosen.message = "Refused, nothing of this group was changed: " + plan.why;
    return chosen;
  }
  // Taken before the runs, because afterwards another file may stand under the chosen name.
  const NameFacts file = LookUpName(wanted.chosen);
  if (dryRun) {
    chosen.made = plan.runs;
    if (!plan.runs.empty()) model = plan.runs.back().after;
  } else {
    for (size_t run = 0; run < plan.runs.size(); ++run) {
      chosen.made.push_back(RunPass(*wanted.pass, PathsRead(), wanted.position));
      // The later runs were planned on the outcome of this one, so none is made once it is left
      // unfinished.
      if (chosen.made.back().Status() != 0) break;
    }
    model = LoadNamesFromDisk(NamesThatMatter(PathsRead()));
  }
  const PathsRead now;
  const std::vector<ActiveFile> files = ActiveFilesAfter(PlanPassOn(kStartPass, now, model), *wanted.pass,
                                                         PlanPassOn(*wanted.pass, now, model).positions);
  if (const ActiveFile* next = FileOfPosition(files, wanted.position)) chosen.next = *next;
  const bool there = chosen.next.has_value() && chosen.next->exists &&
                     (dryRun ? SameName(chosen.next->from, wanted.chosen) : SameFile(chosen.next->facts, file));
  // A planned report never ran, so its status is 0 and a dry run is never cut; a choice that needs
  // no run leaves `made` empty.
  const bool cut = !chosen.made.empty() && chosen.made.back().Status() != 0;
  chosen.done = there && !cut;
  if (cut) {
    chosen.message = "A run did not finish (below); every file stands under a name of its group that the passes "
                     "know. Once it is finished, choose again.";
  } else if (!there) {
    chosen.message = "The runs were made, but the next flight does not use the chosen file: another program changed "
                     "the files meanwhile. Look at them again, then choose again.";
  }
  return chosen;
}

std::vector<ChoiceMade> MakeChoices(const std::vector<ChoiceWanted>& wanted, bool dryRun) {
  NameModel model = LoadNamesFromDisk(NamesThatMatter(PathsRead()));
  std::vector<NameFacts> files;
  // Every file is identified before the first choice moves anything: if choice 0 renames the file
  // of choice 1, `files[1]` still finds it under its new name.
  for (const ChoiceWanted& one : wanted) files.push_back(LookUpName(one.chosen));
  std::vector<ChoiceMade> made;
  for (size_t i = 0; i < wanted.size(); ++i) {
    ChoiceWanted one = wanted[i];
    if (!dryRun) one.chosen = NameNow(one, files[i]);
    made.push_back(MakeChoice(one, dryRun, model));
  }
  return made;
}
