// Passes cut off in the middle, by a real process that dies inside a rename, and then run to the end
// by a fresh process. For every layout of a group and every rename of its position a pass can be cut
// after, no file may be lost or doubled, and the pass that finishes must leave exactly what the
// outcome tables give for the layout that the cut left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/companion/words/pass_words.h"
#include "lib/model/name_model.h"
#include "tests/interrupted/cut.h"
#include "tests/outcome_tables.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

const std::string kPath = "group.bgl";

enum class Ending { kRanToTheEnd, kCut, kOther };

// Runs cut_pass in the current folder, and tells how its process ended.
Ending RunPassProcess(const Pass& pass, unsigned cutAfter) {
  const ProgramResult result =
      RunProgram(ProgramBeside("cut_pass"), {"--pass", WordsOf(pass).word, "--cut-after", std::to_string(cutAfter)});
  if (result.status == 0) return Ending::kRanToTheEnd;
  if (DiedAtACut(result)) return Ending::kCut;
  ADD_FAILURE() << "cut_pass --pass " << WordsOf(pass).word << " --cut-after " << cutAfter << " ended with status "
                << result.status << ": " << result.err;
  return Ending::kOther;
}

void LayOut(const Sandbox& sandbox, const Layout& layout) {
  for (const auto& [name, contents] : FilesOf(layout, kPath)) sandbox.Write(name, contents);
}

// The group's layout on disk; any file under another name is a failure.
Layout OnDisk(const Sandbox& sandbox) {
  const auto files = sandbox.Files();
  const Layout layout = LayoutIn(files, kPath);
  const auto group = FilesOf(layout, kPath);
  for (const auto& [name, contents] : files) {
    if (group.count(name) == 0) ADD_FAILURE() << "a file appeared as " << name << ": " << contents;
  }
  return layout;
}

// The files of a layout, in order: the same files must be there at the start, after the cut and at
// the end.
std::string Contents(const Layout& layout) {
  std::string contents;
  for (char c : layout) {
    if (c != '-') contents += c;
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

const OutcomeTable& TableOf(const Pass& pass) {
  for (const OutcomeTable& table : OutcomeTables()) {
    if (&table.pass == &pass) return table;
  }
  throw std::logic_error("no outcome table for this pass");
}

// What one uncut run of the table's pass makes of `before`, looked up in the table: the row whose
// present names are those of `before`. In a row, the letter of each column before the pass is that
// column's own ('a' for the first, and so on), and a letter after it names the column the file came
// from; names that are not columns of the table stay as they are.
bool TableOutcome(const OutcomeTable& table, const Layout& before, Layout& after) {
  for (const OutcomeRow& row : table.rows) {
    bool same = true;
    for (size_t i = 0; i < table.columns.size(); ++i) {
      EXPECT_TRUE(row.before[i] == '-' || row.before[i] == 'a' + static_cast<char>(i)) << row.before;
      same = same && (row.before[i] == '-') == (before[table.columns[i]] == '-');
    }
    if (!same) continue;
    after = before;
    for (size_t i = 0; i < table.columns.size(); ++i) {
      const char from = row.after[i];
      after[table.columns[i]] = from == '-' ? '-' : before[table.columns[static_cast<size_t>(from - 'a')]];
    }
    return true;
  }
  return false;
}

// What the first `count` renames of a position make of `before`, through the model of the disk.
Layout FirstRenames(const Pass& pass, const Layout& before, unsigned count) {
  NameModel model;
  for (const auto& [name, contents] : FilesOf(before, kPath)) model.Set(name, contents);
  ModelSteps(pass, kPath, model, count);
  return LayoutFound(kPath, [&](const std::string& name) { return model.Find(name); });
}

// Cuts `cutPass` after each rename of its position 1 in turn, starting from each layout of
// `starts`, and finishes it with `finishPass`. The group is listed at position 1 of both sections;
// the other positions read the default path, whose names do not exist here.
void CutAndFinish(const Pass& cutPass, const Pass& finishPass, const OutcomeTable& starts) {
  const OutcomeTable& finishTable = TableOf(finishPass);
  // Each name of a group is renamed away once in a position, so a position makes as many renames as
  // its table has names.
  const unsigned renamesPerPosition = static_cast<unsigned>(TableOf(cutPass).columns.size());
  unsigned cases = 0;
  for (const OutcomeRow& row : starts.rows) {
    const Layout start = LayoutOf(starts, row.before);
    for (unsigned cut = 1; cut <= renamesPerPosition; ++cut) {
      SCOPED_TRACE(std::string(cutPass.section) + " cut after rename " + std::to_string(cut) + ", then " +
                   finishPass.section + ", starting from " + start + " (active, second, third, holding)");
      Sandbox sandbox;
      sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=" + kPath + "\r\n[PathSwap3]\r\nDynamicScenery1=" + kPath +
                          "\r\n");
      LayOut(sandbox, start);

      ASSERT_EQ(RunPassProcess(cutPass, cut), Ending::kCut);
      const Layout cutOff = OnDisk(sandbox);
      // The process died right after rename `cut`, not before it and not later.
      EXPECT_EQ(cutOff, FirstRenames(cutPass, start, cut));
      EXPECT_EQ(Contents(cutOff), Contents(start)) << "after the cut: " << cutOff;

      ASSERT_EQ(RunPassProcess(finishPass, 0), Ending::kRanToTheEnd);
      const Layout finished = OnDisk(sandbox);
      Layout expected;
      ASSERT_TRUE(TableOutcome(finishTable, cutOff, expected)) << "no row of the table for " << cutOff;
      EXPECT_EQ(finished, expected) << "after the cut: " << cutOff;
      EXPECT_EQ(Contents(finished), Contents(start)) << "at the end: " << finished;
      ++cases;
    }
  }
  std::printf("%u interrupted passes: %s cut after each of its %u renames, from each of %zu layouts, finished by %s\n",
              cases, cutPass.section, renamesPerPosition, starts.rows.size(), finishPass.section);
}

TEST(InterruptedPass, StartFinishedByStart) { CutAndFinish(kStartPass, kStartPass, TableOf(kStartPass)); }

TEST(InterruptedPass, StopFinishedByStop) { CutAndFinish(kStopPass, kStopPass, TableOf(kStopPass)); }

// A path listed in both sections shares its holding name between the passes. The stop pass's
// layouts are every combination of the four names, the third variant included, which the start
// pass leaves alone.
TEST(InterruptedPass, StartFinishedByStop) { CutAndFinish(kStartPass, kStopPass, TableOf(kStopPass)); }

TEST(InterruptedPass, StopFinishedByStart) { CutAndFinish(kStopPass, kStartPass, TableOf(kStopPass)); }

}  // namespace
