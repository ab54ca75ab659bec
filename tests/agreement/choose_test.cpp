// `korvanel choose` on a table of layouts: after it, the module's next start (under Wine the module
// itself, Korvanel.dll loaded by module-host; natively the companion's run, which the agreement
// tests hold to the module) leaves exactly the chosen file under the active name, and no file is
// lost. A group that no run brings there is refused and left as it was; a choice cut short by a file
// in use leaves every file under a name of its group, and the passes finish it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "tests/stand_in/stand_in.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("korvanel"), arguments); }

// Files hold their own name.
void LayOut(const Sandbox& sandbox, const std::string& config, const std::vector<std::string>& files) {
  sandbox.WriteConfig(config);
  for (const std::string& file : files) sandbox.Write(file, file);
}

// What the files hold, sorted: the same before and after, where no file is lost.
std::vector<std::string> Contents(const std::map<std::string, std::string>& files) {
  std::vector<std::string> contents;
  for (const auto& [name, holds] : files) contents.push_back(holds);
  std::sort(contents.begin(), contents.end());
  return contents;
}

// The module's next start, as the simulator makes it at its start.
void NextStart(const Sandbox& sandbox) {
#ifdef _WIN32
  if (!fs::exists(sandbox.root() / "modules" / "Korvanel.dll")) {
    fs::copy_file(Beside("Korvanel.dll"), sandbox.root() / "modules" / "Korvanel.dll");
  }
  const ProgramResult host = RunProgram(ProgramBeside("module-host"), {"--start-only"});
  ASSERT_EQ(host.status, 0) << host.err;
#else
  (void)sandbox;
  const ProgramResult run = RunTool({"run", "start"});
  ASSERT_EQ(run.status, 0) << run.out;
#endif
}

struct Layout {
  const char* name;
  std::string config;
  std::vector<std::string> files;
};

const std::vector<std::string> kThree = {"s/a.bgl", "s/a.bgl2", "s/a.bgl3", "s/b.bgl", "s/b.bgl2"};

const Layout kLayouts[] = {
    {"two-way", "[PathSwap2]\nDynamicScenery1=s\\a.bgl\nDynamicScenery2=s\\b.bgl\n",
     {"s/a.bgl", "s/a.bgl2", "s/b.bgl", "s/b.bgl2"}},
    {"three-way", "[PathSwap2]\nDynamicScenery1=s\\b.bgl\n[PathSwap3]\nDynamicScenery1=s\\a.bgl\n", kThree},
    {"in both sections",
     "[PathSwap2]\nDynamicScenery1=s\\a.bgl\nDynamicScenery2=s\\b.bgl\n[PathSwap3]\nDynamicScenery2=s\\a.bgl\n", kThree},
    {"listed twice", "[PathSwap2]\nDynamicScenery1=s\\a.bgl\nDynamicScenery3=s\\a.bgl\nDynamicScenery4=s\\b.bgl\n",
     {"s/a.bgl", "s/a.bgl2", "s/b.bgl", "s/b.bgl2"}},
    {"listed twice, stop", "[PathSwap3]\nDynamicScenery1=s\\a.bgl\nDynamicScenery2=s\\a.bgl\n", kThree},
    {"incomplete", "[PathSwap3]\nDynamicScenery1=s\\a.bgl\n", {"s/a.bgl", "s/a.bgl3"}},
};

struct ChooseCase {
  const char* layout;
  const char* pass;
  unsigned position;
  const char* which;
  const char* chosen;  // the file under that name, by what it holds
  unsigned runs;       // the runs choose makes
};

const ChooseCase kCases[] = {
    {"two-way", "start", 1, "active", "s/a.bgl", 1},
    {"two-way", "start", 1, "second", "s/a.bgl2", 0},
    {"three-way", "stop", 1, "active", "s/a.bgl", 0},
    {"three-way", "stop", 1, "second", "s/a.bgl2", 2},
    {"three-way", "stop", 1, "third", "s/a.bgl3", 1},
    {"in both sections", "stop", 2, "active", "s/a.bgl", 1},
    {"in both sections", "stop", 2, "second", "s/a.bgl2", 0},
    {"in both sections", "stop", 2, "third", "s/a.bgl3", 2},
    {"in both sections", "start", 1, "second", "s/a.bgl2", 0},
    {"listed twice", "start", 1, "active", "s/a.bgl", 0},
    {"listed twice", "start", 3, "second", "s/a.bgl2", 1},
    {"listed twice, stop", "stop", 2, "third", "s/a.bgl3", 1},
    {"listed twice, stop", "stop", 1, "second", "s/a.bgl2", 2},
    {"incomplete", "stop", 1, "third", "s/a.bgl3", 1},
};

const Layout& LayoutNamed(const std::string& name) {
  return *std::find_if(std::begin(kLayouts), std::end(kLayouts), [&](const Layout& l) { return name == l.name; });
}

// After choose, the module's next start puts the chosen file under the active name; no file is lost,
// and no other group is moved. --dry-run foretells the same runs and changes nothing.
TEST(Choose, TheNextStartPutsTheChosenFileUnderTheActiveName) {
  for (const ChooseCase& c : kCases) {
    SCOPED_TRACE(std::string(c.layout) + ": choose " + c.pass + " " + std::to_string(c.position) + " " + c.which);
    const Layout& layout = LayoutNamed(c.layout);
    Sandbox sandbox;
    LayOut(sandbox, layout.config, layout.files);
    const auto before = sandbox.Files();
    const std::vector<std::string> arguments = {"choose", c.pass, std::to_string(c.position), c.which, "--json"};

    std::vector<std::string> dry = arguments;
    dry.push_back("--dry-run");
    const ProgramResult planned = RunTool(dry);
    ASSERT_EQ(planned.status, 0) << planned.out << planned.err;
    const json plan = json::parse(planned.out);
    EXPECT_EQ(plan["groups"][0]["runs"].size(), c.runs) << planned.out;
    EXPECT_EQ(sandbox.Files(), before) << "the dry run changed the disk";

    const ProgramResult chose = RunTool(arguments);
    ASSERT_EQ(chose.status, 0) << chose.out << chose.err;
    const json report = json::parse(chose.out);
    EXPECT_TRUE(report["groups"][0]["done"].get<bool>());
    EXPECT_EQ(report["groups"][0]["runs"].size(), c.runs);
    // The next flight is told by where the chosen file stands now.
    const auto chosen = sandbox.Files();
    std::string now;
    for (const auto& [name, holds] : chosen) now = holds == c.chosen ? name : now;
    std::replace(now.begin(), now.end(), '/', '\\');
    EXPECT_EQ(report["groups"][0]["next_flight"]["name"], now);
    EXPECT_EQ(Contents(chosen), Contents(before)) << "a file was lost";
    // Only the chosen group moved.
    for (const auto& [name, holds] : before) {
      if (name.rfind("s/b.bgl", 0) == 0) {
        EXPECT_EQ(chosen.at(name), holds) << name;
      }
    }

    NextStart(sandbox);
    const auto flight = sandbox.Files();
    EXPECT_EQ(flight.count("s/a.bgl") ? flight.at("s/a.bgl") : "(nothing)", c.chosen);
    EXPECT_EQ(Contents(flight), Contents(before)) << "a file was lost";
  }
}

// A holding name beside every variant name stops every run: choose refuses that group, says why
// (check's warning among it), and changes nothing.
TEST(Choose, RefusesAStuckGroupAndLeavesItAsItWas) {
  const struct {
    const char* config;
    std::vector<std::string> files;
    std::vector<std::string> arguments;
  } cases[] = {
      {"[PathSwap2]\nDynamicScenery1=a.bgl\n", {"a.bgl", "a.bgl2", "a.bglx"}, {"choose", "start", "1", "second"}},
      {"[PathSwap3]\nDynamicScenery1=a.bgl\n",
       {"a.bgl", "a.bgl2", "a.bgl3", "a.bglx"},
       {"choose", "stop", "1", "third"}},
      {"[PathSwap3]\nDynamicScenery1=a.bgl\n", {"a.bgl"}, {"choose", "stop", "1", "second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[3]);
    Sandbox sandbox;
    LayOut(sandbox, c.config, c.files);
    const auto before = sandbox.Files();
    const ProgramResult text = RunTool(c.arguments);
    EXPECT_EQ(text.status, 1) << text.out;
    EXPECT_NE(text.out.find("Refused, nothing of this group was changed"), std::string::npos) << text.out;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const json report = json::parse(RunTool(arguments).out);
    EXPECT_EQ(report["status"], 1);
    EXPECT_FALSE(report["groups"][0]["done"].get<bool>());
    EXPECT_EQ(report["groups"][0]["runs"], json::array());
    EXPECT_EQ(sandbox.Files(), before);
  }
  Sandbox sandbox;
  LayOut(sandbox, "[PathSwap2]\nDynamicScenery1=a.bgl\n", {"a.bgl", "a.bgl2", "a.bglx"});
  const json report = json::parse(RunTool({"choose", "start", "1", "second", "--json"}).out);
  EXPECT_EQ(report["groups"][0]["refused"], "no-run-brings-it");
  const std::string message = report["groups"][0]["message"];
  EXPECT_NE(message.find("it would use a.bgl after 0 runs, a.bgl after 1 run and a.bgl after 2 runs"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("Check warns (stuck)"), std::string::npos) << message;
}

// A label names a set: choose --label brings every file of it to the next flight, a group each,
// and the labels follow their files, so that choosing again makes no run. By a position, LABEL
// names the file of that group. A label whose file was replaced by a copy is lost: its group is
// left as it is, and the choice says so.
TEST(Choose, ByLabelBringsEveryFileOfTheSet) {
  Sandbox sandbox;
  LayOut(sandbox, "[PathSwap2]\nDynamicScenery1=s\\b.bgl\n[PathSwap3]\nDynamicScenery1=s\\a.bgl\n", kThree);
  const auto before = sandbox.Files();
  for (const std::vector<std::string>& label : std::vector<std::vector<std::string>>{
           {"label", "start", "1", "active", "Winter"}, {"label", "stop", "1", "second", "Winter"},
           {"label", "stop", "1", "third", "Summer"}}) {
    const ProgramResult given = RunTool(label);
    ASSERT_EQ(given.status, 0) << given.out << given.err;
  }
  const ProgramResult chose = RunTool({"choose", "--label", "Winter", "--json"});
  ASSERT_EQ(chose.status, 0) << chose.out << chose.err;
  const json report = json::parse(chose.out);
  EXPECT_EQ(report["label"], "Winter");
  ASSERT_EQ(report["groups"].size(), 2u) << chose.out;
  EXPECT_EQ(report["groups"][0]["runs"].size(), 1u);  // the start trades b.bgl away, unless run once now
  EXPECT_EQ(report["groups"][1]["runs"].size(), 2u);
  EXPECT_EQ(report["labels_in_doubt"], json::array());
  for (const json& group : report["groups"]) EXPECT_EQ(group["next_flight"]["label"], "Winter") << group.dump(2);
  const json again = json::parse(RunTool({"choose", "--label", "Winter", "--json"}).out);
  EXPECT_EQ(again["status"], 0) << again.dump(2);
  for (const json& group : again["groups"]) EXPECT_EQ(group["runs"], json::array());
  NextStart(sandbox);
  EXPECT_EQ(sandbox.Files().at("s/b.bgl"), "s/b.bgl");
  EXPECT_EQ(sandbox.Files().at("s/a.bgl"), "s/a.bgl2");
  EXPECT_EQ(Contents(sandbox.Files()), Contents(before));

  // By a position: the label of a file of that group.
  const ProgramResult summer = RunTool({"choose", "stop", "1", "Summer"});
  EXPECT_EQ(summer.status, 0) << summer.out << summer.err;
  NextStart(sandbox);
  EXPECT_EQ(sandbox.Files().at("s/a.bgl"), "s/a.bgl3");
  const ProgramResult elsewhere = RunTool({"choose", "start", "1", "Summer"});
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_NE(elsewhere.err.find("no file of DynamicScenery1 of [PathSwap2] carries the label \"Summer\""),
            std::string::npos)
      << elsewhere.err;

  // Replaced by a copy, the file is another: its label is lost, and its group is left as it is.
  std::string trees;
  for (const auto& [name, holds] : sandbox.Files()) trees = holds == "s/a.bgl2" ? name : trees;
  sandbox.Write("s/copy", "s/a.bgl2");
  fs::remove(sandbox.root() / trees);
  fs::rename(sandbox.root() / "s/copy", sandbox.root() / trees);
  const auto copied = sandbox.Files();
  const ProgramResult lost = RunTool({"choose", "--label", "Winter", "--json"});
  EXPECT_EQ(lost.status, 1) << lost.out;
  const json doubted = json::parse(lost.out);
  ASSERT_EQ(doubted["labels_in_doubt"].size(), 1u) << lost.out;
  EXPECT_EQ(doubted["labels_in_doubt"][0]["place"], "lost");
  ASSERT_EQ(doubted["groups"].size(), 1u) << "only the group whose file carries the label for sure";
  EXPECT_EQ(doubted["groups"][0]["pass"], "start");
  for (const auto& [name, holds] : copied) {
    if (name.rfind("s/a.bgl", 0) == 0) {
      EXPECT_EQ(sandbox.Files().at(name), holds) << name;
    }
  }
  const ProgramResult none = RunTool({"choose", "--label", "Autumn"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("carries the label \"Autumn\""), std::string::npos) << none.err;
}

// A path in both sections is two groups of one set of files: a label on one of them is found in
// each, and once the first group's runs have moved the file, the second one takes it where it
// stands now, so that the next start leaves it under the active name, with --dry-run too.
TEST(Choose, ByLabelFollowsTheFileFromOneGroupToTheNext) {
  for (const char* which : {"active", "second", "third"}) {
    SCOPED_TRACE(which);
    Sandbox sandbox;
    LayOut(sandbox, "[PathSwap2]\nDynamicScenery1=a.bgl\n[PathSwap3]\nDynamicScenery1=a.bgl\n",
           {"a.bgl", "a.bgl2", "a.bgl3"});
    const std::string chosen = std::string("a.bgl") + (which[0] == 'a' ? "" : which[0] == 's' ? "2" : "3");
    ASSERT_EQ(RunTool({"label", "stop", "1", which, "Day"}).status, 0);
    const auto before = sandbox.Files();
    const json planned = json::parse(RunTool({"choose", "--label", "Day", "--dry-run", "--json"}).out);
    EXPECT_EQ(planned["status"], 0) << planned.dump(2);
    EXPECT_EQ(sandbox.Files(), before);
    for (const json& group : planned["groups"]) EXPECT_EQ(group["next_flight"]["label"], "Day") << group.dump(2);
    const ProgramResult chose = RunTool({"choose", "--label", "Day", "--json"});
    EXPECT_EQ(chose.status, 0) << chose.out;
    for (const json& group : json::parse(chose.out)["groups"]) {
      EXPECT_EQ(group["next_flight"]["label"], "Day") << group.dump(2);
    }
    NextStart(sandbox);
    EXPECT_EQ(sandbox.Files().at("a.bgl"), chosen);
    EXPECT_EQ(Contents(sandbox.Files()), Contents(before));
  }
}

#ifdef _WIN32
// A file held open by another program, as the simulator holds its scenery, cannot be renamed: the
// choice stops after the run that did not finish, names the command that finishes it, and every
// file stands under a name of its group. Once the file is free, that command finishes the run as
// an uncut one, and choosing again then brings the chosen file to the next start.
TEST(Choose, CutByAFileInUseIsFinishedByTheNextPass) {
  const std::string config = "[PathSwap3]\nDynamicScenery1=s\\a.bgl\n";
  const std::vector<std::string> files = {"s/a.bgl", "s/a.bgl2", "s/a.bgl3"};
  Sandbox sandbox;
  LayOut(sandbox, config, files);
  const auto before = sandbox.Files();
  ProgramResult cut;
  {
    StandIn holder(ProgramBeside("hold_files"), {"s\\a.bgl3"});
    ASSERT_TRUE(holder.holding());
    cut = RunTool({"choose", "stop", "1", "second", "--json"});
  }
  EXPECT_EQ(cut.status, 1) << cut.out;
  const json report = json::parse(cut.out);
  EXPECT_EQ(report["groups"][0]["refused"], "not-finished");
  ASSERT_EQ(report["groups"][0]["runs"].size(), 1u) << "no run after one that did not finish";
  EXPECT_EQ(report["groups"][0]["runs"][0]["unfinished"][0]["position"], 1);
  const auto held = sandbox.Files();
  EXPECT_EQ(Contents(held), Contents(before)) << "a file was lost";
  for (const auto& [name, holds] : held) EXPECT_EQ(name.rfind("s/a.bgl", 0), 0u) << name;

  const ProgramResult finished = RunTool({"run", "stop", "--position", "1"});
  EXPECT_EQ(finished.status, 0) << finished.out;
  EXPECT_EQ(sandbox.Files().at("s/a.bgl"), "s/a.bgl3");  // as one uncut stop
  const ProgramResult again = RunTool({"choose", "stop", "1", "active"});
  EXPECT_EQ(again.status, 0) << again.out;
  NextStart(sandbox);
  EXPECT_EQ(sandbox.Files().at("s/a.bgl"), "s/a.bgl3");
  EXPECT_EQ(Contents(sandbox.Files()), Contents(before));

  // In words: the command that finishes the group.
  LayOut(sandbox, config, {});
  StandIn holder(ProgramBeside("hold_files"), {"s\\a.bgl"});
  ASSERT_TRUE(holder.holding());
  const ProgramResult text = RunTool({"choose", "stop", "1", "second"});
  EXPECT_EQ(text.status, 1);
  // The command as this run started the tool, by its full name.
  EXPECT_NE(text.out.find(ProgramBeside("korvanel") + " run stop --position 1"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Once it is finished, choose again."), std::string::npos) << text.out;
}
#endif

}  // namespace
