/*
 * Turns a finished check or pass report into console text or into one JSON document. The text side
 * sends names through ShownName and ShortName, long sentences through Wrapped and outcomes through
 * Result and NotMade; one set of functions serves both a plan and a run, with report.ran choosing
 * the tense. The JSON side writes fixed codes beside the messages, so that wording can change
 * without changing the codes. PrintUnfinished adds the groups a pass left half done, which
 * PrintPassJson carries in its own document.
 */
#include "lib/companion/words/report_text.h"

#include <map>
#include <string>
#include <vector>

#include "lib/companion/words/face_words.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/words/shown_text.h"
#include "lib/companion/words/pass_words.h"
#include "variants/variant_list.h"

namespace {

// These codes go into the JSON as `key_state`, so a new spelling changes what a reader of the JSON
// has to match. The return after the switch serves only a value outside the enum.
const char* KeyStateCode(KeyState state) {
  switch (state) {
    case KeyState::kSet: return "set";
    case KeyState::kEmpty: return "empty";
    case KeyState::kMissing: return "missing";
  }
  return "";
}

// Covers success as well as failure, because PrintPassJson writes an outcome for each rename; the
// words for a failure come from Reason.
const char* OutcomeCode(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::kRenamed: return "renamed";
    case RenameOutcome::kEmptyName: return "empty-name";
    case RenameOutcome::kSourceMissing: return "source-missing";
    case RenameOutcome::kTargetExists: return "target-exists";
    case RenameOutcome::kIntoItself: return "into-itself";
    case RenameOutcome::kRefused: return "refused";
  }
  return "";
}

// Why a rename fails, in a few words: the system's own for one it refused.
std::string Reason(RenameOutcome outcome, const std::string& refusal) {
  switch (outcome) {
    case RenameOutcome::kEmptyName: return "the name is empty";
    case RenameOutcome::kSourceMissing: return "nothing stands under the name";
    case RenameOutcome::kTargetExists: return "the new name is taken";
    case RenameOutcome::kIntoItself: return "a folder cannot move into itself";
    case RenameOutcome::kRefused: return refusal;
    // A rename that was made has no reason. Result returns before it would ask for one, and
    // PrintPassJson writes null instead.
    case RenameOutcome::kRenamed: break;
  }
  return "";
}

// A missing source is faint because it is an ordinary case, and only a refusal by the system is
// shown as bad. The other failures leave the switch and share the warning colour.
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

// A name as a table shows it: "(empty)" for the empty name, and in quotes where it begins or ends in
// a blank, which would not show otherwise.
std::string ShownName(const std::string& name) {
  // Has to come before the test for blanks: front() and back() are undefined on an empty string.
  if (name.empty()) return "(empty)";
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(name.front()) || blank(name.back()) ? "\"" + name + "\"" : name;
}

// A path too long for the module, shortened for a table cell: its start and its length.
std::string Shortened(const std::string& path, std::uint64_t length) {
  // The length is passed beside the path because PrintCheck has it from the report and PrintPass
  // from the string itself. With a length of 250, the cell shows the first 40 bytes and then "...
  // (250 bytes)".
  return path.substr(0, 40) + "... (" + std::to_string(length) + " bytes)";
}

// `text` broken into lines that fit kLineWidth after `indent`, each line after the first starting
// with `indent` (the first stands after an indent of the same width).
std::string Wrapped(const std::string& text, const std::string& indent) {
  std::string wrapped;
  // The indent must be narrower than kLineWidth, since the subtraction is unsigned and would wrap
  // round to a huge width. The first line gets the same width as the rest: in PrintCheck the four
  // columns of "  ! " stand where the later lines have their four blanks.
  for (const std::string& line : BrokenLines(text, kLineWidth - indent.size(), false)) {
    wrapped += (wrapped.empty() ? "" : "\n" + indent) + line;
  }
  return wrapped;
}

// A name as it shows under the path of its group: without the folders of the path, which the
// group's row shows, where it lies in them; else in full.
std::string ShortName(const std::string& name, const std::string& path) {
  // `folders` counts the bytes up to and including the last separator of either kind, 0 where
  // there is none. For "Scenery\a.bgl" it is 8, so "Scenery\b.bgl" is shown as "b.bgl".
  const size_t separator = path.find_last_of("\\/");
  const size_t folders = separator == std::string::npos ? 0 : separator + 1;
  // The name stays whole where the path has no folder or ends in a separator, where nothing would
  // be left after the cut, and where the name begins differently. The comparison is byte for byte,
  // so the same folder in other letter case also leaves the name in full.
  if (folders == 0 || folders == path.size() || name.size() <= folders || name.compare(0, folders, path, 0, folders) != 0) {
    return ShownName(name);
  }
  return ShownName(name.substr(folders));
}

// Whether every rename of `position` found nothing under its name: no file stood under any of its
// names, the ordinary case of a key that is not set.
bool NothingToMove(const PassReport& report, const ModelledPosition& position) {
  // `any` keeps a position without a single rename in the report from counting as one that found
  // nothing. One outcome other than a missing source settles the answer as false.
  bool any = false;
  for (const ModelledRename& rename : report.renames) {
    if (rename.position != position.position) continue;
    if (rename.outcome != RenameOutcome::kSourceMissing) return false;
    any = true;
  }
  return any;
}

// What became of a rename, or will become of it, in a table cell. A name with nothing under it is
// no failure: the module passes over it by design.
std::string Result(const ModelledRename& rename, bool ran) {
  // A missing source and a refusal read the same in a plan and in a run. The cases that break go
  // on to the last line, which puts "failed: " or "will fail: " before the words from Reason.
  switch (rename.outcome) {
    case RenameOutcome::kRenamed: return ran ? "renamed" : "will succeed";
    case RenameOutcome::kSourceMissing: return "nothing under the name";
    case RenameOutcome::kRefused: return "refused: " + rename.refusal;
    case RenameOutcome::kEmptyName:
    case RenameOutcome::kTargetExists:
    case RenameOutcome::kIntoItself: break;
  }
  return (ran ? "failed: " : "will fail: ") + Reason(rename.outcome, rename.refusal);
}

// What became of `count` renames that were not made, after their number: "found nothing under the name".
std::string NotMade(RenameOutcome outcome, unsigned count, bool ran) {
  // Gives only the part after the number, which PrintPass writes as "one" or in digits. The
  // refusal alone needs `count`, for "one was refused" against "3 were refused"; the other phrases
  // fit both.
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

}  // namespace

std::string Where(const Finding& finding) {
  // A line number wins: a finding that has both a line and places shows the line alone. With
  // neither, the result is empty, and PrintCheck then puts the message in its place.
  if (finding.line != 0) return "Line " + std::to_string(finding.line);
  std::string where;
  const Pass* section = nullptr;
  for (size_t i = 0; i < finding.places.size(); ++i) {
    const Place& place = finding.places[i];
    // The section is written again only when it changes, so places of one section must stand next
    // to each other to share a heading. Positions 1, 2 and 3 of section A and then 1 of section B
    // read as "[A] key 1, key 2 and key 3, [B] key 1", with the real keys: " and " comes before
    // the last position of a run of two or more.
    if (place.pass != section) {
      if (section != nullptr) where += ", ";
      where += "[" + std::string(place.pass->section) + "] ";
      section = place.pass;
    } else {
      where += i + 1 < finding.places.size() && finding.places[i + 1].pass == section ? ", " : " and ";
    }
    where += PositionKey(place.position);
  }
  return where;
}

std::string GroupKeys(const std::vector<unsigned>& positions) {
  std::string keys;
  // Only the first position is written as a full key, and the later ones as bare numbers. An empty
  // list gives an empty text.
  for (unsigned position : positions) keys += keys.empty() ? PositionKey(position) : ", " + std::to_string(position);
  return keys;
}

std::string Plural(unsigned count, const char* one, const char* many) {
  // Only 1 takes the singular, so zero reads "0 notes".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string ShownActiveFile(const ActiveFile& file) {
  if (!file.exists) return "nothing";
  // Starts from the name the file came from, and gives way to a role such as RoleName returns
  // where SameName finds that name among the group's own. A file from outside the group therefore
  // keeps its name.
  std::string who = ShownName(file.from);
  for (const auto& [role, name] : file.group.names) {
    if (SameName(name, file.from)) who = RoleName(role);
  }
  return who + ": " + (file.facts.folder ? "folder" : std::to_string(file.facts.size) + (file.facts.size == 1 ? " byte" : " bytes")) +
         ", " + LocalTime(file.facts.modified);
}

std::string CheckSummary(const CheckReport& report, bool colour) {
  // Notes do not count as needing attention: no warnings and one note give "Nothing needs
  // attention, 1 note.", while two warnings alone give "2 warnings.".
  const unsigned warnings = report.Count(Level::kWarning);
  const unsigned notes = report.Count(Level::kNote);
  return (warnings == 0 ? Paint("Nothing needs attention", Colour::kGood, colour)
                        : Paint(Plural(warnings, "warning", "warnings"), Colour::kWarning, colour)) +
         (notes == 0 ? "" : ", " + Plural(notes, "note", "notes")) + ".";
}

// Writes the folder and the configuration, then a table for each section, then the findings by
// level, and ends with CheckSummary. Colour is passed down to each painted piece, so the same
// calls serve an output without it.
void PrintCheck(const CheckReport& report, const SimulatorFolder& found, std::ostream& out, bool colour) {
  // The folder, and where it came from after it, or on a line of its own where both do not fit.
  const std::string folderShown = PrintableNative(report.folder);
  const std::string origin = "(" + OriginWords(found) + ")";
  // These 18 columns are also the indent of an origin on its own line and the width of
  // "Configuration:    " below, so the values start in one column. A change to one label needs the
  // same change in the other.
  const std::string label = "Simulator folder: ";
  // The 1 is the blank between the folder and its origin. An origin that passes this test is also
  // short enough for Wrapped to leave it unbroken.
  const bool originBeside = label.size() + folderShown.size() + 1 + origin.size() <= kLineWidth;
  out << label << folderShown << (originBeside ? " " : "\n" + std::string(label.size(), ' '))
      << Wrapped(origin, std::string(label.size(), ' ')) << '\n'
      << "Configuration:    " << kConfigFileName
      << (report.configState == FileState::kMissing  ? " (not found)"
          : report.configState == FileState::kFolder ? " (a folder, not a file)"
          : !report.configFound                      ? " (cannot be read)"
                                                     : "")
      << '\n';
  for (const SectionReport& section : report.sections) {
    // "[PathSwap2], read at each start: what it does", broken after the colon where it is too long.
    const std::string bracketed = std::string("[") + section.pass->section + "]";
    const std::string when = ", read at each " + std::string(WordsOf(*section.pass).word) + ":";
    const std::string what = WordsOf(*section.pass).description;
    // Where all of it fits, Wrapped has nothing to break and needs no indent. Otherwise the
    // description starts on a new line after two blanks, and Wrapped gives its later lines the
    // same two.
    const bool oneLine = bracketed.size() + when.size() + 1 + what.size() <= kLineWidth;
    out << '\n'
        << Paint(bracketed, Colour::kHeading, colour) << when << (oneLine ? " " : "\n  ")
        << Wrapped(what, oneLine ? "" : "  ") << '\n';
    // A row for each position: its key, its verdict and its path; under it a row for each name.
    Table table;
    for (const PositionReport& position : section.positions) {
      // Attention goes before the verdict: a position that needs it takes the warning colour even
      // if its verdict is kOk.
      const Colour verdictColour = position.needsAttention              ? Colour::kWarning
                                   : position.verdict == Verdict::kOk ? Colour::kGood
                                                                           : Colour::kFaint;
      const Table::Cell key{PositionKey(position.position)};
      const Table::Cell verdict{TextOf(position.verdict).words, verdictColour};
      bool anyExists = false;
      for (const NameReport& name : position.names) anyExists = anyExists || name.facts.exists;
      // A position that is not acted on gets this one row with its shortened path; the continue
      // leaves out the rows for its names.
      if (!position.actedOn) {
        table.Add({key, verdict, {Shortened(position.path, position.length)}});
        continue;
      }
      if (position.keyState != KeyState::kSet) {
        // The two states are told apart because they lead to different paths: a missing key reads
        // as kDefaultPath, an empty one as the empty path.
        const std::string reads = position.keyState == KeyState::kMissing
                                      ? "reads as \"" + std::string(kDefaultPath) + "\""
                                      : "reads as the empty path";
        // The remark that no name exists is added only when it holds; otherwise the existing names
        // follow in rows of their own.
        table.Add({key, verdict, {anyExists ? reads : reads + ": none of its names exists", Colour::kFaint}});
      } else {
        table.Add({key, verdict, Table::Name(ShownName(position.path))});
      }
      for (const NameReport& name : position.names) {
        // Only the names that exist, for a key that is not set: those are the ones that matter.
        if (position.keyState != KeyState::kSet && !name.facts.exists) continue;
        // The dash marks a name with nothing under it, which reaches this line only for a key that
        // is set. A folder shows its kind, as it has no size to show.
        const std::string size = !name.facts.exists ? "-" : name.facts.folder ? "folder" : std::to_string(name.facts.size);
        table.Add({{RoleName(name.role)}, Table::Name(ShortName(name.name, position.path)),
                   {size, Colour::kPlain, true}, {name.facts.exists ? LocalTime(name.facts.modified) : ""}},
                  1);
      }
    }
    table.Print(out, "  ", colour);
  }
  // Goes through the findings once for each level, so warnings come before notes whatever their
  // order in the report; within a level that order is kept. A level without findings gets no
  // heading.
  for (Level level : {Level::kWarning, Level::kNote}) {
    const unsigned count = report.Count(level);
    if (count == 0) continue;
    out << '\n'
        << Paint(level == Level::kWarning ? "Needs attention:" : "Notes:", Colour::kHeading, colour) << '\n';
    for (const Finding& finding : report.findings) {
      if (finding.level != level) continue;
      // A finding with a place leads with it and has its message on the next line. One without a
      // place has the message beside the mark, and the second line is left out so that it is not
      // told twice.
      const std::string where = Where(finding);
      out << "  " << Paint(level == Level::kWarning ? "!" : "-", level == Level::kWarning ? Colour::kWarning : Colour::kFaint, colour)
          << ' ' << Wrapped(Printable(where.empty() ? finding.message : where), "    ") << '\n';
      if (!where.empty()) out << "    " << Wrapped(Printable(finding.message), "    ") << '\n';
    }
  }
  out << '\n' << CheckSummary(report, colour) << '\n';
}

// Builds the document from the inside out, names into positions into sections, and prints it once
// at the end. Unlike PrintCheck it keeps each name whether or not it exists, gives paths in full,
// and leaves the findings in the report's order with both levels mixed.
void PrintCheckJson(const CheckReport& report, const SimulatorFolder& found, std::ostream& out) {
  Json sections = Json::array();
  for (const SectionReport& section : report.sections) {
    Json positions = Json::array();
    for (const PositionReport& position : section.positions) {
      Json names = Json::array();
      for (const NameReport& name : position.names) {
        // Size is given for files alone. A folder and a missing name both have a null size, and
        // `kind` tells them apart: "folder" for the one, null for the other.
        const bool file = name.facts.exists && !name.facts.folder;
        names.push_back({
            {"role", RoleName(name.role)},
            {"name", JsonText(name.name)},
            {"exists", name.facts.exists},
            {"kind", name.facts.exists ? Json(name.facts.folder ? "folder" : "file") : Json()},
            {"size", file ? Json(name.facts.size) : Json()},
            {"modified", name.facts.exists ? Json(UtcTime(name.facts.modified)) : Json()},
        });
      }
      positions.push_back({
          {"position", position.position},
          {"key", PositionKey(position.position)},
          {"key_state", KeyStateCode(position.keyState)},
          {"path", JsonText(position.path)},
          {"length", position.length},
          {"acted_on", position.actedOn},
          {"verdict", TextOf(position.verdict).code},
          {"needs_attention", position.needsAttention},
          {"names", names},
      });
    }
    sections.push_back({
        {"section", section.pass->section},
        {"pass", WordsOf(*section.pass).word},
        {"positions", positions},
    });
  }
  Json findings = Json::array();
  // Places are written as section and position, not as the sentence Where makes, so a reader need
  // not take text apart. A line of 0 means that the finding belongs to no line, and becomes null.
  for (const Finding& finding : report.findings) {
    Json places = Json::array();
    for (const Place& place : finding.places) {
      places.push_back({{"section", place.pass->section}, {"position", place.position}});
    }
    findings.push_back({
        {"level", finding.level == Level::kWarning ? "warning" : "note"},
        {"code", TextOf(finding.code).code},
        {"places", places},
        {"line", finding.line != 0 ? Json(finding.line) : Json()},
        {"message", JsonText(finding.message)},
    });
  }
  // An empty key or recorded folder is written as null. `status` is 1 as soon as there is one
  // warning; notes alone leave it at 0.
  PrintJson(
      Json{
          {"command", "check"},
          {"folder", JsonNative(report.folder)},
          {"folder_source",
           {{"from", OriginCode(found.origin)},
            {"key", found.key.empty() ? Json() : Json(found.key)},
            {"recorded", found.recorded.empty() ? Json() : JsonText(found.recorded)}}},
          {"configuration", {{"file", static_cast<const char*>(kConfigFileName)}, {"found", report.configFound}}},
          {"sections", sections},
          {"findings", findings},
          {"warnings", report.Count(Level::kWarning)},
          {"notes", report.Count(Level::kNote)},
          {"status", report.Count(Level::kWarning) == 0 ? 0 : 1},
      },
      out);
}

// Shows a plan or a run from the same report in three parts: the renames by position, the layout
// they lead to by group, and a sentence that counts the outcomes.
void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour) {
  const Pass& record = *report.pass;
  const std::string pass = WordsOf(record).word;
  // report.only is 0 for the whole pass, or the one position it was limited to. For position 3 of
  // a start that ran, the heading begins "Ran DynamicScenery3 of the start now"; for a whole plan,
  // "Plan of the next start".
  const std::string scope = report.only == 0 ? "" : std::string(PositionKey(report.only)) + " of ";
  out << Paint((report.ran ? "Ran " + scope + "the " + pass + " now" : "Plan of " + scope + "the next " + pass) +
                   ": [" + record.section + "] of " + kConfigFileName,
               Colour::kHeading, colour)
      << '\n'
      << "Simulator folder: " << PrintableNative(folder) << '\n'
      << Wrapped("At each " + pass + ", " + WordsOf(record).description + "." +
                     (report.ran ? "" : " Nothing is changed on disk."),
                 "")
      << "\n\nRenames:\n";

  // A row for each position, and under it a row for each of its renames; positions with nothing
  // under any of their names, the ordinary case of a key not set, in one row.
  Table renames;
  for (size_t i = 0; i < report.positions.size(); ++i) {
    const ModelledPosition& position = report.positions[i];
    if (!position.actedOn) {
      renames.Add({{PositionKey(position.position)}, {Shortened(position.path, position.path.size())}});
      // kLongestPath is the longest path still acted on, so the first length passed over is one
      // more: a limit of 198 reads as "199 bytes or longer".
      renames.Add({{"passed over: the path is " + std::to_string(kLongestPath + 1) + " bytes or longer", Colour::kWarning}},
                  1);
      continue;
    }
    if (NothingToMove(report, position)) {
      std::vector<unsigned> same{position.position};
      // Merges only neighbours with the same path that also found nothing. The ++i inside moves
      // the outer loop past each merged position, so none gets a second row, and the bound is
      // tested before the next element is read.
      while (i + 1 < report.positions.size() && report.positions[i + 1].path == position.path &&
             NothingToMove(report, report.positions[i + 1])) {
        same.push_back(report.positions[++i].position);
      }
      renames.Add({{GroupKeys(same)}, Table::Name(ShownName(position.path) + ": nothing under any of its names", Colour::kFaint)});
      continue;
    }
    renames.Add({{PositionKey(position.position)}, Table::Name(ShownName(position.path))});
    unsigned step = 0;
    // The report holds the renames of all positions in one list, so each position picks out its
    // own. `step` counts only those, and starts again at 1 for the next position.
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
  // Works by group and not by position: positions that name the same group share its files, and so
  // share one block headed by all their keys.
  for (const Group& group : GroupsActedOn(record, report.positions)) {
    bool anyExists = false;
    for (const auto& [role, name] : group.names) anyExists = anyExists || report.after.Exists(name);
    if (!anyExists) {
      layout.Add({{GroupKeys(group.positions)}, Table::Name(ShownName(group.path) + ": nothing under any of its names", Colour::kFaint)});
      continue;
    }
    layout.Add({{GroupKeys(group.positions)}, Table::Name(ShownName(group.path))});
    for (const auto& [role, name] : group.names) {
      // The label is the name the file came from, null where nothing stands under the name. If
      // a.bgl now holds the file labelled b.bgl, the row says "the file from b.bgl"; a file that
      // carries its own name counts as the same one as before.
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
  // Indexing the map adds an entry of 0 where no rename was made, so the number is right in that
  // case too.
  std::string summary = std::to_string(counts[RenameOutcome::kRenamed]) + " of " +
                        Plural(static_cast<unsigned>(report.renames.size()), "rename", "renames") +
                        (report.ran ? " made." : " will succeed.");
  // Takes the successes out, so that counts.size() below is the number of different ways in which
  // renames were not made. With nothing left, the loop does not run and the summary ends here.
  counts.erase(RenameOutcome::kRenamed);
  size_t said = 0;
  for (const auto& [outcome, count] : counts) {
    const bool last = ++said == counts.size();
    // One kind gives " The other 12 ...". Two give " Of the others, ... and ...", and three put a
    // comma between the first two. The sentence closes with the full stop added after the last
    // kind.
    summary += said == 1 ? (last ? " The other " : " Of the others, ") : last ? " and " : ", ";
    summary += (count == 1 ? "one" : std::to_string(count)) + " " + NotMade(outcome, count, report.ran) + (last ? "." : "");
  }
  out << '\n' << Wrapped(summary, "") << '\n';
}

// Writes nothing when no group is unfinished. `finish` says how the reader can complete a group:
// with the window's button, or with a command typed on the console.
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
    std::string text;
    for (const ModelledRename& rename : group.refused) {
      // The full stop after the refusal is added here, so a refusal text that brought its own
      // would show two.
      text += "The system refused to rename " + ShortName(rename.from, group.path) + " to " +
              ShortName(rename.to, group.path) + ": " + rename.refusal + ". ";
    }
    const std::string active = ShortName(group.path, group.path);
    // Where the report does not say under which name the active file stands, this sentence is left
    // out; PrintPassJson writes null in the same case.
    if (!group.activeFileUnder.empty()) {
      text += SameName(group.activeFileUnder, group.path)
                  ? "The file from " + active + " still stands under " + active + ". "
                  : "The file from " + active + " now stands under " + ShortName(group.activeFileUnder, group.path) + ". ";
    }
    // For the simulator's own files another run cannot help, so the advice is to remove the entry,
    // and neither the button nor the command is offered.
    if (group.ownFiles) {
      text += "These names are the simulator's own files, which must stay where they are, so no run finishes "
              "this group. " + Advice().removeEntry(*report.pass, group.position);
    } else {
      text += "Once nothing holds the file any more (close the program that has it open: an editor, a scenery "
              "tool), ";
      text += finish == FinishWith::kButton ? "press Finish this group: it makes this group's renames alone, as the " +
                                                  word + " makes them."
                                            : "finish this group alone with:";
    }
    out << "    " << Wrapped(Printable(text), "    ") << '\n';
    // The command is printed outside Wrapped, so that it is not broken across lines. The condition
    // has to agree with the choice of text above: "finish this group alone with:" ends in a colon
    // and needs the command after it.
    if (finish == FinishWith::kCommand && !group.ownFiles) {
      out << "      korvanel run " << word << " --position " << group.position << '\n';
    }
  }
}

// Gives the same report as PrintPass, but merges no positions and lists each rename in full. The
// layout under `after` is by group, with the numbers of all the positions that share it.
void PrintPassJson(const PassReport& report, const std::string& folder, std::ostream& out) {
  const Pass& pass = *report.pass;
  Json positions = Json::array();
  for (const ModelledPosition& position : report.positions) {
    positions.push_back({
        {"position", position.position},
        {"key", PositionKey(position.position)},
        {"path", JsonText(position.path)},
        {"acted_on", position.actedOn},
    });
  }
  Json renames = Json::array();
  unsigned step = 0;
  unsigned position = 0;
  for (size_t i = 0; i < report.renames.size(); ++i) {
    const ModelledRename& rename = report.renames[i];
    // Numbers the renames within a position: positions 1, 1, 2 get steps 1, 2, 1. This relies on
    // the report keeping the renames of a position together; if they were mixed, the count would
    // start again in the middle.
    step = rename.position == position ? step + 1 : 1;
    position = rename.position;
    const bool renamed = rename.outcome == RenameOutcome::kRenamed;
    renames.push_back({
        {"position", rename.position},
        {"step", step},
        {"from_role", RoleName(rename.step.from)},
        {"to_role", RoleName(rename.step.to)},
        {"from", JsonText(rename.from)},
        {"to", JsonText(rename.to)},
        {"outcome", OutcomeCode(rename.outcome)},
        {"succeeded", renamed},
        {"reason", renamed ? Json() : JsonText(Reason(rename.outcome, rename.refusal))},
    });
  }
  Json after = Json::array();
  for (const Group& group : GroupsActedOn(pass, report.positions)) {
    Json names = Json::array();
    for (const auto& [role, name] : group.names) {
      // A null label means that nothing stands under the name after the pass, so `exists` is false
      // and `from` is null.
      const std::string* label = report.after.Find(name);
      const bool exists = label != nullptr;
      names.push_back({
          {"role", RoleName(role)},
          {"name", JsonText(name)},
          {"exists", exists},
          {"from", exists ? JsonText(*label) : Json()},
      });
    }
    after.push_back({{"positions", group.positions}, {"path", JsonText(group.path)}, {"names", names}});
  }
  Json unfinished = Json::array();
  for (const UnfinishedGroup& group : report.Unfinished()) {
    unfinished.push_back({
        {"position", group.position},
        {"key", PositionKey(group.position)},
        {"path", JsonText(group.path)},
        {"active_file_under", group.activeFileUnder.empty() ? Json() : JsonText(group.activeFileUnder)},
    });
  }
  // `position` is null when the whole pass was taken. `status` comes from the report itself and is
  // not worked out here, unlike the one PrintCheckJson writes.
  PrintJson(
      Json{
          {"command", report.ran ? "run" : "plan"},
          {"pass", WordsOf(pass).word},
          {"section", pass.section},
          {"folder", JsonNative(folder)},
          {"position", report.only == 0 ? Json() : Json(report.only)},
          {"positions", positions},
          {"renames", renames},
          {"after", after},
          {"unfinished", unfinished},
          {"status", report.Status()},
      },
      out);
}
