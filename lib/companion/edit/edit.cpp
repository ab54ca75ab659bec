#include "lib/companion/edit/edit.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/edit/edit_turn.h"
#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/edit/safe_replace.h"
#include "lib/companion/passes/own_files.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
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
