// Choosing the next flight's file, worked out on a picture of the disk alone: how many runs of a
// group's own pass steps bring each of its files to the active name after the next start, for a
// path listed once, twice, or in both sections, and which groups no run brings there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lib/companion/passes/choose.h"
#include "tests/sandbox.h"
#include "variants/variant_list.h"

namespace {

// The paths of both sections, positions 1 to 5; one not given, or empty here, reads as the default,
// as a missing key does.
PathsRead Paths(std::vector<std::string> start, std::vector<std::string> stop) {
  for (std::vector<std::string>* paths : {&start, &stop}) {
    paths->resize(kLastPosition);
    for (std::string& path : *paths) path = path.empty() ? kDefaultPath : path;
  }
  return PathsRead({{kStartPass.section, start}, {kStopPass.section, stop}});
}

// The names on disk, each labelled with itself, the configuration among them.
NameModel Disk(const std::vector<std::string>& names) {
  NameModel model;
  model.Set(kConfigFileName, kConfigFileName);
  for (const std::string& name : names) model.Set(name, name);
  return model;
}

struct ChoiceCase {
  const char* layout;
  std::vector<std::string> start, stop;  // the sections' paths
  std::vector<std::string> files;
  const Pass* pass;
  unsigned position;
  const char* chosen;
  int runs;  // -1: refused
};

TEST(Choose, TakesTheFewestRunsThatBringTheFileToTheNextFlight) {
  Sandbox sandbox;  // an empty current folder: nothing on disk takes part
  const std::vector<std::string> two = {"a", "a2"};
  const std::vector<std::string> three = {"a", "a2", "a3"};
  const ChoiceCase cases[] = {
      {"two-way", {"a"}, {}, two, &kStartPass, 1, "a2", 0},
      {"two-way", {"a"}, {}, two, &kStartPass, 1, "a", 1},
      {"three-way", {}, {"a"}, three, &kStopPass, 1, "a", 0},
      {"three-way", {}, {"a"}, three, &kStopPass, 1, "a3", 1},
      {"three-way", {}, {"a"}, three, &kStopPass, 1, "a2", 2},
      // The next start trades a and a2 too, after the stop runs.
      {"in both sections", {"a"}, {"a"}, three, &kStopPass, 1, "a2", 0},
      {"in both sections", {"a"}, {"a"}, three, &kStopPass, 1, "a", 1},
      {"in both sections", {"a"}, {"a"}, three, &kStopPass, 1, "a3", 2},
      {"in both sections", {"a"}, {"a"}, three, &kStartPass, 1, "a", 1},
      // The start trades them twice, so the next flight keeps what stands there now; one position's
      // steps alone trade them once.
      {"listed twice", {"a", "a"}, {}, two, &kStartPass, 1, "a", 0},
      {"listed twice", {"a", "a"}, {}, two, &kStartPass, 2, "a2", 1},
      {"listed twice", {}, {"a", "", "a"}, three, &kStopPass, 3, "a3", 1},
      {"listed twice", {}, {"a", "", "a"}, three, &kStopPass, 1, "a2", 2},
      {"only the second", {"a"}, {}, {"a2"}, &kStartPass, 1, "a2", 0},
      {"a cut start", {"a"}, {}, {"ax", "a2"}, &kStartPass, 1, "ax", 1},
      // A holding name beside every variant name stops every run.
      {"stuck", {"a"}, {}, {"a", "a2", "ax"}, &kStartPass, 1, "a2", -1},
      {"stuck", {}, {"a"}, {"a", "a2", "a3", "ax"}, &kStopPass, 1, "a3", -1},
      {"nothing there", {"a"}, {}, {"a"}, &kStartPass, 1, "a2", -1},
      // A stop group whose only file is the second needs two runs; the start group of the same path
      // then puts it back.
      {"incomplete", {}, {"a"}, {"a2"}, &kStopPass, 1, "a2", 2},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + ", " + c.chosen + " for position " + std::to_string(c.position));
    const PathsRead paths = Paths(c.start, c.stop);
    const NameModel now = Disk(c.files);
    const ChoicePlan plan = PlanChoice(*c.pass, c.position, c.chosen, now, paths);
    ASSERT_EQ(plan.found, c.runs >= 0) << plan.why;
    if (!plan.found) {
      EXPECT_FALSE(plan.why.empty());
      continue;
    }
    ASSERT_EQ(plan.runs.size(), static_cast<size_t>(c.runs));
    // The runs' plans lead to the chosen file, and lose none.
    const NameModel& after = plan.runs.empty() ? now : plan.runs.back().after;
    EXPECT_EQ(NextFlightOn(after, paths, "a"), c.chosen);
    EXPECT_EQ(after.entries().size(), now.entries().size());
    for (const PassReport& run : plan.runs) EXPECT_EQ(run.only, c.position);
  }
}

// A refusal says what the next flight would use after each number of runs.
TEST(Choose, ARefusalSaysWhatEachNumberOfRunsWouldGive) {
  Sandbox sandbox;
  const ChoicePlan plan =
      PlanChoice(kStartPass, 1, "a2", Disk({"a", "a2", "ax"}), Paths({"a"}, {}));
  EXPECT_FALSE(plan.found);
  EXPECT_EQ(plan.why, "no run of the start for DynamicScenery1 of [PathSwap2] brings a2 to the next flight: it would "
                      "use a after 0 runs, a after 1 run and a after 2 runs.");
  const ChoicePlan none = PlanChoice(kStopPass, 1, "a3", Disk({"a"}), Paths({}, {"a"}));
  EXPECT_EQ(none.why, "nothing stands under \"a3\", so there is no file to choose.");
}

}  // namespace
