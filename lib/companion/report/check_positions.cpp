/*
 * Turns what is known about the listed positions into worded findings, appended to
 * `report.findings`, and gives a position its verdict. JudgePosition takes one position through a
 * chain of tests in which an early return or the first matching branch settles the verdict, while
 * helpers add warnings on the way. The other functions speak for several positions or for the
 * configuration file, and leave verdicts alone. The names, facts and plans they go by must already
 * stand in the report; some also ask the system for a reason or for a folder's contents.
 */
#include "lib/companion/report/check_positions.h"

#include <algorithm>

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check_groups.h"
#include "lib/companion/report/check_names_on_disk.h"
#include "lib/companion/report/check_unsafe.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/name_problem.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/model/name_identity.h"
#include "variants/variant_list.h"

namespace {

void Warn(CheckReport& report, FindingCode code, const Place& place, const std::string& message) {
  report.findings.push_back({Level::kWarning, code, {place}, 0, message});
}

// Whether the plan makes no rename at all for `position`.
bool MovesNothing(const PassReport& plan, unsigned position) {
  // A position whose renames in the plan all have another outcome counts as unmoved, just like one
  // with no rename in it: only kRenamed tells that a file changes its name. JudgePosition tells
  // stuck from interrupted by this.
  for (const ModelledRename& rename : plan.renames) {
    if (rename.position == position && rename.outcome == RenameOutcome::kRenamed) return false;
  }
  return true;
}

// A path whose last part ends in dots or blanks: Windows drops them from a name, but not from the
// variant names, where a suffix follows them.
void NameChanged(CheckReport& report, const Place& place, const PositionReport& position) {
  // For the path "a\h.bgl.." the dropped end is ".." and `kept` is the first 9 - 2 = 7 bytes,
  // "a\h.bgl". An empty result means that the name stands as written, and there is nothing to
  // tell.
  const std::string dropped = DroppedFromEnd(position.path);
  if (dropped.empty()) return;
  const std::string kept = position.path.substr(0, position.path.size() - dropped.size());
  std::vector<std::string> variants;
  for (const NameReport& name : position.names) {
    if (name.role != kActive) variants.push_back(Quoted(name.name));
  }
  Warn(report, FindingCode::kNameChanged, place,
       "The path ends in " + Quoted(dropped) + ", which Windows drops from the end of a name: the module renames " +
           Quoted(kept) + " and the variants " + ListInWords(variants) + ", with " + Quoted(dropped) +
           " before each suffix, not " + Quoted(kept + "2") + ". Remove the " +
           (dropped.find(' ') == std::string::npos   ? "dots"
            : dropped.find('.') == std::string::npos ? "blanks"
                                                     : "dots and blanks") +
           " at the end of the path.");
}

// A folder in which this user may not rename: every rename of the group there fails.
void NotWritable(CheckReport& report, const Place& place, const PositionReport& position) {
  bool anyExists = false;
  for (const NameReport& name : position.names) anyExists = anyExists || name.facts.exists;
  std::string problem;
  // Whether a file exists is tested first: a group with no file on disk has no rename that could
  // fail, so its folder is not asked about.
  if (!anyExists || MayRenameIn(position.path, problem)) return;
  Warn(report, FindingCode::kNotWritable, place,
       "This user may not rename in the folder of " + Quoted(position.path) + " (" + problem +
           "), so every rename of the group there fails. Run the simulator as a user who may change that "
           "folder, or give the simulator's user that right.");
}

// The first name of `position` that the system would not let be looked at (in a folder on its way
// that this user may not enter), and why; null where it let every one be.
const NameReport* LookRefused(const PositionReport& position, SystemRefusal& refusal) {
  // `refusal` is overwritten at each name, so on return it belongs to the name returned.
  // JudgePosition relies on that when it prints the two together.
  for (const NameReport& name : position.names) {
    refusal = LookUpRefusal(name.name);
    if (!refusal.words.empty()) return &name;
  }
  return nullptr;
}

}  // namespace

void ReadOtherwise(CheckReport& report, const Pass& pass, const ProfileLine& line, const PositionReport& position) {
  // Wine's reader, for one, cuts a quoted value of 199 bytes to 198: the module acts on what the
  // reader gives, a path the line does not name.
  const std::string held = line.value.substr(0, kPathBufferSize - 1);
  // The value is cut to what the module's buffer holds, its size less one byte, before it is
  // compared. A value that is merely too long therefore matches here and is left to the kTooLong
  // finding of JudgePosition.
  if (held == position.path) return;
  // The advice goes by the full length on the line, not by the length read: where the value itself
  // is longer than the module acts on, taking the quotes away would not help.
  report.findings.push_back(
      {Level::kWarning, FindingCode::kReadOtherwise, {{&pass, position.position}}, line.number,
       "Line " + std::to_string(line.number) + " holds a value of " + std::to_string(line.value.size()) +
           " bytes, but this system's profile reader gives the module " + Quoted(position.path) + " (" +
           std::to_string(position.path.size()) + " bytes), and the module acts on that, a path the line does not "
           "name. " + (!ActedOn(line.value.size())
                           ? "Shorten the path to " + std::to_string(kLongestPath) + " bytes or less."
                           : "Write the path without quotes around it.")});
}

void ConfigMissing(CheckReport& report) {
  std::vector<std::string> existing;
  std::vector<std::string> passes;
  std::vector<std::string> moves;
  for (const SectionReport& section : report.sections) {
    // The first position speaks for its whole section, since without the file every position reads
    // the same default path and so has the same names. The section must hold at least one
    // position, as front() of an empty vector is undefined.
    const PositionReport& first = section.positions.front();
    const PassWords& words = WordsOf(*section.pass);
    passes.push_back(std::string("at each ") + words.word + " it " + words.verb + " " + ListInWords(Variants(first)) + " " +
                     CountWord(kPositionCount) + " times");
    for (const std::string& name : Existing(first)) {
      // The names of each section come from the same default path, so one file can turn up for
      // several passes; it is told once.
      if (std::find(existing.begin(), existing.end(), name) == existing.end()) existing.push_back(name);
    }
    moves.push_back(std::string("The next ") + words.word + " " + WhatPlanMoves(section.plan, first) + ".");
  }
  const std::string config = kConfigFileName;
  std::string message;
  std::string advice;
  switch (report.configState) {
    case FileState::kFolder:
      message = config + " in the simulator's folder is a folder, not a file";
      advice = "Move that folder away and put the configuration file in its place.";
      break;
    case FileState::kNotAFile:
      // A device or a pipe (a link may lead to one) has no text to read: the module's reader reads
      // nothing from it either, and the companion does not wait on it.
      message = config + " in the simulator's folder is " + report.configProblem + ", not a file, so nothing is "
                "read from it";
      advice = "Put the configuration file in its place, as a file.";
      break;
    case FileState::kUnreadable:
      message = config + " in the simulator's folder cannot be read (" + report.configProblem + ")";
      advice = "Let the user who runs the simulator read it, or close the program that holds it open.";
      break;
    default:
      message = "There is no Korvanel.ini in the modules folder of the simulator's folder, where the module reads it (" +
                config + ")";
      advice = std::string("Put Korvanel.ini into the modules folder, or ") + Face().otherFolder + ".";
      break;
  }
  message += ". Without it the module reads every position as the path " + Quoted(kDefaultPath) + ": " +
             ListInWords(passes) + ", all in the simulator's folder. ";
  if (existing.empty()) {
    message += "None of those files exists, so nothing changes. ";
  } else {
    message += ListInWords(existing) + (existing.size() == 1 ? " exists." : " exist.");
    for (const std::string& move : moves) message += " " + move;
    message += " ";
  }
  report.findings.push_back({Level::kWarning, FindingCode::kConfigMissing, {}, 0, message + advice});
}

// Tests run from what rules out the rest to what merely falls short: keys and lengths first, then
// a file left under the holding name, then missing variants. The section's plan must be made
// beforehand. Where no branch applies, as when every variant exists and the holding name does not,
// the verdict stays as the caller set it.
void JudgePosition(CheckReport& report, const SectionReport& section, PositionReport& position) {
  const Pass& pass = *section.pass;
  const Place place{&pass, position.position};
  if (JudgeOwnFiles(report, section, position)) return;
  // No finding is added here, because UnsetKeys makes a single one for all keys of the section in
  // the same state.
  if (position.keyState != KeyState::kSet) {
    position.verdict = position.keyState == KeyState::kMissing ? Verdict::kNotSet : Verdict::kEmpty;
    return;
  }
  if (!position.actedOn) {
    position.verdict = Verdict::kTooLong;
    // A path of kLongestPath + 1 to kPathBufferSize - 1 bytes is read whole, yet passed over for
    // want of room for a suffix. A longer one is also cut when it is read, and just then the
    // clause about the first bytes is added.
    Warn(report, FindingCode::kTooLong, place,
         "The path is " + std::to_string(position.length) + " bytes long" +
             (position.length > kPathBufferSize - 1
                  ? ", and the module reads only its first " + std::to_string(kPathBufferSize - 1)
                  : "") +
             ". A path needs room for a suffix in the module's " + std::to_string(kPathBufferSize) +
             "-byte buffers, so one of " + std::to_string(kLongestPath + 1) +
             " bytes or more is passed over: no rename is made for it. " + ShortenAdvice());
    return;
  }
  if (JudgeDeviceNames(report, section, position)) return;
  // These three may add warnings but do not end the judging, so a position can carry them beside
  // any verdict reached below.
  WarnOfLetterCaseTwins(report, section, position);
  NameChanged(report, place, position);
  NotWritable(report, place, position);
  const std::string active = Quoted(position.path);
  const NameReport& holding = Holding(position);
  const size_t variants = position.names.size() - 1;
  const size_t present = Existing(position, false).size();
  const std::string word = WordsOf(pass).word;
  SystemRefusal refusal;
  // The system is asked for a refusal only where nothing of the group was seen, the holding name
  // included: there a name that seems missing may be one that could not be looked at.
  const NameReport* unseen = present == 0 && !holding.facts.exists ? LookRefused(position, refusal) : nullptr;
  // The holding name is judged before the missing variants, since a pass that stopped halfway can
  // itself be why a variant is missing. If the plan still gets a rename done for the position, the
  // group is interrupted (the next branch); if it gets none done, the group is stuck.
  if (holding.facts.exists && MovesNothing(section.plan, position.position)) {
    position.verdict = Verdict::kStuck;
    // The holding name of one group can also be a name that another group lists. Advice to delete
    // it would then cost that other group a file, so the message changes.
    const std::string listed = ListedElsewhere(report, place, holding.name);
    Warn(report, FindingCode::kStuck, place,
         StuckWords(pass, holding.name) + " " +
             (listed.empty() ? "Look at what it holds, then move it out of the way or delete it."
                             : "It is a name of the group of " + listed + " too, so do not delete it: list the two "
                               "groups under names that do not meet."));
  } else if (holding.facts.exists) {
    position.verdict = Verdict::kInterrupted;
    Warn(report, FindingCode::kInterrupted, place,
         Quoted(holding.name) + " was left by a pass that did not finish: the simulator stopped in the middle of "
             "one, or a file of the group was in use (held open by the simulator or another program), so that the "
             "system refused a rename. Nothing is lost: the next " + word + " " + WhatPlanMoves(section.plan, position) +
             ". If a file was in use, close what holds it first.");
  } else if (unseen != nullptr) {
    // A name that could not be looked at is not known to be missing: what the system said is the
    // finding, and spelling has nothing to do with it.
    position.verdict = Verdict::kNoAccess;
    const bool denied = refusal.cause == RefusalCause::kAccessDenied;
    Warn(report, FindingCode::kNoAccess, place,
         "None of " + ListInWords(Variants(position)) + " could be looked at: the system refused to look at " +
             Quoted(unseen->name) + " (" + refusal.words + ")" +
             (denied ? ", as a folder on its way may not be entered by this user" : "") +
             ". A module run by such a user renames none of them. " +
             (denied ? "Let the user who runs the simulator enter that folder, then check again as that user."
                     : "Mend what the system names, then check again."));
  } else if (present == 0) {
    position.verdict = Verdict::kNoFiles;
    // Where the system itself cannot reach the name (under Wine: a drive that leads nowhere, a
    // device), that is why, and no spelling would help.
    const std::string why = NameProblem(position.path);
    Warn(report, FindingCode::kNoFiles, place,
         "None of " + ListInWords(Variants(position)) + " exists" +
             (why.empty() ? " in the simulator's folder: is the path spelt right? A relative path starts at the "
                            "simulator's folder."
                          : ": " + Quoted(position.path) + " names no file here, as " + why + "."));
  } else if (present == 1 && variants > 1) {
    // Asking for more than one variant keeps out a group of a single variant, which is complete
    // with its one file.
    position.verdict = Verdict::kOneFile;
    Warn(report, FindingCode::kOneFile, place,
         "Only " + ListInWords(Existing(position, false)) + " exists, so a file stands under " + active + " only " +
             EveryNthRun(pass) + ". Add " + ListInWords(Missing(position)) + " if the group should always show one.");
  } else if (present < variants) {
    // With three variants, one present was caught by the branch above, two present come here, and
    // three present match no branch.
    position.verdict = Verdict::kIncomplete;
    Warn(report, FindingCode::kIncomplete, place,
         ListInWords(Missing(position)) + " is missing, so no file stands under " + active + " one run in " +
             CountWord(pass.variantCount) + ". Add it if the group should always show one.");
  }
}

void UnsetKeys(CheckReport& report, const SectionReport& section, KeyState state) {
  std::vector<Place> places;
  const PositionReport* example = nullptr;
  for (const PositionReport& position : section.positions) {
    if (position.keyState != state) continue;
    places.push_back({section.pass, position.position});
    // Overwritten at each match, so the last one stands for all. That works because positions in
    // the same state read the same path, the default or the empty one, and so share their names.
    example = &position;
  }
  if (example == nullptr) return;
  const PassWords& words = WordsOf(*section.pass);
  const std::vector<std::string> existing = Existing(*example);
  const bool one = places.size() == 1;
  std::string message;
  if (state == KeyState::kMissing) {
    message += std::string("Not set, so the module reads ") + (one ? "it" : "each") + " as the path " +
               Quoted(kDefaultPath) + " and at each " + words.word + " " + words.verb + " " +
               ListInWords(Variants(*example)) + " in the simulator's folder" + (one ? "" : ", once for each") + ". ";
  } else {
    // With an empty path one of the names is itself empty and could not be shown, so it is
    // skipped. The names left are bare suffixes, such as "2".
    std::vector<std::string> bare;
    for (const NameReport& name : example->names) {
      if (!name.name.empty()) bare.push_back(Quoted(name.name));
    }
    message += std::string("Set to nothing, so every rename to or from the empty name fails, and the module ") +
               "acts on the bare names " + ListInWords(bare) + " in the simulator's folder. ";
  }
  if (existing.empty()) {
    message += "None of those files exists, so nothing happens.";
  } else {
    message += ListInWords(existing) + (existing.size() == 1 ? " exists" : " exist") + ": the next " + words.word + " " +
               WhatPlanMoves(section.plan, *example) + ". " +
               (state == KeyState::kMissing ? "Set the keys, or move those files away."
                                            : "Give the keys a path, or delete their lines.");
  }
  // Files on disk decide the level and `state` decides the code. `places` holds every position
  // concerned, so three unset keys give one finding with three places.
  report.findings.push_back({existing.empty() ? Level::kNote : Level::kWarning,
                             state == KeyState::kMissing ? FindingCode::kKeyMissing : FindingCode::kKeyEmpty, places, 0,
                             message});
}

bool NothingListed(const CheckReport& report) {
  for (const SectionReport& section : report.sections) {
    for (const PositionReport& position : section.positions) {
      // A key that is there but set to nothing is not kMissing, so it already makes the answer
      // false; UnsetKeys words that case.
      if (position.keyState != KeyState::kMissing) return false;
      for (const NameReport& name : position.names) {
        if (name.facts.exists) return false;
      }
    }
  }
  return true;
}

void NothingListedNote(CheckReport& report) {
  std::string sections;
  // Goes through kPasses and not through the sections of the report, as a new entry may go under
  // any pass. Two passes A and B give "[A] (switched at each ...) or [B] (switched at each ...)".
  for (const Pass* pass : kPasses) {
    sections += std::string(sections.empty() ? "" : " or ") + "[" + pass->section + "] (switched at each " +
                WordsOf(*pass).word + ")";
  }
  report.findings.push_back(
      {Level::kNote, FindingCode::kNothingListed, {}, 0,
       "No file is listed yet, so the module switches nothing. To add one, " + std::string(Face().addFile) +
           ", or write " + std::string(PositionKey(kFirstPosition)) + "=PATH under " + sections + " in " + kConfigFileName +
           "; then check again."});
}

void EditLeftover(CheckReport& report) {
  // An edit writes the new configuration under a name of its own first, beside the file it replaces
  // (the file a link leads to, for a link); one cut off before it put that file in place leaves it
  // there, while the configuration itself stays whole. Only names that an edit makes are such
  // leftovers: a file that the user put beside the configuration is not, nor is the edits' lock.
  std::vector<std::string> left;
  for (const std::string& name : NamesInFolder(kModulesFolderName)) {
    if (IsEditTemporaryName(name)) left.push_back(Quoted(BesideConfiguration(name)));
  }
  std::string reached;
  // Where a link leads to a file in another folder, that folder is searched as well. The FileIsIn
  // test keeps a target inside the modules folder from having its leftovers listed twice.
  if (FileReached(kConfigFileName, reached) && !FileIsIn(reached, kModulesFolderName)) {
    for (const std::string& name : NamesBeside(reached)) {
      if (IsEditTemporaryName(name)) left.push_back(Quoted(NameBeside(reached, name)));
    }
  }
  if (left.empty()) return;
  const bool one = left.size() == 1;
  report.findings.push_back(
      {Level::kNote, FindingCode::kEditLeftover, {}, 0,
       ListInWords(left) + (one ? " was" : " were") + " left by an edit (" + Face().edits + ") that was cut off. The "
           "module never reads " + (one ? "it" : "them") + ": it reads " + Quoted(kConfigFileName) + ", which holds "
           "the configuration from before or after that edit, whole. No edit removes " + (one ? "such a file" :
           "such files") + ", which it cannot tell for sure from one of yours: delete " + (one ? "it." : "them.")});
}
