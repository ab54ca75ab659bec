// Every row of the outcome tables is checked on real files, and through the model that runs the
// same step tables, so the tables, the model and the disk must all agree.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/model/name_model.h"
#include "platform/platform_api.h"
#include "tests/outcome_tables.h"
#include "tests/sandbox.h"
#include "variants/routines.h"

namespace {

const std::string kPath = "scenery.bgl";

TEST(PassOutcome, EveryRowOnDiskAndInTheModel) {
  for (const OutcomeTable& table : OutcomeTables()) {
    for (const OutcomeRow& row : table.rows) {
      SCOPED_TRACE(std::string(table.pass.section) + " " + row.before + " -> " + row.after);
      Sandbox sandbox;
      sandbox.WriteConfig(std::string("[") + table.pass.section + "]\r\nDynamicScenery1=" + kPath + "\r\n");
      NameModel model;
      for (const auto& [name, contents] : FilesOf(LayoutOf(table, row.before), kPath)) {
        sandbox.Write(name, contents);
        model.Set(name, contents);
      }

      table.pass.routine();
      const auto files = sandbox.Files();
      EXPECT_EQ(InColumns(table, LayoutIn(files, kPath)), row.after);
      EXPECT_EQ(files, FilesOf(LayoutOf(table, row.after), kPath)) << "nothing appears under any other name";

      ModelSteps(table.pass, kPath, model);
      EXPECT_EQ(InColumns(table, LayoutFound(kPath, [&](const std::string& name) { return model.Find(name); })),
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

// The model finds a name, and a name taken, as the disk does where names differ in letter case only
// or the letters of one begin another's ("dir", "dir x.bgl", "dir.bgl", "DIR/in.bgl"): each rename
// ends on disk as in the model, and every file ends under the same name in both. The model holds
// the files, and of the folders only those given, as a plan holds the names that matter: a folder
// that holds one of its names is taken all the same.
TEST(PassOutcome, TheModelFindsNamesAsTheDiskDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> files;    // each holding its own name
    std::vector<std::string> folders;  // the folders that the model holds too
    std::vector<std::pair<std::string, std::string>> renames;
  };
  const Case cases[] = {
      {"a new name taken in another letter case", {"x", "A.BGL"}, {}, {{"x", "a.bgl"}}},
      {"a name found in another letter case", {"Scenery/a.bgl"}, {}, {{"SCENERY\\A.BGL", "scenery\\b.bgl"}}},
      {"a folder taken beside names that sort between its name and what it holds",
       {"dir x.bgl", "dir.bgl", "DIR/in.bgl", "y"},
       {},
       {{"y", "dir"}, {"y", "Dir x.bgl"}, {"y", "dir\\in.bgl"}, {"y", "dir\\other.bgl"}}},
      {"a name freed by a rename is free again", {"a.bgl", "b"}, {}, {{"a.bgl", "c"}, {"b", "A.BGL"}, {"c", "a.bgl"}}},
      {"a folder moves with what it holds, found again in any letter case",
       {"f/a.bgl", "f/g/b.bgl", "h"},
       {"f", "f/g"},
       {{"f", "k"}, {"h", "K\\A.BGL"}, {"K\\a.bgl", "a.bgl"}, {"k\\G\\B.bgl", "b.bgl"}, {"f", "m"}}},
      {"a folder does not move into itself", {"f/a.bgl"}, {"f"}, {{"f", "F\\inner"}, {"f", "f2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    NameModel model;
    for (const std::string& file : c.files) sandbox.Write(file, file);
    for (const std::string& name : c.folders) model.Set(name, name);
    for (const std::string& file : c.files) model.Set(file, file);
    for (const auto& [from, to] : c.renames) {
      SCOPED_TRACE(from + " to " + to);
      const bool renamed = MoveFileA(from.c_str(), to.c_str()) != 0;
      EXPECT_EQ(model.Rename(from, to) == RenameOutcome::kRenamed, renamed);
    }
    for (const auto& [name, contents] : sandbox.Files()) {
      const std::string* label = model.Find(name);
      EXPECT_TRUE(label != nullptr && *label == contents) << name;
    }
  }
}

}  // namespace
