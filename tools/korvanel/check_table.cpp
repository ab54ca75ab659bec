/*
 * Lays a finished check report out as text for a console, top to bottom: the folder and the state
 * of the configuration file, a table for each section, the findings by level, and the summary. The
 * report is read and not changed; what is said of files comes from the facts already gathered in
 * it. Text passes through Wrapped or the table on its way to the sink, so that long paths and
 * messages keep their indent. `colour` is handed on to what paints, and the layout chosen here
 * does not depend on it.
 */
#include "tools/korvanel/check_table.h"

#include <utility>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check_text.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "variants/variant_list.h"

void PrintCheck(const CheckReport& report, const SimulatorFolder& found, Sink& out, bool colour) {
  // The folder, and where it came from after it, or on a line of its own where both do not fit.
  const std::string folderShown = PrintableNative(report.folder);
  const std::string origin = "(" + OriginWords(found) + ")";
  const std::string label = "Simulator folder: ";
  // The 1 is the space between the two. The label has 18 characters, so a folder of 20 and an
  // origin of 30 need 18 + 20 + 1 + 30 = 69 columns.
  const bool originBeside = label.size() + folderShown.size() + 1 + origin.size() <= kLineWidth;
  // Continuation lines are indented by the label's 18 characters, which is also the width of
  // "Configuration:" with its padding, so both values start in the same column.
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
    // `when` already ends in its colon, so the 1 stands for the space before the description.
    const bool oneLine = bracketed.size() + when.size() + 1 + what.size() <= kLineWidth;
    out << '\n'
        << Paint(bracketed, Colour::kHeading, colour) << when << (oneLine ? " " : "\n  ")
        << Wrapped(what, oneLine ? "" : "  ") << '\n';
    // A row for each position: its key, its verdict and its path; under it a row for each name.
    Table table;
    // Names are looked through before any row is added, because the position's own row comes first
    // and has to say when no name row will follow it.
    for (const PositionReport& position : section.positions) {
      // A warning outranks the verdict: a position whose verdict is kOk but which a warning is
      // about gets the warning colour.
      const Colour verdictColour = position.needsAttention              ? Colour::kWarning
                                   : position.verdict == Verdict::kOk ? Colour::kGood
                                                                           : Colour::kFaint;
      const Table::Cell key{PositionKey(position.position)};
      const Table::Cell verdict{TextOf(position.verdict).words, verdictColour};
      bool anyExists = false;
      for (const NameReport& name : position.names) anyExists = anyExists || name.facts.exists;
      // A position passed over has no names to list, so its row holds the path, shortened with the
      // help of its full length in the file, and nothing follows under it.
      if (!position.actedOn) {
        table.Add({key, verdict, {ShortenedPath(position.path, position.length)}});
        continue;
      }
      // An unset key has no path of its own to show, so the row tells what the module reads in its
      // place: the default path for a missing key, the empty path for an empty one.
      if (position.keyState != KeyState::kSet) {
        const std::string reads = position.keyState == KeyState::kMissing
                                      ? "reads as \"" + std::string(kDefaultPath) + "\""
                                      : "reads as the empty path";
        table.Add({key, verdict, {anyExists ? reads : reads + ": none of its names exists", Colour::kFaint}});
      } else {
        table.Add({key, verdict, Table::Name(ShownName(position.path))});
      }
      for (const NameReport& name : position.names) {
        // Only the names that exist, for a key that is not set: those are the ones that matter.
        if (position.keyState != KeyState::kSet && !name.facts.exists) continue;
        // Existence is tested first, since the folder flag and the size say something only of a
        // name that exists.
        const std::string size = !name.facts.exists ? "-" : name.facts.folder ? "folder" : std::to_string(name.facts.size);
        // A file's label stands last, where the row has room for it.
        std::vector<Table::Cell> row;
        // Five is the most a row takes: role, name, size, time and label.
        row.reserve(5);
        row.push_back({RoleName(name.role)});
        row.push_back(Table::Name(ShortName(name.name, position.path)));
        row.push_back({size, Colour::kPlain, true});
        row.push_back({name.facts.exists ? LocalTime(name.facts.modified) : ""});
        if (name.label) row.push_back({Quoted(*name.label)});
        table.Add(std::move(row), 1);
      }
    }
    out << table.Text("  ", colour);
  }
  // Warnings come before notes, each in the report's own order, and a level without findings gets
  // no heading.
  for (Level level : {Level::kWarning, Level::kNote}) {
    const unsigned count = report.Count(level);
    if (count == 0) continue;
    out << '\n'
        << Paint(level == Level::kWarning ? "Needs attention:" : "Notes:", Colour::kHeading, colour) << '\n';
    for (const Finding& finding : report.findings) {
      if (finding.level != level) continue;
      const std::string where = FindingPlace(finding);
      // A finding with a place shows the place beside the mark and its message on the next line;
      // one without a place puts the message beside the mark, so that no bullet stands empty.
      out << "  " << Paint(level == Level::kWarning ? "!" : "-", level == Level::kWarning ? Colour::kWarning : Colour::kFaint, colour)
          << ' ' << Wrapped(Printable(where.empty() ? finding.message : where), "    ") << '\n';
      if (!where.empty()) out << "    " << Wrapped(Printable(finding.message), "    ") << '\n';
    }
  }
  out << '\n' << CheckSummary(report, colour) << '\n';
}
