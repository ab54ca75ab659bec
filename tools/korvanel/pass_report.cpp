#include "pass_report.h"

#include <map>
#include <utility>

#include "platform_api.h"
#include "system.h"

namespace {

// Why a rename on disk failed, told from what stands under the two names now (a failed rename
// changes nothing), in the words of the model where they fit.
RenameOutcome WhyNotRenamed(const char* from, const char* to) {
  if (*from == '\0' || *to == '\0') return RenameOutcome::kEmptyName;
  if (!LookUpName(from).exists) return RenameOutcome::kSourceMissing;
  if (LookUpName(to).exists) return RenameOutcome::kTargetExists;
  if (IsInside(NameIdentity(to), NameIdentity(from))) return RenameOutcome::kIntoItself;
  return RenameOutcome::kRefused;
}

// Follows the pass's loop, noting each position that the report covers (all, or its one); `Rename`
// is the visitor's own, and makes no rename for a position outside the report.
struct Recorder {
  PassReport& report;
  unsigned position = 0;
  bool covered = false;

  void Position(unsigned at, const VariantNames& names, bool actedOn) {
    position = at;
    covered = report.only == 0 || report.only == at;
    if (covered) report.positions.push_back({at, names.names[kActive], actedOn});
  }
};

// Renames in the model, as a plan.
struct ModelRenames : Recorder {
  void Rename(const RenameStep& step, const char* from, const char* to) {
    if (covered) report.renames.push_back({position, step, from, to, report.after.Rename(from, to), ""});
  }
};

// Renames on disk with the platform's call, as the module's passes do, and notes each result.
struct DiskRenames : Recorder {
  void Rename(const RenameStep& step, const char* from, const char* to) {
    if (!covered) return;
    ModelledRename rename{position, step, from, to, RenameOutcome::kRenamed, ""};
    if (!MoveFileA(from, to)) {
      const std::string refusal = LastSystemError();
      rename.outcome = WhyNotRenamed(from, to);
      if (rename.outcome == RenameOutcome::kRefused) rename.refusal = refusal;
    }
    report.renames.push_back(rename);
  }
};

}  // namespace

int PassReport::Status() const {
  for (const ModelledRename& rename : renames) {
    if (rename.outcome == RenameOutcome::kRefused) return 1;
  }
  return 0;
}

std::vector<UnfinishedGroup> PassReport::Unfinished() const {
  std::vector<UnfinishedGroup> groups;
  for (const ModelledPosition& position : positions) {
    UnfinishedGroup group{position.position, position.path, "", {}};
    for (const ModelledRename& rename : renames) {
      if (rename.position == position.position && rename.outcome == RenameOutcome::kRefused) {
        group.refused.push_back(rename);
      }
    }
    if (group.refused.empty()) continue;
    for (const auto& [identity, entry] : after.entries()) {
      if (SameName(entry.label, position.path)) group.activeFileUnder = entry.name;
    }
    groups.push_back(group);
  }
  return groups;
}

PassReport PlanPass(const Pass& pass, const PathsRead& paths, unsigned only) {
  PassReport report{&pass, false, only, {}, {}, LoadNamesFromDisk(NamesThatMatter(paths))};
  ModelRenames model{{report}};
  RunSequence(pass, model, paths);
  return report;
}

PassReport RunPass(const Pass& pass, const PathsRead& paths, unsigned only) {
  const std::vector<std::string> names = NamesThatMatter(paths);
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> before;  // file -> its name before
  for (const std::string& name : names) {
    const NameFacts facts = LookUpName(name);
    if (facts.exists && facts.file != 0) before.emplace(std::make_pair(facts.volume, facts.file), name);
  }
  PassReport report{&pass, true, only, {}, {}, {}};
  DiskRenames disk{{report}};
  RunSequence(pass, disk, paths);
  // What each name holds now is read from the disk, which the model may not foresee (another
  // program, a rename the system refused): a file is known by its number, whatever its name; one
  // that was not there before is labelled with its own name.
  for (const std::string& name : names) {
    const NameFacts facts = LookUpName(name);
    if (!facts.exists) continue;
    const auto found = before.find(std::make_pair(facts.volume, facts.file));
    report.after.Set(name, found != before.end() && facts.file != 0 ? found->second : name);
  }
  return report;
}
