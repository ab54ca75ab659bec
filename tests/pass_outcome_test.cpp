// Every row of the outcome tables is checked on real files, and through the model that runs the
// same step tables, so the tables, the model and the disk must all agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "name_model.h"
#include "outcome_tables.h"
#include "routines.h"
#include "sandbox.h"

namespace {

const std::string kPath = "scenery.bgl";

std::string NameOf(Role name) { return VariantNameOf(kPath, name); }

// The layout as a row string, from the names of `columns`; extra names mean something else moved.
template <class Lookup>
std::string Layout(const std::vector<Role>& columns, Lookup contentsOf) {
  std::string layout;
  for (Role name : columns) layout += contentsOf(NameOf(name));
  return layout;
}

TEST(PassOutcome, EveryRowOnDiskAndInTheModel) {
  for (const OutcomeTable& table : OutcomeTables()) {
    for (const OutcomeRow& row : table.rows) {
      SCOPED_TRACE(std::string(table.pass.section) + " " + row.before + " -> " + row.after);
      Sandbox sandbox;
      sandbox.WriteConfig(std::string("[") + table.pass.section + "]\r\nDynamicScenery1=" + kPath + "\r\n");
      NameModel model;
      for (size_t i = 0; i < table.columns.size(); ++i) {
        if (row.before[i] == '-') continue;
        sandbox.Write(NameOf(table.columns[i]), std::string(1, row.before[i]));
        model.Set(NameOf(table.columns[i]), std::string(1, row.before[i]));
      }

      table.pass.routine();
      const auto files = sandbox.Files();
      EXPECT_EQ(Layout(table.columns, [&](const std::string& n) { return files.count(n) ? files.at(n) : "-"; }),
                row.after);
      // Nothing appears under any other name.
      EXPECT_EQ(files.size(), static_cast<size_t>(std::count_if(row.after, row.after + table.columns.size(),
                                                                [](char c) { return c != '-'; })));

      ModelSteps(table.pass, kPath, model);
      EXPECT_EQ(Layout(table.columns,
                       [&](const std::string& n) { return model.Exists(n) ? *model.Find(n) : "-"; }),
                row.after);
    }
  }
}

// Runs that repeat the pass show a group's files in turn under the active name.
TEST(PassOutcome, RepeatedRunsCycleThroughTheVariants) {
  struct Case {
    const char* section;
    void (*pass)();
    std::vector<std::string> present;  // contents under the active and variant names at the start
    const char* activeRunByRun;        // what stands under the active name after each run
  };
  const Case cases[] = {
      {"PathSwap2", [] { PathSwap2Pass(); }, {"a", "b"}, "baba"},
      {"PathSwap2", [] { PathSwap2Pass(); }, {"a", ""}, "-a-a"},
      {"PathSwap3", [] { PathSwap3Pass(); }, {"a", "b", "c"}, "cbacba"},
      {"PathSwap3", [] { PathSwap3Pass(); }, {"a", "", ""}, "--a--a"},
      {"PathSwap3", [] { PathSwap3Pass(); }, {"a", "", "c"}, "c-ac-a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.activeRunByRun);
    Sandbox sandbox;
    sandbox.WriteConfig(std::string("[") + c.section + "]\nDynamicScenery2=g\n");
    const char* names[] = {"g", "g2", "g3"};
    for (size_t i = 0; i < c.present.size(); ++i) {
      if (!c.present[i].empty()) sandbox.Write(names[i], c.present[i]);
    }
    std::string seen;
    for (size_t run = 0; c.activeRunByRun[run] != '\0'; ++run) {
      c.pass();
      const auto files = sandbox.Files();
      seen += files.count("g") ? files.at("g") : "-";
      EXPECT_EQ(files.count("gx"), 0u);
    }
    EXPECT_EQ(seen, c.activeRunByRun);
  }
}

// A path that ends in a separator names a folder whose variants lie inside it ("area\" and
// "area\2"): its renames would move it into itself or onto itself, so on disk and in the model a
// start leaves everything as it was.
TEST(PassOutcome, AFolderThatHoldsItsOwnVariantsStays) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=area\\\r\n");
  sandbox.Write("area/2", "second");
  const auto before = sandbox.Files();
  NameModel model;
  model.Set("area", "folder");
  model.Set("area\\2", "second");
  const NameModel unchanged = model;
  kStartPass.routine();
  EXPECT_EQ(sandbox.Files(), before);
  ModelSteps(kStartPass, "area\\", model);
  EXPECT_TRUE(model == unchanged);
}

}  // namespace
