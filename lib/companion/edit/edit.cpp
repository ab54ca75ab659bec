#include "lib/companion/edit/edit.h"

#include <cstdint>
#include <random>
#include <string>

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/edit/safe_replace.h"
#include "lib/companion/passes/own_files.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "variants/variant_list.h"

namespace {

// The configuration file's bytes, all of them, in a text made as large as the file is.
FileState ReadWholeConfiguration(std::string& bytes, std::size_t expected, std::string& problem) {
  bytes.reserve(expected);
  return ReadFileInChunks(
      kConfigFileName, [&](const char* piece, size_t size) {
        bytes.append(piece, size);
        return true;
      }, problem);
}

// Whether the configuration file still holds `bytes`, compared piece by piece as it is read.
bool StillHolds(const std::string& bytes) {
  size_t at = 0;
  bool same = true;
  std::string problem;
  const FileState state = ReadFileInChunks(
      kConfigFileName, [&](const char* piece, size_t size) {
        same = at + size <= bytes.size() && bytes.compare(at, size, piece, size) == 0;
        at += size;
        return same;
      }, problem);
  return state == FileState::kRead && same && at == bytes.size();
}

// Why the file as it stands on disk takes no edit: not in a simulator's folder, a folder, unreadable
// or read-only; empty where it does. What it held is read into `bytes`, and `created` says that
// there is none, so that the edit makes one.
std::string FileRefusal(const NameFacts& before, std::string& bytes, bool& created) {
  if (!HoldsModulesFolder()) {
    return "There is no modules folder in " + Quoted(CurrentFolder()) + ". Is this the simulator's folder? If not, " +
           Face().otherFolder + "; the modules folder is not made here.";
  }
  std::string problem;
  const FileState state = ReadWholeConfiguration(bytes, static_cast<std::size_t>(before.size), problem);
  if (state == FileState::kFolder) {
    return std::string(kConfigFileName) + " is a folder, not a file. Move that folder away first.";
  }
  if (state == FileState::kUnreadable) {
    return std::string(kConfigFileName) + " cannot be read (" + problem + "). Close the program that holds it open, "
           "or let this user read it.";
  }
  created = state == FileState::kMissing;
  if (!created && IsReadOnlyFile(kConfigFileName)) {
    return std::string(kConfigFileName) + " is read-only, so it is left as it is. Clear its read-only attribute (or "
           "give this user write permission) and edit again.";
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
      changedMeanwhile = !StillHolds(read) || facts.volume != before.volume || facts.file != before.file ||
                         facts.modified != before.modified;
    }
    return !changedMeanwhile;
  };
  // The edit's own file: a number of its own, and the next ones where a file stands there.
  const std::uint32_t number = std::random_device()();
  const auto temporary = [&](unsigned attempt) { return EditTemporaryName(number + attempt); };
  std::string why;
  if (ReplaceFileSafely(kConfigFileName, temporary, bytes, unchanged, why)) return true;
  problem = std::string(kConfigFileName) + " was not changed: " + why + ". " +
            (changedMeanwhile ? Face().editAgain
                              : "Let this user write in the modules folder, or close the program that holds the file.");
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
