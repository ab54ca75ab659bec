// A check, plan or refresh looks at each name on disk once, and keeps what it found for its own
// length only: a second one sees what changed in between, and a run looks again after each rename.
#include <gtest/gtest.h>

#include <string>

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/report/check.h"
#include "lib/companion/system/system.h"
#include "lib/model/kept_look_ups.h"
#include "tests/sandbox.h"
#include "variants/variant_list.h"

namespace {

// Two groups of each pass, one of them with a name that a folder takes, so that plans and findings
// ask of every name several times over.
void LayOutGroups(const Sandbox& sandbox) {
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a.bgl\nDynamicScenery2=Addon Scenery\\b.bgl\n"
                      "[PathSwap3]\nDynamicScenery1=c.bgl\nDynamicScenery3=Addon Scenery\\b.bgl\n");
  sandbox.Write("a.bgl", "a");
  sandbox.Write("a.bgl2", "a2");
  sandbox.Write("Addon Scenery/b.bgl", "b");
  sandbox.Write("Addon Scenery/b.bglx/inside", "holding taken by a folder");
  sandbox.Write("c.bgl3", "c3");
}

TEST(KeptLookUps, ACheckOrPlanLooksAtEachNameOnce) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  // Every name of every group, of both passes, and the configuration.
  const size_t names = NamesThatMatter(PathsRead()).size();
  ASSERT_EQ(names, 17u);
  std::uint64_t before = NamesLookedUpOnDisk();
  CheckConfiguration();
  EXPECT_EQ(NamesLookedUpOnDisk() - before, names);
  for (const Pass* pass : kPasses) {
    before = NamesLookedUpOnDisk();
    EXPECT_FALSE(PlanPass(*pass, PathsRead()).renames.empty());
    EXPECT_EQ(NamesLookedUpOnDisk() - before, names) << pass->section;
  }
}

TEST(KeptLookUps, NothingIsKeptFromOneCheckToTheNext) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  const auto sizeOf = [](const CheckReport& report, const std::string& name) {
    for (const SectionReport& section : report.sections) {
      for (const PositionReport& position : section.positions) {
        for (const NameReport& looked : position.names) {
          if (looked.name == name) return looked.facts.exists ? static_cast<int>(looked.facts.size) : -1;
        }
      }
    }
    return -2;
  };
  EXPECT_EQ(sizeOf(CheckConfiguration(), "a.bgl2"), 2);
  sandbox.Write("a.bgl2", "another program wrote this");
  EXPECT_EQ(sizeOf(CheckConfiguration(), "a.bgl2"), 26);
  std::filesystem::remove(sandbox.root() / "a.bgl2");
  EXPECT_EQ(sizeOf(CheckConfiguration(), "a.bgl2"), -1);
  // Outside a check nothing is kept at all.
  sandbox.Write("a.bgl2", "back");
  EXPECT_EQ(LookUpName("a.bgl2").size, 4u);
  sandbox.Write("a.bgl2", "back again");
  EXPECT_EQ(LookUpName("a.bgl2").size, 10u);
}

// A run made while names are kept (as by a refresh around it) trusts nothing it found before a
// rename: one whose second group cannot move (its holding name is taken) reports what stands on
// disk after the first group has moved, and so does every look after it.
TEST(KeptLookUps, ARunCutHalfWayReportsWhatIsOnDisk) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  sandbox.Write("Addon Scenery/b.bgl2", "b2");
  const KeptLookUps kept;
  for (const char* name : {"a.bgl", "a.bgl2", "a.bglx", "Addon Scenery\\b.bgl", "Addon Scenery\\b.bgl2"}) {
    LookUpName(name);
  }
  const PassReport report = RunPass(kStartPass, PathsRead());
  bool refused = false;
  for (const ModelledRename& rename : report.renames) refused = refused || rename.outcome != RenameOutcome::kRenamed;
  ASSERT_TRUE(refused);
  const struct {
    const char* name;
    const char* label;  // the name it had before the run; null: nothing stands there
    std::uint64_t size;
  } cases[] = {
      {"a.bgl", "a.bgl2", 2},
      {"a.bgl2", "a.bgl", 1},
      {"a.bglx", nullptr, 0},
      {"Addon Scenery\\b.bgl", "Addon Scenery\\b.bgl", 1},
      {"Addon Scenery\\b.bgl2", "Addon Scenery\\b.bgl2", 2},
  };
  for (const auto& test : cases) {
    const std::string* label = report.after.Find(test.name);
    EXPECT_EQ(label == nullptr ? "" : *label, test.label == nullptr ? "" : test.label) << test.name;
    const NameFacts facts = LookUpName(test.name);
    EXPECT_EQ(facts.exists, test.label != nullptr) << test.name;
    EXPECT_EQ(facts.size, test.size) << test.name;
  }
}

}  // namespace
