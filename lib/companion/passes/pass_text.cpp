#include "lib/companion/passes/pass_text.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "variants/variant_list.h"

namespace {

Colour OutcomeColour(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::kRenamed: return Colour::kGood;
    case RenameOutcome::kSourceMissing: return Colour::kFaint;
    case RenameOutcome::kRefused: return Colour::kBad;
    case RenameOutcome::kEmptyName:
    case RenameOutcome::kTargetExists:
    case RenameOutcome::kIntoItself: break;
  }
  return Colour::kWarning;
}

// Whether every rename of `position` found nothing under its name: no file stood under any of its
// names, the ordinary case of a key that is not set.
bool NothingToMove(const PassReport& report, const ModelledPosition& position) {
  bool any = false;
  for (const ModelledRename& rename : report.renames) {
    if (rename.position != position.position) continue;
    if (rename.outcome != RenameOutcome::kSourceMissing) return false;
    any = true;
  }
  return any;
}

// For a group at `positions` none of whose names was seen: whether the system refused a rename of
// it, which then means that it would not let them be looked at (a folder on their way that this user
// may not enter).
bool LookRefused(const PassReport& report, const std::vector<unsigned>& positions) {
  return std::any_of(report.renames.begin(), report.renames.end(), [&](const ModelledRename& rename) {
    return rename.outcome == RenameOutcome::kRefused &&
           std::find(positions.begin(), positions.end(), rename.position) != positions.end();
  });
}

// What became of a rename, or will become of it, in a table cell. A name with nothing under it is
// no failure: the module passes over it by design.
std::string Result(const ModelledRename& rename, bool ran) {
  switch (rename.outcome) {
    case RenameOutcome::kRenamed: return ran ? "renamed" : "will succeed";
    case RenameOutcome::kSourceMissing: return "nothing under the name";
    case RenameOutcome::kRefused: return (ran ? "refused: " : "will be refused: ") + rename.refusal;
    case RenameOutcome::kEmptyName:
    case RenameOutcome::kTargetExists:
    case RenameOutcome::kIntoItself: break;
  }
  return (ran ? "failed: " : "will fail: ") + RenameReason(rename.outcome, rename.refusal);
}

// What became of `count` renames that were not made, after their number: "found nothing under the name".
std::string NotMade(RenameOutcome outcome, unsigned count, bool ran) {
  switch (outcome) {
    case RenameOutcome::kSourceMissing: return ran ? "found nothing under the name" : "will find nothing under the name";
    case RenameOutcome::kTargetExists: return ran ? "found the new name taken" : "will find the new name taken";
    case RenameOutcome::kEmptyName: return ran ? "had an empty name" : "will have an empty name";
    case RenameOutcome::kIntoItself: return ran ? "would have moved a folder into itself" : "would move a folder into itself";
    case RenameOutcome::kRefused: return count == 1 ? "was refused by the system" : "were refused by the system";
    case RenameOutcome::kRenamed: break;
  }
  return "";
}

// The refused renames of `group`, each reason once: "The system refused to rename a to ax and a2 to
// a: Permission denied. "
std::string RefusedRenames(const UnfinishedGroup& group) {
  std::string text;
  for (size_t i = 0; i < group.refused.size(); ++i) {
    const ModelledRename& rename = group.refused[i];
    const bool first = i == 0 || group.refused[i - 1].refusal != rename.refusal;
    const bool last = i + 1 == group.refused.size() || group.refused[i + 1].refusal != rename.refusal;
    text += first ? "The system refused to rename " : last ? " and " : ", ";
    text += ShortName(rename.from, group.path) + " to " + ShortName(rename.to, group.path);
    if (last) text += ": " + rename.refusal + ". ";
  }
  return text;
}

// What must change before the group can be finished, by what made the system refuse its first
// rename: "Once nothing holds the file any more (...), ".
std::string OnceTheCauseIsGone(const UnfinishedGroup& group) {
  switch (group.refused.front().cause) {
    case RefusalCause::kInUse:
      return "Once nothing holds the file any more (close the program that has it open: an editor, a scenery tool), ";
    case RefusalCause::kAccessDenied:
      return "The system lets this user make no rename there: once this user may change that folder (and no program "
             "holds a file in it open), ";
    case RefusalCause::kReadOnly:
      return "The disk is read-only: once it can be written again (mounted for writing, its write protection off), ";
    case RefusalCause::kNoSpace: return "The disk is full: once there is room on it again, ";
    case RefusalCause::kOther: break;
  }
  return "Once the cause is gone, ";
}

}  // namespace

std::string RenameReason(RenameOutcome outcome, const std::string& refusal) {
  switch (outcome) {
    case RenameOutcome::kEmptyName: return "the name is empty";
    case RenameOutcome::kSourceMissing: return "nothing stands under the name";
    case RenameOutcome::kTargetExists: return "the new name is taken";
    case RenameOutcome::kIntoItself: return "a folder cannot move into itself";
    case RenameOutcome::kRefused: return refusal;
    case RenameOutcome::kRenamed: break;
  }
  return "";
}

std::string ShownActiveFile(const ActiveFile& file) {
  if (!file.exists) return "nothing";
  std::string who = ShownName(file.from);
  for (const auto& [role, name] : file.group.names) {
    if (SameName(name, file.from)) who = RoleName(role);
  }
  return who + ": " + (file.facts.folder ? "folder" : std::to_string(file.facts.size) + (file.facts.size == 1 ? " byte" : " bytes")) +
         ", " + LocalTime(file.facts.modified);
}

void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour,
               const std::string& disk) {
  const Pass& record = *report.pass;
  const std::string pass = WordsOf(record).word;
  const std::string scope = report.only == 0 ? "" : std::string(PositionKey(report.only)) + " of ";
  out << Paint((report.ran ? "Ran " + scope + "the " + pass + " now" : "Plan of " + scope + "the next " + pass) +
                   ": [" + record.section + "] of " + kConfigFileName,
               Colour::kHeading, colour)
      << '\n'
      << "Simulator folder: " << PrintableNative(folder) << '\n'
      << Wrapped("At each " + pass + ", " + WordsOf(record).description + "." +
                     (report.ran ? "" : " " + disk),
                 "")
      << "\n\nRenames:\n";

  // A row for each position, and under it a row for each of its renames; positions with nothing
  // under any of their names, the ordinary case of a key not set, in one row.
  Table renames;
  for (size_t i = 0; i < report.positions.size(); ++i) {
    const ModelledPosition& position = report.positions[i];
    if (!position.actedOn) {
      renames.Add({{PositionKey(position.position)}, {ShortenedPath(position.path, position.path.size())}});
      renames.Add({{"passed over: the path is " + std::to_string(kLongestPath + 1) + " bytes or longer", Colour::kWarning}},
                  1);
      continue;
    }
    if (NothingToMove(report, position)) {
      std::vector<unsigned> same{position.position};
      while (i + 1 < report.positions.size() && report.positions[i + 1].path == position.path &&
             NothingToMove(report, report.positions[i + 1])) {
        same.push_back(report.positions[++i].position);
      }
      renames.Add({{GroupKeys(same)}, Table::Name(ShownName(position.path) + ": nothing under any of its names", Colour::kFaint)});
      continue;
    }
    renames.Add({{PositionKey(position.position)}, Table::Name(ShownName(position.path))});
    unsigned step = 0;
    for (const ModelledRename& rename : report.renames) {
      if (rename.position != position.position) continue;
      renames.Add({{std::to_string(++step), Colour::kPlain, true}, Table::Name(ShortName(rename.from, position.path)),
                   {"->"}, Table::Name(ShortName(rename.to, position.path)),
                   {Result(rename, report.ran), OutcomeColour(rename.outcome)}},
                  1);
    }
  }
  renames.Print(out, "  ", colour);

  out << '\n' << (report.ran ? "Layout now:" : "Layout after the " + pass + ":") << '\n';
  Table layout;
  for (const Group& group : GroupsActedOn(record, report.positions)) {
    bool anyExists = false;
    for (const auto& [role, name] : group.names) anyExists = anyExists || report.after.Exists(name);
    if (!anyExists) {
      // Names that the system would not let be looked at (why stands with their renames) may hold files.
      layout.Add({{GroupKeys(group.positions)},
                  LookRefused(report, group.positions)
                      ? Table::Name(ShownName(group.path) + ": its names could not be looked at", Colour::kBad)
                      : Table::Name(ShownName(group.path) + ": nothing under any of its names", Colour::kFaint)});
      continue;
    }
    layout.Add({{GroupKeys(group.positions)}, Table::Name(ShownName(group.path))});
    for (const auto& [role, name] : group.names) {
      const std::string* label = report.after.Find(name);
      const std::string holds = label == nullptr          ? "nothing"
                                : SameName(*label, name) ? "the same file as before"
                                                         : "the file from " + ShortName(*label, group.path);
      layout.Add({Table::Name(ShortName(name, group.path)), Table::Name(holds)}, 1);
    }
  }
  layout.Print(out, "  ", colour);

  // "8 of 20 renames made. The other 12 found nothing under the name."
  std::map<RenameOutcome, unsigned> counts;
  for (const ModelledRename& rename : report.renames) ++counts[rename.outcome];
  std::string summary = std::to_string(counts[RenameOutcome::kRenamed]) + " of " +
                        Plural(static_cast<unsigned>(report.renames.size()), "rename", "renames") +
                        (report.ran ? " made." : " will succeed.");
  counts.erase(RenameOutcome::kRenamed);
  size_t said = 0;
  for (const auto& [outcome, count] : counts) {
    const bool last = ++said == counts.size();
    summary += said == 1 ? (last ? " The other " : " Of the others, ") : last ? " and " : ", ";
    summary += (count == 1 ? "one" : std::to_string(count)) + " " + NotMade(outcome, count, report.ran) + (last ? "." : "");
  }
  out << '\n' << Wrapped(summary, "") << '\n';
}

std::string StuckWords(const Pass& pass, const std::string& holding) {
  return Quoted(holding) + " stands beside every variant name, so no rename can be made for this group: nothing "
         "moves at any " + WordsOf(pass).word + " until " + Quoted(holding) + " is cleared.";
}

void PrintUnfinished(const PassReport& report, std::ostream& out, bool colour, FinishWith finish) {
  const std::vector<UnfinishedGroup> groups = report.Unfinished();
  if (groups.empty()) return;
  out << Paint(groups.size() == 1 ? "1 group did not finish:" : std::to_string(groups.size()) + " groups did not finish:",
               Colour::kBad, colour)
      << '\n';
  const std::string word = WordsOf(*report.pass).word;
  for (const UnfinishedGroup& group : groups) {
    out << "  " << Paint("!", Colour::kBad, colour) << ' '
        << Wrapped(Printable(std::string(PositionKey(group.position)) + "  " + ShownName(group.path)), "    ") << '\n';
    std::string text = RefusedRenames(group);
    const std::string active = ShortName(group.path, group.path);
    const bool stuck = !group.heldBy.empty() && !group.ownFiles;
    if (stuck) {
      // Nothing of the group moved, so there is no file to tell of: what holds it, and what to do.
      text += StuckWords(*report.pass, group.heldBy) + " Look at what it holds, then move it out of the way or "
              "delete it" + (finish == FinishWith::kButton ? "." : "; then switch this group alone with:");
    } else if (!group.activeFileUnder.empty()) {
      text += SameName(group.activeFileUnder, group.path)
                  ? "The file from " + active + " still stands under " + active + ". "
                  : "The file from " + active + " now stands under " + ShortName(group.activeFileUnder, group.path) + ". ";
    }
    if (group.ownFiles) {
      text += "These names are the simulator's own files, which must stay where they are, so no run finishes "
              "this group. " + Face().removeEntry(*report.pass, group.position);
    } else if (!stuck) {
      text += OnceTheCauseIsGone(group);
      text += finish == FinishWith::kButton ? "press Finish this group: it makes this group's renames alone, as the " +
                                                  word + " makes them."
                                            : "finish this group alone with:";
    }
    out << "    " << Wrapped(Printable(text), "    ") << '\n';
    if (finish == FinishWith::kCommand && !group.ownFiles) {
      out << "      " << Face().command << " run " << word << " --position " << group.position << '\n';
    }
  }
}
