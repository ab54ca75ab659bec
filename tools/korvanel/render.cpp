/*
 * Lays out two kinds of report, a check of the configuration and a pass planned or run, as aligned
 * tables for people or as one JSON document for scripts. The reports arrive finished and const:
 * the printers gather rows or JSON arrays from them and write the result to the stream. Small
 * helpers turn outcomes, key states, names and places into words, the codes for JSON kept apart
 * from the phrases in the tables. For a pass, the renames come first and the layout second, read
 * from the report's name model, whose labels tell which name each file had before.
 */
#include "render.h"

#include <string>
#include <vector>

#include "groups.h"
#include "output.h"
#include "pass_words.h"
#include "variant_list.h"

namespace {

// The value of "key_state" in the JSON, so scripts depend on these spellings. The switch has no
// default, which lets a compiler warn when a new state is not handled; the empty string after it
// is for a value that is none of them.
const char* KeyStateCode(KeyState state) {
  switch (state) {
    case KeyState::kSet: return "set";
    case KeyState::kEmpty: return "empty";
    case KeyState::kMissing: return "missing";
  }
  return "";
}

// Codes for the "outcome" field, separate from the phrases of Reason, so that rewording a table
// leaves scripts alone. A new outcome needs a case here, in Reason and in OutcomeColour.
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
  // PrintPass asks for a reason before it looks at the result, so a rename that succeeded must be
  // accepted too; it gives the empty string.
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

// A missing source is drawn faint and a refusal by the system as bad; the outcomes that break out
// of the switch share the warning colour.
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
  // The empty name must be dealt with first, since front() and back() are undefined on an empty
  // string.
  if (name.empty()) return "(empty)";
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(name.front()) || blank(name.back()) ? "\"" + name + "\"" : name;
}

// A path too long for the module, shortened for a table cell: its start and its length.
std::string Shortened(const std::string& path, std::uint64_t length) {
  // The length is a parameter of its own because PrintCheck passes the one recorded in the report,
  // not the size of the text it has. With 300 it gives up to 40 bytes of the path and then "...
  // (300 bytes)".
  return path.substr(0, 40) + "... (" + std::to_string(length) + " bytes)";
}

// `text` broken into lines of at most `width` columns where it has blanks outside double quotes
// (a quoted name stays whole), each line after the first starting with `indent`.
std::string Wrapped(const std::string& text, size_t width, const std::string& indent) {
  // Starts with one empty word, so that back() is valid from the first character. Two blanks in a
  // row make an empty word between them, which keeps both blanks when the line is joined again.
  std::vector<std::string> words(1);
  bool quoted = false;
  for (char c : text) {
    if (c == ' ' && !quoted) {
      words.emplace_back();
      continue;
    }
    // Flips at a double quote and stays as it is at any other character. The quote itself is kept
    // in the word; after one that is never closed, the rest of the text is a single word.
    quoted = quoted != (c == '"');
    words.back() += c;
  }
  std::string wrapped;
  size_t column = 0;
  for (const std::string& word : words) {
    // The 1 is the blank before the word: at width 96 and column 90, a word of 5 still fits (90 +
    // 1 + 5 = 96) and one of 6 starts a new line. A word longer than the width is not cut but
    // overruns its line, and column > 0 keeps a break from being put before the first word. The
    // indent is not counted in column.
    if (column > 0 && column + 1 + word.size() > width) {
      wrapped += '\n' + indent;
      column = 0;
    } else if (column > 0) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
  }
  return wrapped;
}


}  // namespace

std::string Where(const Finding& finding) {
  // A line number takes precedence over places. With neither, the result is empty, which
  // PrintCheck takes as the sign to put the message beside the mark.
  if (finding.line != 0) return "Line " + std::to_string(finding.line);
  std::string where;
  const Pass* section = nullptr;
  for (size_t i = 0; i < finding.places.size(); ++i) {
    const Place& place = finding.places[i];
    // Sections are told apart by the address of their Pass, and the section's name is written when
    // it changes. Places of one section must therefore stand together, or its name is repeated.
    // Three places in one section read "[S] a, b and c", and a following one in another section
    // adds ", [T] d".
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

// Zero takes the plural, as in "0 renames"; the caller supplies both forms.
std::string Plural(unsigned count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Describes what stands under the active name: where it came from, its size or "folder", and its
// local time. The origin is given as a role when its name is one of the group's, else as the name
// itself; if several roles share that name, the last one in the group is used.
std::string ShownActiveFile(const ActiveFile& file) {
  if (!file.exists) return "nothing";
  std::string who = ShownName(file.from);
  for (const auto& [role, name] : file.group.names) {
    if (SameName(name, file.from)) who = RoleName(role);
  }
  return who + ": " + (file.facts.folder ? "folder" : std::to_string(file.facts.size) + (file.facts.size == 1 ? " byte" : " bytes")) +
         ", " + LocalTime(file.facts.modified);
}

// The closing line of PrintCheck. Two warnings and one note give "2 warnings, 1 note."; notes
// alone give "Nothing needs attention, 3 notes.", since notes do not count as needing attention.
// Colour covers the first part alone.
std::string CheckSummary(const CheckReport& report, bool colour) {
  const unsigned warnings = report.Count(Level::kWarning);
  const unsigned notes = report.Count(Level::kNote);
  return (warnings == 0 ? Paint("Nothing needs attention", Colour::kGood, colour)
                        : Paint(Plural(warnings, "warning", "warnings"), Colour::kWarning, colour)) +
         (notes == 0 ? "" : ", " + Plural(notes, "note", "notes")) + ".";
}

void PrintCheck(const CheckReport& report, const SimulatorFolder& found, std::ostream& out, bool colour) {
  // A missing file and a folder under the file's name are tested before configFound, so that
  // "cannot be read" is left for the other failures.
  out << "Simulator folder: " << PrintableNative(report.folder) << " (" << OriginWords(found) << ")\n"
      << "Configuration:    " << kConfigFileName
      << (report.configState == FileState::kMissing  ? " (not found)"
          : report.configState == FileState::kFolder ? " (a folder, not a file)"
          : !report.configFound                      ? " (cannot be read)"
                                                     : "")
      << '\n';
  for (const SectionReport& section : report.sections) {
    out << '\n'
        << Paint(std::string("[") + section.pass->section + "]", Colour::kHeading, colour) << ", read at each "
        << WordsOf(*section.pass).word << ": " << WordsOf(*section.pass).description << '\n';
    // Each section has its own table, so column widths are worked out section by section.
    Table table;
    table.Add({{"Key"}, {"Verdict"}, {"Role"}, {"Name"}, {"Size", Colour::kPlain, true}, {"Modified"}});
    for (const PositionReport& position : section.positions) {
      // The need for attention outranks the verdict: even a position whose verdict is kOk is
      // coloured as a warning when it is set.
      const Colour verdictColour = position.needsAttention              ? Colour::kWarning
                                   : position.verdict == Verdict::kOk ? Colour::kGood
                                                                           : Colour::kFaint;
      Table::Cell key{PositionKey(position.position)};
      Table::Cell verdict{TextOf(position.verdict).words, verdictColour};
      // Has to be known before any row is added, because it decides between one summary row and a
      // row for each name.
      bool anyExists = false;
      for (const NameReport& name : position.names) anyExists = anyExists || name.facts.exists;
      // A path the pass does not act on gets one row, with the shortened path in the Name column
      // and no names. This row has four cells against six in the heading, so Table must accept
      // rows of unequal length.
      if (!position.actedOn) {
        table.Add({key, verdict, {""}, {Shortened(position.path, position.length)}});
        continue;
      }
      // A key that is missing or empty, with none of its names on disk, is told in one faint row
      // that says what the key reads as.
      if (position.keyState != KeyState::kSet && !anyExists) {
        const std::string reads = position.keyState == KeyState::kMissing
                                      ? "reads as \"" + std::string(kDefaultPath) + "\""
                                      : "reads as the empty path";
        table.Add({key, verdict, {""}, {reads + ": none of its names exists", Colour::kFaint}});
        continue;
      }
      for (const NameReport& name : position.names) {
        // Only the names that exist, for a key that is not set: those are the ones that matter.
        if (position.keyState != KeyState::kSet && !name.facts.exists) continue;
        const std::string size = !name.facts.exists ? "-" : name.facts.folder ? "folder" : std::to_string(name.facts.size);
        table.Add({key, verdict, {RoleName(name.role)}, {ShownName(name.name)},
                   {size, Colour::kPlain, true}, {name.facts.exists ? LocalTime(name.facts.modified) : ""}});
        // The row just added holds its own copies, so clearing these cells affects the later rows
        // alone: key and verdict show once, on the first row of the position.
        key.text.clear();
        verdict.text.clear();
      }
    }
    table.Print(out, "  ", colour);
  }
  // Goes through the findings once for each level, so warnings come before notes while the
  // report's order is kept within each. A level without findings prints no heading.
  for (Level level : {Level::kWarning, Level::kNote}) {
    const unsigned count = report.Count(level);
    if (count == 0) continue;
    out << '\n'
        << Paint(level == Level::kWarning ? "Needs attention:" : "Notes:", Colour::kHeading, colour) << '\n';
    for (const Finding& finding : report.findings) {
      if (finding.level != level) continue;
      const std::string where = Where(finding);
      // Printable must run before Wrapped: it shows control characters as \xNN, and would do the
      // same to the line breaks that Wrapped puts in.
      out << "  " << Paint(level == Level::kWarning ? "!" : "-", level == Level::kWarning ? Colour::kWarning : Colour::kFaint, colour)
          << ' ' << (where.empty() ? Wrapped(Printable(finding.message), 96, "    ") : Printable(where)) << '\n';
      if (!where.empty()) out << "    " << Wrapped(Printable(finding.message), 96, "    ") << '\n';
    }
  }
  out << '\n' << CheckSummary(report, colour) << '\n';
}

void PrintCheckJson(const CheckReport& report, const SimulatorFolder& found, std::ostream& out) {
  Json sections = Json::array();
  for (const SectionReport& section : report.sections) {
    Json positions = Json::array();
    for (const PositionReport& position : section.positions) {
      Json names = Json::array();
      for (const NameReport& name : position.names) {
        // Size is given for files alone; a folder has a kind and a time but a null size, and a
        // name that does not exist has null for all three.
        const bool file = name.facts.exists && !name.facts.folder;
        // nlohmann makes an object of a braced list when each element is a pair that begins with a
        // string. Json() is null, and the value beside it is wrapped in Json because both branches
        // of a conditional need one type.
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
  for (const Finding& finding : report.findings) {
    Json places = Json::array();
    for (const Place& place : finding.places) {
      places.push_back({{"section", place.pass->section}, {"position", place.position}});
    }
    // A finding that belongs to no line of the file has a null line, not 0.
    findings.push_back({
        {"level", finding.level == Level::kWarning ? "warning" : "note"},
        {"code", TextOf(finding.code).code},
        {"places", places},
        {"line", finding.line != 0 ? Json(finding.line) : Json()},
        {"message", JsonText(finding.message)},
    });
  }
  // Written in one call once all parts are gathered, so the stream receives a single document.
  // Status is 1 when there is at least one warning; notes leave it 0.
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

void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour) {
  const Pass& record = *report.pass;
  const std::string pass = WordsOf(record).word;
  out << Paint((report.ran ? "Ran the " + pass + " now" : "Plan of the next " + pass) + ": [" + record.section +
                   "] of " + kConfigFileName,
               Colour::kHeading, colour)
      << '\n'
      << "Simulator folder: " << PrintableNative(folder) << '\n'
      << "At each " << pass << ", " << WordsOf(record).description << "."
      << (report.ran ? "" : " Nothing is changed on disk.") << "\n\n";

  Table renames;
  renames.Add({{"Key"}, {"Step"}, {"From"}, {"To"}, {report.ran ? "Result" : "Outcome"}});
  // Counts successes over all positions, for the last line; under a plan it counts those the model
  // foresees.
  unsigned made = 0;
  for (const ModelledPosition& position : report.positions) {
    if (!position.actedOn) {
      renames.Add({{PositionKey(position.position)}, {""}, {Shortened(position.path, position.path.size())},
                   {""}, {"passed over: the path is " + std::to_string(kLongestPath + 1) + " bytes or longer",
                    Colour::kWarning}});
      continue;
    }
    std::string key = PositionKey(position.position);
    unsigned step = 0;
    // Picks this position's renames out of the whole list, which keeps them in order and numbers
    // the steps from 1 for each position. An acted-on position without renames adds no row.
    for (size_t i = 0; i < report.renames.size(); ++i) {
      const ModelledRename& rename = report.renames[i];
      if (rename.position != position.position) continue;
      const bool renamed = rename.outcome == RenameOutcome::kRenamed;
      made += renamed;
      const std::string reason = Reason(rename.outcome, rename.refusal);
      const std::string outcome = report.ran ? (renamed ? "renamed" : "failed: " + reason)
                                             : (renamed ? "will succeed" : "will fail: " + reason);
      renames.Add({{key}, {std::to_string(++step), Colour::kPlain, true}, {ShownName(rename.from)},
                   {ShownName(rename.to)}, {outcome, OutcomeColour(rename.outcome)}});
      key.clear();
    }
  }
  renames.Print(out, "  ", colour);

  out << '\n' << (report.ran ? "Layout now:" : "Layout after the " + pass + ":") << '\n';
  Table layout;
  layout.Add({{"Key"}, {"Name"}, {"Holds"}});
  // Positions that name the same path share one group, so their files are listed once. The first
  // position gives its whole key and the others add just their numbers.
  for (const Group& group : GroupsActedOn(record, report.positions)) {
    // "DynamicScenery3, 4, 5" for a path that several positions name.
    std::string keys;
    for (unsigned position : group.positions) {
      keys += keys.empty() ? PositionKey(position) : ", " + std::to_string(position);
    }
    bool anyExists = false;
    std::string allNames;
    for (const auto& [role, name] : group.names) {
      anyExists = anyExists || report.after.Exists(name);
      allNames += (allNames.empty() ? "" : ", ") + ShownName(name);
    }
    // A group with nothing under any of its names takes one faint row listing them all, instead of
    // a row for each.
    if (!anyExists) {
      layout.Add({{keys}, {allNames, Colour::kFaint}, {"nothing", Colour::kFaint}});
      continue;
    }
    for (const auto& [role, name] : group.names) {
      const std::string* label = report.after.Find(name);
      // A label is the name a file had before the pass. If the name B now holds a file labelled A,
      // the row reads "the file from A"; if the label is the name itself, the file has not moved.
      // The null test must come first, as the other branches read the label.
      const std::string holds = label == nullptr          ? "nothing"
                                : SameName(*label, name) ? "the same file as before"
                                                         : "the file from " + *label;
      layout.Add({{keys}, {ShownName(name)}, {holds}});
      keys.clear();
    }
  }
  layout.Print(out, "  ", colour);
  // Three successes among four renames read "3 renames of 4 made." after a run and "3 renames of 4
  // will succeed." for a plan.
  out << '\n'
      << Plural(made, "rename", "renames") << " of " << report.renames.size()
      << (report.ran ? " made." : " will succeed.") << '\n';
}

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
    // Numbers steps by comparing with the rename before, so positions 3, 3, 5 give steps 1, 2, 1.
    // This relies on the renames of a position being next to each other in the report, as they are
    // when recorded in the order of the pass's loop.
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
  // Unlike the table, this lists every name of a group even when none exists, each with "exists"
  // false and a null "from". "from" is the name the file had before the pass.
  Json after = Json::array();
  for (const Group& group : GroupsActedOn(pass, report.positions)) {
    Json names = Json::array();
    for (const auto& [role, name] : group.names) {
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
  // Status comes from the report and is 1 only when a rename was refused; a missing source or a
  // taken target leaves it 0, though "succeeded" is false for that rename.
  PrintJson(
      Json{
          {"command", report.ran ? "run" : "plan"},
          {"pass", WordsOf(pass).word},
          {"section", pass.section},
          {"folder", JsonNative(folder)},
          {"positions", positions},
          {"renames", renames},
          {"after", after},
          {"status", report.Status()},
      },
      out);
}
