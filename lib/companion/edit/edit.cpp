#include "lib/companion/edit/edit.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/edit/edit_turn.h"
#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/edit/safe_replace.h"
#include "lib/companion/passes/own_files.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/model/name_identity.h"
#include "lib/reader/profile_lines.h"
#include "variants/variant_list.h"

namespace {

// Why the file as it stands on disk takes no edit: a folder, no file at all (a device, a pipe), a
// link that leads nowhere, unreadable, read-only, or one file under several names; empty where it
// does. What it held is read into `bytes`, and `created` says that there is none, so that the edit
// makes one.
std::string FileRefusal(const NameFacts& before, std::string& bytes, bool& created) {
  const std::string config = kConfigFileName;
  std::string problem;
  const FileState state = ReadWholeFile(kConfigFileName, bytes, static_cast<std::size_t>(before.size), problem);
  if (state == FileState::kFolder) return config + " is a folder, not a file. Move that folder away first.";
  if (state == FileState::kNotAFile) {
    return config + " is " + problem + ", not a file, so it is neither read nor edited. Move it away (an edit then "
           "makes a new configuration), or put the configuration file in its place.";
  }
  if (state == FileState::kUnreadable) {
    return config + " cannot be read (" + problem + "). Close the program that holds it open, or let this user "
           "read it.";
  }
  // The name stands there, but leads to no file: a symbolic link whose file is gone (or on a disk
  // that is not there now), which an edit would replace with a file of its own.
  if (state == FileState::kMissing && before.exists) {
    return config + " is a link that leads to no file, so it is left as it is. Make the file it names, or delete "
           "the link (an edit then makes a new configuration).";
  }
  // A file under several names (hard links) cannot be rewritten safely: a new file in its place would
  // part this name from the others, which would keep the old text, and rewriting the file where it
  // stands could leave it half written to the module and to a crash.
  if (state == FileState::kRead && before.links > 1) {
    return config + " is one file under " + std::to_string(before.links) + " names (hard links), which an edit "
           "would part: this name would get the new text and the others keep the old. Make it a file of its own "
           "(copy it, then put the copy in its place) and edit again, or edit it by hand.";
  }
  created = state == FileState::kMissing;
  if (!created && IsReadOnlyFile(kConfigFileName)) {
    return config + " is read-only, so it is left as it is. Clear its read-only attribute (or give this user write "
           "permission) and edit again.";
  }
  return "";
}

// Puts `bytes` in the configuration's place, where it still holds `before` (`read`, or no file at
// all where `created`); false, with why and what to do in `problem`, where it was not replaced.
bool Replace(const std::string& bytes, const std::string& read, const NameFacts& before, bool created,
             std::string& problem) {
  bool changedMeanwhile = false;
  const auto unchanged = [&]() {
    if (created) {
      std::string why;
      changedMeanwhile = ReadFileInChunks(kConfigFileName, [](const char*, size_t) { return false; }, why) !=
                         FileState::kMissing;
    } else {
      const NameFacts facts = LookUpName(kConfigFileName);
      changedMeanwhile = !FileStillHolds(kConfigFileName, read) || facts.volume != before.volume || facts.file != before.file ||
                         facts.modified != before.modified;
    }
    return !changedMeanwhile;
  };
  // The edit's own file: a number of its own, and the next ones where a file stands there.
  const std::uint32_t number = std::random_device()();
  const auto temporary = [&](unsigned attempt) { return EditTemporaryName(number + attempt); };
  SystemRefusal why;
  if (ReplaceFileSafely(kConfigFileName, temporary, bytes, unchanged, why)) return true;
  problem = std::string(kConfigFileName) + " was not changed: " + why.words + ". " +
            (changedMeanwhile ? Face().editAgain : WriteAdvice(why.cause));
  return false;
}

// Why `request` would list its path a second time in its section, where another key there (not the
// one that `set` replaces) names that file already, by its identity; empty where none does. The
// module reads the file with ReadVariantPath and acts on a group once for each key that names it,
// and each run of a pass turns a whole group one step around its names: listed n times, the group
// turns n steps at each run, which for as many steps as it has names leaves it as it began.
std::string ListedAlreadyRefusal(const EditRequest& request, const std::string& bytes) {
  const Pass& pass = *request.pass;
  // A path that names no file (the empty one, one of characters no name holds) is no file listed.
  const std::string identity = NameIdentity(request.path);
  if (identity.empty()) return "";
  std::vector<std::string> keys;
  std::string named;
  const std::vector<ProfileLine> lines = ReadProfileLines(bytes);
  for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
    if (request.action == EditAction::kSet && position == request.position) continue;
    ProfileSearch search(pass.section, PositionKey(position));
    for (const ProfileLine& line : lines) {
      if (!search.Look(line)) break;
    }
    if (!search.found()) continue;
    char path[kPathBufferSize];
    ReadVariantPath(pass.section, position, path);
    if (std::string(path).size() > kLongestPath || NameIdentity(path) != identity) continue;
    keys.push_back(PositionKey(position));
    if (named.empty()) named = path;
  }
  if (keys.empty()) return "";
  const unsigned times = static_cast<unsigned>(keys.size()) + 1;
  const std::string counted = times == 2 ? "twice" : CountWord(times) + " times";
  const std::string verb = WordsOf(pass).verb;  // "exchanges": the group is "exchanged"
  const unsigned steps = times % pass.variantCount;
  const std::string outcome =
      steps == 0   ? "leaves it as it began, so it never switches"
      : steps == 1 ? "switches it as one key would, but with " + CountWord(times) + " times the renames"
                   : "turns it one step backwards (its second variant to the active name) rather than forwards";
  return "[" + std::string(pass.section) + "] " + ListInWords(keys) + (keys.size() == 1 ? " names " : " name ") +
         Quoted(named) + " already: listed " + counted + ", its group is " + verb.substr(0, verb.size() - 1) + "d " +
         counted + " at each " + WordsOf(pass).word + ", which " + outcome + ".";
}

}  // namespace

EditResult EditConfiguration(const EditRequest& request) {
  const Pass& pass = *request.pass;
  const std::string refusal = RequestRefusal(request);
  if (!refusal.empty()) return EditRefused(refusal);
  // A path whose renames move the simulator's folder, its modules folder, the configuration or
  // the module (a folder picked in a hurry is the one the dialog opened on) is never written.
  if (request.action != EditAction::kRemove) {
    const std::string unsafe = UnsafePathRefusal(pass, request.path);
    if (!unsafe.empty()) return EditRefused(unsafe);
  }
  if (!HoldsModulesFolder()) {
    return EditRefused("There is no modules folder in " + Quoted(CurrentFolder()) +
                       ". Is this the simulator's folder? If not, " + Face().otherFolder +
                       "; the modules folder is not made here.");
  }
  // From before the file is read until it is replaced, no other edit comes between; a dry run,
  // which writes nothing, takes no turn.
  std::string busy;
  std::optional<EditTurn> turn;
  if (!request.dryRun) turn.emplace(kConfigFileName, busy);
  if (!busy.empty()) return EditRefused(busy);
  const NameFacts before = LookUpName(kConfigFileName);
  std::string bytes;
  bool created = false;
  const std::string fileRefusal = FileRefusal(before, bytes, created);
  if (!fileRefusal.empty()) return EditRefused(fileRefusal);
  // Read after the bytes: a change in between is then caught where the file is replaced.
  if (request.expected && request.action != EditAction::kAdd) {
    char now[kPathBufferSize];
    ReadVariantPath(pass.section, request.position, now);
    if (*request.expected != now) {
      return EditRefused(PositionName(pass, request.position) + " reads " + Quoted(now) + " now, not " +
                             Quoted(*request.expected) + " as shown: another program changed " + kConfigFileName +
                             " meanwhile, so it is left as it was. " + Face().editAgain,
                         request.position);
    }
  }
  if (request.action != EditAction::kRemove && !request.evenIfListed && !created) {
    const std::string listed = ListedAlreadyRefusal(request, bytes);
    if (!listed.empty()) {
      EditResult refused = EditRefused(listed, request.position);
      refused.listedAlready = true;
      return refused;
    }
  }
  const Rewrite rewrite = RewriteConfiguration(created ? NewConfiguration() : bytes, created, request);
  EditResult result = rewrite.result;
  if (result.status == EditResult::Status::kRefused) return result;
  if (request.dryRun) {
    result.message = "Nothing was written (--dry-run).";
    return result;
  }
  std::string problem;
  if ((rewrite.bytes != bytes || created) && !Replace(rewrite.bytes, bytes, before, created, problem)) {
    return EditRefused(problem, result.position);
  }
  if (created) result.message = std::string(kConfigFileName) + " was made, with both sections.";
  return result;
}
