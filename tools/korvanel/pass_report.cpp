#include "pass_report.h"

#include "groups.h"
#include "platform_api.h"
#include "system.h"

namespace {

// Why a rename on disk failed, told from what stands under the two names now (a failed rename
// changes nothing), in the words of the model where they fit.
RenameOutcome WhyNotRenamed(const char* from, const char* to) {
  if (*from == '\0' || *to == '\0') return RenameOutcome::kEmptyName;
  if (!LookUpName(from).exists) return RenameOutcome::kSourceMissing;
  if (LookUpName(to).exists) return RenameOutcome::kTargetExists;
  return RenameOutcome::kRefused;
}

// Renames on disk with the platform's call, as the module's passes do, and notes each result.
struct DiskRenames {
  PassReport& report;
  unsigned position = 0;

  void Position(unsigned at, const VariantNames& names, bool actedOn) {
    position = at;
    report.pass.positions.push_back({at, names.names[kActiveName], actedOn});
  }
  void Rename(const RenameStep& step, const char* from, const char* to) {
    RenameOutcome outcome = RenameOutcome::kRenamed;
    std::string refusal;
    if (MoveFileA(from, to)) {
      // The label follows the file; one that appeared since the pass began is labelled by its name.
      if (report.after.Rename(from, to) != RenameOutcome::kRenamed) report.after.entries[to] = from;
    } else {
      refusal = LastSystemError();
      outcome = WhyNotRenamed(from, to);
      if (outcome != RenameOutcome::kRefused) refusal.clear();
    }
    report.pass.renames.push_back({position, step, from, to, outcome});
    report.refusals.push_back(refusal);
  }
};

}  // namespace

int PassReport::Status() const {
  for (const ModelledRename& rename : pass.renames) {
    if (rename.outcome == RenameOutcome::kRefused) return 1;
  }
  return 0;
}

PassReport PlanPass(const RenameSequence& sequence) {
  PassReport report{&sequence, false, {}, {}, LoadNamesFromDisk()};
  report.pass = ModelPass(sequence, report.after);
  report.refusals.resize(report.pass.renames.size());
  return report;
}

PassReport RunPass(const RenameSequence& sequence) {
  PassReport report{&sequence, true, {}, {}, LoadNamesFromDisk()};
  DiskRenames disk{report};
  RunSequence(sequence, disk);
  return report;
}
