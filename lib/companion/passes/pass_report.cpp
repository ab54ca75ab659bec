#include "lib/companion/passes/pass_report.h"

#include <algorithm>
#include <map>
#include <utility>

#include "lib/companion/system/system.h"
#include "lib/model/kept_look_ups.h"
#include "platform/platform_api.h"
#include "variants/variant_list.h"

namespace {

// Why a rename on disk failed, told from what stands under the two names now (a failed rename
// changes nothing), in the words of the model where they fit; `refusal` is what the system said.
// A name that could not be looked at (in a folder that this user may not enter) was not found
// missing: the system refused it, and says why.
RenameOutcome WhyNotRenamed(const char* from, const char* to, SystemRefusal& refusal) {
  if (*from == '\0' || *to == '\0') return RenameOutcome::kEmptyName;
  const RenameOutcome device = OutcomeOfDevices(from, to);
  if (device != RenameOutcome::kRenamed) return device;
  if (!LookUpName(from).exists) {
    SystemRefusal looked = LookUpRefusal(from);
    if (looked.words.empty()) return RenameOutcome::kSourceMissing;
    refusal = looked;
    return RenameOutcome::kRefused;
  }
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

// Renames in the model, as a plan. A name that the model lacks because the system would not let it
// be looked at is no missing name: the run's rename will be refused, for the same reason.
struct ModelRenames : Recorder {
  void Rename(const RenameStep& step, const char* from, const char* to) {
    if (!covered) return;
    ModelledRename rename{position, step, from, to, RenameOutcome::kRenamed, "", RefusalCause::kOther};
    rename.outcome = report.after.Rename(rename.from, rename.to);
    if (rename.outcome == RenameOutcome::kRefused) {
      rename.refusal = "the simulator runs in that folder";
      rename.cause = RefusalCause::kInUse;
    }
    if (rename.outcome == RenameOutcome::kSourceMissing) {
      const SystemRefusal looked = LookUpRefusal(from);
      if (!looked.words.empty()) {
        rename.outcome = RenameOutcome::kRefused;
        rename.refusal = looked.words;
        rename.cause = looked.cause;
      }
    }
    report.renames.push_back(std::move(rename));
  }
};

// Reads a position of a plan as the module reads it at that moment of the pass, afresh from the
// file under kConfigFileName: the configuration itself (as `paths` read it) while it stands there;
// where the renames so far put another file there, that file, read under the name it stood under
// before the pass (which the plan leaves as it was); where they left none, the default.
struct ReadAfterRenames {
  const NameModel& model;
  const PathsRead& paths;

  void operator()(const char* section, unsigned position, char* buffer) const {
    static const std::string config = kConfigFileName;
    const std::string* file = model.Find(config);
    if (file != nullptr && SameName(*file, config)) return paths(section, position, buffer);
    if (file == nullptr) {
      buffer[std::string(kDefaultPath).copy(buffer, kPathBufferSize - 1)] = '\0';
      return;
    }
    // A name without a folder would send the profile reader to the Windows folder.
    const std::string name = file->find_first_of("\\/") == std::string::npos ? ".\\" + *file : *file;
    GetPrivateProfileStringA(section, PositionKey(position), kDefaultPath, buffer, kPathBufferSize, name.c_str());
  }
};

// The paths that `report` read from another file than the configuration as `paths` read it.
std::vector<std::string> ReadElsewhere(const PassReport& report, const PathsRead& paths) {
  std::vector<std::string> read;
  for (const ModelledPosition& position : report.positions) {
    char path[kPathBufferSize];
    paths(report.pass->section, position.position, path);
    if (position.path != path) read.push_back(position.path);
  }
  return read;
}

// Renames on disk with the platform's call, as the module's passes do, and notes each result.
struct DiskRenames : Recorder {
  void Rename(const RenameStep& step, const char* from, const char* to) {
    if (!covered) return;
    ModelledRename rename{position, step, from, to, RenameOutcome::kRenamed, "", RefusalCause::kOther};
    const bool moved = MoveFileA(from, to) != 0;
    SystemRefusal refusal = moved ? SystemRefusal{} : LastSystemRefusal();
    // A rename changes what stands under names: nothing found before it is trusted after it.
    KeptLookUps::Forget();
    if (!moved) {
      rename.outcome = WhyNotRenamed(from, to, refusal);
      if (rename.outcome == RenameOutcome::kRefused) {
        rename.refusal = refusal.words;
        rename.cause = refusal.cause;
      }
    }
    report.renames.push_back(std::move(rename));
  }
};

}  // namespace

int PassReport::Status() const { return Unfinished().empty() ? 0 : 1; }

std::vector<UnfinishedGroup> PassReport::Unfinished() const {
  std::vector<UnfinishedGroup> groups;
  if (!ran) return groups;
  for (const ModelledPosition& position : positions) {
    UnfinishedGroup group{position.position, position.path, "", {},
                          OwnFileMovedByPass(*pass, position.path).what != OwnFile::kNone, ""};
    bool tried = false, moved = false;
    for (const ModelledRename& rename : renames) {
      if (rename.position != position.position) continue;
      tried = true;
      moved = moved || rename.outcome == RenameOutcome::kRenamed;
      if (rename.outcome == RenameOutcome::kRefused) group.refused.push_back(rename);
    }
    // A group of which the system refused no rename, and yet none was made while its holding name
    // stands, is stuck on that name, as check says: every run passes it over until it is cleared.
    const std::string holding = VariantNameOf(position.path, kHolding);
    if (tried && !moved && group.refused.empty() && !holding.empty() && after.Exists(holding)) group.heldBy = holding;
    if (group.refused.empty() && group.heldBy.empty()) continue;
    for (const auto& [identity, entry] : after.entries()) {
      if (SameName(entry.label, position.path)) group.activeFileUnder = entry.name;
    }
    groups.push_back(group);
  }
  return groups;
}

PassReport PlanPassOn(const Pass& pass, const PathsRead& paths, NameModel model, unsigned only) {
  PassReport report{&pass, false, only, {}, {}, std::move(model)};
  ModelRenames renames{{report}};
  RunSequence(pass, renames, ReadAfterRenames{report.after, paths});
  return report;
}

PassReport PlanPass(const Pass& pass, const PathsRead& paths, unsigned only) {
  // The plan asks of each name several times, and of the disk as it stands: its names are looked
  // up once.
  const KeptLookUps kept;
  return PlanPass(pass, paths, LoadNamesFromDisk(NamesThatMatter(paths)), only);
}

PassReport PlanPass(const Pass& pass, const PathsRead& paths, NameModel onDisk, unsigned only) {
  // A position read from another file than the configuration names files that the model must know
  // too: the plan is made again with their names until it reads no path it did not know. Each round
  // knows more paths, all of them values of the files on disk or the default, so the rounds end;
  // only the first works on `onDisk`.
  std::vector<std::string> known;
  const KeptLookUps kept;
  for (;;) {
    PassReport report = PlanPassOn(
        pass, paths, known.empty() ? std::move(onDisk) : LoadNamesFromDisk(NamesThatMatter(paths, known)), only);
    bool more = false;
    for (const std::string& path : ReadElsewhere(report, paths)) {
      if (std::find(known.begin(), known.end(), path) != known.end()) continue;
      known.push_back(path);
      more = true;
    }
    if (!more) return report;
  }
}

PassReport RunPass(const Pass& pass, const PathsRead& paths, unsigned only) {
  // The module reads each position afresh from the file, and so does the run; the names of what it
  // will read from another file, once a position moved the configuration, are foretold by the plan.
  std::vector<std::string> names = NamesThatMatter(paths, ReadElsewhere(PlanPass(pass, paths, only), paths));
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> before;  // file -> its name before
  for (const std::string& name : names) {
    const NameFacts facts = LookUpName(name);
    if (facts.exists && facts.file != 0) before.emplace(std::make_pair(facts.volume, facts.file), name);
  }
  PassReport report{&pass, true, only, {}, {}, {}};
  DiskRenames disk{{report}};
  RunSequence(pass, disk);
  for (const std::string& name : NamesThatMatter(paths, ReadElsewhere(report, paths))) {
    if (std::find_if(names.begin(), names.end(), [&](const std::string& known) { return SameName(known, name); }) ==
        names.end()) {
      names.push_back(name);
    }
  }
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
