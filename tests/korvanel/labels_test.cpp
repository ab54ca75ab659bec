// Labels, run as a user runs the companion (natively, and as korvanel.exe under Wine): a label stays
// on its file through the renames of any sequence of passes, where every variant has one size and
// one time; a file replaced by a copy, or written over, loses its label, which is said and put on
// no other file; the next flight is told by label; the label command's refusals change nothing;
// labels given at once by several processes are all kept. And the labels file's reader and the
// placing of labels, called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "lib/companion/labels/labels.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("korvanel"), arguments); }

const char kLabels[] = "modules/Korvanel.labels";

// One group of each pass, each variant of one size and one time, told apart by what it holds alone.
const char kConfig[] = "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n[PathSwap3]\r\nDynamicScenery1=t.bmp\r\n";
const std::vector<std::string> kFiles = {"a.bgl", "a.bgl2", "t.bmp", "t.bmp2", "t.bmp3"};

void LayAlike(const Sandbox& sandbox, const std::vector<std::string>& files) {
  const fs::file_time_type time = fs::last_write_time(sandbox.root() / "modules") - std::chrono::hours(24);
  for (const std::string& file : files) {
    // One size: the names are of two lengths, so each holds its own first letter and a number.
    sandbox.Write(file, std::string(1, file[0]) + std::to_string(&file - &files[0]));
    fs::last_write_time(sandbox.root() / file, time);
  }
}

json Check() {
  const ProgramResult result = RunTool({"check", "--json"});
  const json parsed = json::parse(result.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << result.out << result.err;
  return parsed;
}

// What check shows: for each file (by what it holds) the label beside its name, "" for none.
std::map<std::string, std::string> LabelsShown(const Sandbox& sandbox, const json& check) {
  std::map<std::string, std::string> shown;
  for (const json& section : check["sections"]) {
    for (const json& position : section["positions"]) {
      for (const json& name : position["names"]) {
        if (!name["exists"].get<bool>()) continue;
        shown[ReadFile(sandbox.root() / name["name"].get<std::string>())] =
            name["label"].is_null() ? "" : name["label"].get<std::string>();
      }
    }
  }
  return shown;
}

std::vector<std::string> Codes(const json& check) {
  std::vector<std::string> codes;
  for (const json& finding : check["findings"]) codes.push_back(finding["code"]);
  return codes;
}

bool Has(const std::vector<std::string>& codes, const std::string& code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Labels every file of kFiles after what it holds; returns the labels by contents.
std::map<std::string, std::string> LabelEveryFile(const Sandbox& sandbox) {
  std::map<std::string, std::string> given;
  const std::vector<std::vector<std::string>> names = {{"start", "1", "active"}, {"start", "1", "second"},
                                                       {"stop", "1", "active"},  {"stop", "1", "second"},
                                                       {"stop", "1", "third"}};
  for (size_t i = 0; i < kFiles.size(); ++i) {
    const std::string label = "Variant " + std::to_string(i) + ": " + kFiles[i];
    std::vector<std::string> arguments = {"label"};
    arguments.insert(arguments.end(), names[i].begin(), names[i].end());
    arguments.push_back(label);
    const ProgramResult result = RunTool(arguments);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    given[ReadFile(sandbox.root() / kFiles[i])] = label;
  }
  return given;
}

TEST(Labels, FollowTheirFilesThroughEveryPassWhereVariantsAreAlike) {
  Sandbox sandbox;
  sandbox.WriteConfig(kConfig);
  LayAlike(sandbox, kFiles);
  const std::map<std::string, std::string> given = LabelEveryFile(sandbox);
  // Starts and stops in an order that brings every file under every name of its group.
  for (const char* pass : {"start", "stop", "start", "start", "stop", "stop", "start", "stop"}) {
    SCOPED_TRACE(std::string("after a run of ") + pass);
    const ProgramResult run = RunTool({"run", pass});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const json check = Check();
    EXPECT_EQ(LabelsShown(sandbox, check), given);
    EXPECT_FALSE(Has(Codes(check), "label-lost") || Has(Codes(check), "label-uncertain")) << check.dump(2);
  }
}

// The file under the active name during the next flight, by label, is the one a start then puts
// there, for a group listed once, a path listed twice in one section (two exchanges: no change),
// and a path in both sections (the start pass moves the stop group's file too).
TEST(Labels, TheNextFlightByLabelIsWhatTheNextStartPutsUnderTheActiveName) {
  struct Case {
    const char* name;
    std::string config;
  };
  const Case cases[] = {
      {"listed once", kConfig},
      {"listed twice in one section", "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\nDynamicScenery2=a.bgl\r\n"},
      {"in both sections", "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n[PathSwap3]\r\nDynamicScenery1=a.bgl\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.WriteConfig(c.config);
    LayAlike(sandbox, {"a.bgl", "a.bgl2", "a.bgl3"});
    for (const char* role : {"active", "second"}) ASSERT_EQ(RunTool({"label", "start", "1", role, role}).status, 0);
    const ProgramResult next = RunTool({"next", "--json"});
    ASSERT_EQ(next.status, 0) << next.err;
    const json before = Check();
    std::map<std::string, std::string> told;  // by section and position
    for (const json& section : before["sections"]) {
      for (const json& position : section["positions"]) {
        if (!position["next_flight"].is_null() && position["path"] == "a.bgl") {
          told[section["section"].get<std::string>() + std::to_string(position["position"].get<int>())] =
              position["next_flight"]["label"];
        }
      }
    }
    const json groups = json::parse(next.out)["groups"];
    unsigned compared = 0;
    for (const json& group : groups) {
      if (group["path"] != "a.bgl") continue;
      ++compared;
      EXPECT_EQ(group["next_flight"]["label"], told[group["section"].get<std::string>() + "1"]) << next.out;
    }
    EXPECT_GT(compared, 0u) << next.out;
    ASSERT_EQ(RunTool({"run", "start"}).status, 0);
    const json after = Check();
    for (const json& section : after["sections"]) {
      for (const json& position : section["positions"]) {
        const std::string key = section["section"].get<std::string>() + std::to_string(position["position"].get<int>());
        if (told.count(key) == 0) continue;
        EXPECT_EQ(position["names"][0]["label"], told[key]) << key;
      }
    }
    EXPECT_FALSE(told.empty());
  }
}

// A file replaced by a copy of itself, of the same contents, size and time, is another file: its
// label is said to be lost and stands on no file, through the next runs too; a file written over is
// uncertain. Labels of the other files stay.
TEST(Labels, ACopyOrAFileWrittenOverLosesItsLabelAndNoOtherFileGetsIt) {
  Sandbox sandbox;
  sandbox.WriteConfig(kConfig);
  LayAlike(sandbox, kFiles);
  const std::map<std::string, std::string> given = LabelEveryFile(sandbox);
  // The copy is made beside the file and put in its place, as a copy that replaces a file is.
  const fs::path second = sandbox.root() / "a.bgl2";
  const std::string contents = ReadFile(second);
  const fs::file_time_type time = fs::last_write_time(second);
  sandbox.Write("copy", contents);
  fs::last_write_time(sandbox.root() / "copy", time);
  fs::rename(sandbox.root() / "copy", second);
  // Written over where it stands: its size kept, its time not.
  sandbox.Write("t.bmp", "t9");
  fs::last_write_time(sandbox.root() / "t.bmp", time + std::chrono::hours(1));
  for (const char* pass : {"", "start", "stop"}) {
    SCOPED_TRACE(std::string("after a run of ") + pass);
    if (*pass != '\0') {
      ASSERT_EQ(RunTool({"run", pass}).status, 0);
    }
    const ProgramResult result = RunTool({"check", "--json"});
    EXPECT_EQ(result.status, 1);
    const json check = json::parse(result.out);
    EXPECT_TRUE(Has(Codes(check), "label-lost")) << result.out;
    EXPECT_TRUE(Has(Codes(check), "label-uncertain")) << result.out;
    std::map<std::string, std::string> expected = given;
    expected[contents] = "";
    expected.erase("t2");
    expected["t9"] = "";
    EXPECT_EQ(LabelsShown(sandbox, check), expected);
  }
  // Given again, the label takes the lost one's place: check is clean of it.
  const json check = Check();
  for (const json& section : check["sections"]) {
    for (const json& name : section["positions"][0]["names"]) {
      if (name["exists"].get<bool>() && ReadFile(sandbox.root() / name["name"].get<std::string>()) == contents) {
        const std::string role = name["role"];
        ASSERT_EQ(RunTool({"label", section["pass"], "1", role, given.at(contents)}).status, 0);
      }
    }
  }
  EXPECT_FALSE(Has(Codes(Check()), "label-lost")) << Check().dump(2);
}

// A label whose path is taken out of the configuration waits, noted and shown on no file, and stands
// on its file again once the path is listed again.
TEST(Labels, ALabelWaitsWhileItsPathIsNotListed) {
  Sandbox sandbox;
  sandbox.WriteConfig(kConfig);
  LayAlike(sandbox, kFiles);
  ASSERT_EQ(RunTool({"label", "start", "1", "second", "Harbour: winter"}).status, 0);
  ASSERT_EQ(RunTool({"remove", "start", "1"}).status, 0);
  const ProgramResult waiting = RunTool({"check", "--json"});
  EXPECT_EQ(waiting.status, 0) << waiting.out;
  const json noted = json::parse(waiting.out);
  bool found = false;
  for (const json& finding : noted["findings"]) {
    if (finding["code"] != "label-lost") continue;
    found = true;
    EXPECT_EQ(finding["level"], "note");
    EXPECT_NE(finding["message"].get<std::string>().find("until its path is listed again"), std::string::npos);
  }
  EXPECT_TRUE(found) << waiting.out;
  ASSERT_EQ(RunTool({"set", "start", "1", "a.bgl"}).status, 0);
  const json check = Check();
  EXPECT_EQ(check["sections"][0]["positions"][0]["names"][1]["label"], "Harbour: winter") << check.dump(2);
  EXPECT_FALSE(Has(Codes(check), "label-lost"));
}

TEST(Labels, RefusalsChangeNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"label", "start", "6", "active", "x"}, 1, "There is no position 6 in [PathSwap2]"},
      {{"label", "start", "0", "active", "x"}, 1, "There is no position 0"},
      {{"label", "start", "1", "third", "x"}, 1, "have no third name"},
      {{"label", "stop", "1", "third", "x"}, 1, "Nothing stands under \"t.bmp3\""},
      {{"label", "start", "2", "active", "x"}, 1, "Nothing stands under \"1\""},
      {{"label", "start", "1", "active", ""}, 1, "a label cannot be empty"},
      {{"label", "start", "1", "active", "   "}, 1, "a label cannot be empty"},
      {{"label", "start", "1", "active", "two\nlines"}, 1, "cannot hold a line break"},
      {{"label", "start", "1", "active", "tab\there"}, 1, "cannot hold a control character"},
      {{"label", "start", "1", "active", "bell\x07"}, 1, "cannot hold a control character"},
      {{"label", "start", "1", "active", " blank"}, 1, "cannot begin or end with a blank"},
      {{"label", "start", "1", "active", std::string(81, 'x')}, 1, "at most 80 bytes"},
      {{"label", "start", "1", "active"}, 1, "Give the label as TEXT"},
      {{"label", "--clear", "start", "1", "active", "x"}, 1, "takes no TEXT"},
      {{"label", "start", "1", "holding", "x"}, 2, ""},
  };
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n[PathSwap3]\r\nDynamicScenery1=t.bmp\r\n");
  LayAlike(sandbox, {"a.bgl", "a.bgl2", "t.bmp", "t.bmp2"});
  ASSERT_EQ(RunTool({"label", "start", "1", "second", "kept"}).status, 0);
  const std::string before = ReadFile(sandbox.root() / kLabels);
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& argument : c.arguments) typed += argument + " ";
    SCOPED_TRACE(typed);
    const ProgramResult result = RunTool(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(sandbox.root() / kLabels), before);
  }
}

// A line of the labels file that the reader cannot use is named by check, and the label command
// refuses rather than drop it; the file stays byte for byte.
TEST(Labels, ALineTheReaderCannotUseIsNamedAndNeverDropped) {
  Sandbox sandbox;
  sandbox.WriteConfig(kConfig);
  LayAlike(sandbox, kFiles);
  const std::string mine = "; mine\r\nlabel=Harbour\tfile=linux:1:2\tsize=3\n";
  sandbox.Write(kLabels, mine);
  const ProgramResult check = RunTool({"check", "--json"});
  EXPECT_EQ(check.status, 1);
  EXPECT_TRUE(Has(Codes(json::parse(check.out)), "labels-unreadable")) << check.out;
  EXPECT_NE(check.out.find("line 2"), std::string::npos) << check.out;
  const ProgramResult label = RunTool({"label", "start", "1", "active", "x"});
  EXPECT_EQ(label.status, 1);
  EXPECT_NE(label.err.find("line 2 cannot be used"), std::string::npos) << label.err;
  EXPECT_EQ(ReadFile(sandbox.root() / kLabels), mine);
}

// Labels given at once, each in a process of its own, beside an edit of the configuration: every
// one that says it was given is in the file afterwards (the edits' lock), and one that found
// another edit under way for longer than it waits says so.
TEST(Labels, LabelsGivenAtOnceAreAllKept) {
  const unsigned trials = IsWine() ? 4 : 20;
  unsigned given = 0;
  for (unsigned trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    Sandbox sandbox;
    sandbox.WriteConfig(kConfig);
    LayAlike(sandbox, kFiles);
    const std::vector<std::vector<std::string>> commands = {
        {"label", "start", "1", "active", "A"}, {"label", "start", "1", "second", "B"},
        {"label", "stop", "1", "third", "C"},   {"set", "start", "2", "b.bgl"}};
    std::vector<ProgramResult> results(commands.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < commands.size(); ++i) {
      runs.emplace_back([&results, &commands, i] { results[i] = RunTool(commands[i]); });
    }
    for (std::thread& run : runs) run.join();
    const std::string labels = ReadFile(sandbox.root() / kLabels);
    for (size_t i = 0; i + 1 < commands.size(); ++i) {
      if (results[i].status == 0) {
        ++given;
        EXPECT_NE(labels.find("label=" + commands[i][4] + "\t"), std::string::npos) << "lost: " << commands[i][4];
      } else {
        EXPECT_NE(results[i].err.find("is under way"), std::string::npos) << results[i].err;
      }
    }
  }
  EXPECT_GT(given, 0u);
}

// The reader of the labels file: what each line gives, and why one cannot be used.
TEST(LabelsFile, ReadsWhatItWritesAndNamesEveryLineItCannotUse) {
  const std::vector<LabelEntry> entries = {{7, 8, 9, 10, "a b\\c.bgl", "Harbour: winter", 0, "linux"},
                                           {7, 11, 0, -86400, "x\ty", "Sommer \xE9t\xE9", 0, "windows"}};
  const LabelsRead read = ParseLabels(LabelsText(entries));
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_TRUE(read.bad.empty());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(read.entries[i].label, entries[i].label);
    EXPECT_EQ(read.entries[i].name, entries[i].name);
    EXPECT_EQ(read.entries[i].file, entries[i].file);
    EXPECT_EQ(read.entries[i].modified, entries[i].modified);
    EXPECT_EQ(read.entries[i].system, entries[i].system);
  }
  struct Case {
    const char* line;
    const char* why;  // empty: the line is used
  };
  const Case cases[] = {
      {"label=A\tfile=linux:1:2\tsize=3\tmodified=4\tname=a", ""},
      {"label=A\tfile=linux:1:2\tsize=3\tmodified=4\tname=a\r", ""},
      {"label=A\tfile=linux:1:2\tsize=3\tmodified=-4\tname=a", ""},
      {"label=A\tfile=linux:1:2\tsize=3\tmodified=--4\tname=a", "not a number"},
      {"; a comment", ""},
      {"   ", ""},
      {"label=A\tfile=linux:1:2\tsize=3\tname=a", "is not label=TEXT"},
      {"label=A file=linux:1:2 size=3 modified=4 name=a", "is not label=TEXT"},
      {"label=A\tfile=linux:12\tsize=3\tmodified=4\tname=a", "is not SYSTEM:VOLUME:INDEX"},
      {"label=A\tfile=1:2\tsize=3\tmodified=4\tname=a", "is not SYSTEM:VOLUME:INDEX"},
      {"label=A\tfile=dos:1:2\tsize=3\tmodified=4\tname=a", "neither windows nor linux"},
      {"label=A\tfile=windows:x:2\tsize=3\tmodified=4\tname=a", "not a number"},
      {"label=A\tfile=linux:1:2\tsize=-3\tmodified=4\tname=a", "not a number"},
      {"label=A\tfile=linux:1:2\tsize=99999999999999999999\tmodified=4\tname=a", "not a number"},
      {"label=\tfile=linux:1:2\tsize=3\tmodified=4\tname=a", "cannot be empty"},
      {"label=A\tfile=linux:1:0\tsize=3\tmodified=4\tname=a", "no identity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LabelsRead one = ParseLabels(std::string(c.line) + "\n");
    if (*c.why == '\0') {
      EXPECT_TRUE(one.bad.empty()) << one.bad.front().why;
    } else {
      ASSERT_EQ(one.bad.size(), 1u);
      EXPECT_NE(one.bad[0].why.find(c.why), std::string::npos) << one.bad[0].why;
      EXPECT_EQ(one.bad[0].line, 1u);
    }
  }
  // One label a file: a second line for it is not used, where it names the file by the numbers of
  // the same system or of the other one (whose volume is told otherwise).
  for (const char* second : {"linux:1:2", "windows:9:2"}) {
    const LabelsRead twice = ParseLabels("label=A\tfile=linux:1:2\tsize=3\tmodified=4\tname=a\n"
                                         "label=B\tfile=" + std::string(second) + "\tsize=3\tmodified=4\tname=b\n");
    ASSERT_EQ(twice.bad.size(), 1u) << second;
    EXPECT_EQ(twice.bad[0].line, 2u);
    EXPECT_EQ(twice.entries.size(), 1u);
  }
  EXPECT_TRUE(ParseLabels("label=A\tfile=linux:1:2\tsize=3\tmodified=4\tname=a\n"
                          "label=B\tfile=linux:9:2\tsize=3\tmodified=4\tname=b\n").bad.empty());
}

// Where each label goes: on the file of its identity where its size and time agree and its disk
// keeps identities; else uncertain, or lost, and never on another file, however alike. A label given
// by the other system's tools (natively, korvanel.exe's under Wine, whose volume numbers differ) is
// found by the file index alone.
TEST(LabelsFile, APlaceIsGivenOnlyForSure) {
  const std::string other = std::string(kIdentitySystem) == "linux" ? "windows" : "linux";
  const auto facts = [](std::uint64_t file, std::uint64_t size, std::int64_t modified, std::uint64_t volume = 5) {
    NameFacts made;
    made.exists = true;
    made.volume = volume;
    made.file = file;
    made.size = size;
    made.modified = modified;
    return made;
  };
  struct Case {
    const char* name;
    std::vector<NameFacts> files;  // under a.bgl, a.bgl2
    bool keeps;
    LabelPlace place;
    const char* under;  // where placed or uncertain
    const char* says;
    std::string system;  // of the entry's numbers; empty: this system's
  };
  const Case cases[] = {
      {"its file, renamed", {facts(42, 100, 1000), facts(43, 100, 1000)}, true, LabelPlace::kPlaced, "a.bgl", "", ""},
      {"a copy alike in all but identity", {facts(44, 100, 1000), facts(43, 100, 1000)}, true, LabelPlace::kLost, "",
       "is another file", ""},
      {"gone", {facts(43, 7, 7)}, true, LabelPlace::kLost, "", "replaced by a copy", ""},
      {"written over", {facts(43, 100, 1000), facts(42, 100, 1001)}, true, LabelPlace::kUncertain, "a.bgl2",
       "size or last-write time changed", ""},
      {"grown", {facts(42, 101, 1000)}, true, LabelPlace::kUncertain, "a.bgl", "size or last-write time changed", ""},
      {"on FAT", {facts(42, 100, 1000)}, false, LabelPlace::kUncertain, "a.bgl", "no lasting identity", ""},
      {"no identity told", {facts(0, 100, 1000)}, true, LabelPlace::kLost, "", "", ""},
      {"its index on another volume", {facts(42, 100, 1000, 6)}, true, LabelPlace::kLost, "", "", ""},
      {"given by the other system's tools", {facts(42, 100, 1000, 6)}, true, LabelPlace::kPlaced, "a.bgl", "", other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelEntry entry{5, 42, 100, 1000, "a.bgl2", "winter", 1, c.system.empty() ? kIdentitySystem : c.system};
    std::vector<LookedName> looked;
    const char* names[] = {"a.bgl", "a.bgl2"};
    for (size_t i = 0; i < c.files.size(); ++i) {
      looked.push_back({{&kStartPass, 1, i == 0 ? kActive : kSecond, names[i]}, c.files[i]});
    }
    const std::vector<PlacedLabel> placed =
        PlaceLabels({entry}, looked, [&](const std::string&) { return c.keeps; });
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].place, c.place);
    EXPECT_EQ(placed[0].name, c.under);
    EXPECT_NE(placed[0].why.find(c.says), std::string::npos) << placed[0].why;
    Labels labels;
    labels.placed = placed;
    labels.looked = looked;
    for (const LookedName& name : looked) {
      const bool carries = c.place == LabelPlace::kPlaced && name.where.name == c.under;
      EXPECT_EQ(labels.LabelOf(name.facts) != nullptr, carries) << name.where.name;
    }
    EXPECT_EQ(FilesOfLabel(labels, "winter").size(), c.place == LabelPlace::kPlaced ? 1u : 0u);
    EXPECT_EQ(LabelsInDoubt(labels, "winter").size(), c.place == LabelPlace::kPlaced ? 0u : 1u);
  }
}

}  // namespace
