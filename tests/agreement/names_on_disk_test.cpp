// Names that stand on a Linux disk but that the system reads otherwise: a file named as a device of
// Windows (con, aux.bgl), which no rename reaches, and files whose names differ in letter case only
// (a.bgl and A.BGL), of which Wine takes the exact spelling first and any other once that one has
// moved. For each case of the table, `check` gives its verdict and finding, the companion's `plan`
// makes the renames that its `run` makes, the run leaves the disk that the table says with no
// rename refused, and under Wine the module itself (Korvanel.dll in the modules folder, loaded by
// module-host as the simulator loads it) leaves it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/agreement/linux_disk.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct NamesCase {
  const char* name;
  const char* pass;  // "start" or "stop"
  const char* path;  // DynamicScenery1 of the pass's section
  std::vector<std::string> files;    // laid out in this order, each holding its own name
  std::vector<std::string> devices;  // the names of the group that Windows takes for devices
  const char* verdict;
  const char* finding;  // the code of the warning about the position, or null for none
  std::map<std::string, std::string> moves;  // "name before" to "name after", for each file moved
};

const NamesCase kCases[] = {
    {"a device as the active name", "start", "con", {"con", "con2"}, {"con"}, "device", "device-name", {}},
    {"a device under every name", "start", "aux.bgl", {"aux.bgl", "aux.bgl2", "aux.bglx"},
     {"aux.bgl", "aux.bgl2", "aux.bglx"}, "device", "device-name", {}},
    // "lpt" is a file, "lpt2" and "lpt3" are the devices LPT2 and LPT3: the active file moves to the
    // holding name, and nothing moves it on.
    {"devices as the second and third names", "stop", "lpt", {"lpt", "lpt2", "lpt3"}, {"lpt2", "lpt3"}, "device",
     "device-name", {{"lpt", "lptx"}}},
    {"a device in a folder, in capitals", "start", "scenery\\NUL.bgl", {"scenery/nul.bgl", "scenery/nul.bgl2"},
     {"scenery\\NUL.bgl", "scenery\\NUL.bgl2", "scenery\\NUL.bglx"}, "device", "device-name", {}},
    // Once a.bgl has moved, Wine takes A.BGL for it: a.bgl2 finds its new name taken.
    {"a twin of the active name", "start", "a.bgl", {"a.bgl", "A.BGL", "a.bgl2"}, {}, "ok", "letter-case-twin",
     {{"a.bgl", "a.bglx"}}},
    {"a twin of the second name", "start", "a.bgl", {"a.bgl", "a.bgl2", "A.BGL2"}, {}, "ok", "letter-case-twin",
     {{"a.bgl", "a.bglx"}, {"a.bgl2", "a.bgl"}}},
    {"a twin of the third name", "stop", "a.bgl", {"a.bgl", "a.bgl2", "a.bgl3", "A.BGL3"}, {}, "ok", "letter-case-twin",
     {{"a.bgl", "a.bglx"}, {"a.bgl3", "a.bgl"}}},
    // The capitals name the twin in capitals; the other stays where it is.
    {"the twin in capitals listed", "start", "A.BGL", {"a.bgl", "A.BGL", "A.BGL2"}, {}, "ok", "letter-case-twin",
     {{"A.BGL", "A.BGLx"}}},
    {"twins beside another group", "start", "b.bgl", {"b.bgl", "b.bgl2", "a.bgl", "A.BGL"}, {}, "ok", nullptr,
     {{"b.bgl", "b.bgl2"}, {"b.bgl2", "b.bgl"}}},
};

// Lays out `c` in the sandbox afresh; returns the disk.
LinuxDisk LayOut(const NamesCase& c, const Sandbox& sandbox) {
  ClearLinuxDisk(sandbox.root());
  const std::string section = c.pass == std::string("start") ? "PathSwap2" : "PathSwap3";
  sandbox.WriteConfig("[" + section + "]\r\nDynamicScenery1=" + c.path + "\r\n");
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : c.files) files.emplace_back(name, name);
  WriteOnLinuxDisk(sandbox, files);
  return ReadLinuxDisk(sandbox.root());
}

// The files of `before` after the case's moves.
std::map<std::string, std::string> Expected(const NamesCase& c, const LinuxDisk& before) {
  std::map<std::string, std::string> after = before.files;
  for (const auto& [from, to] : c.moves) after.erase(from);
  for (const auto& [from, to] : c.moves) after[to] = before.files.at(from);
  return after;
}

// The renames that a plan or a run tells of and that were (or will be) made, as "from > to".
std::vector<std::string> MadeRenames(const json& report) {
  std::vector<std::string> made;
  for (const json& rename : report["renames"]) {
    if (rename["succeeded"].get<bool>()) {
      made.push_back(rename["from"].get<std::string>() + " > " + rename["to"].get<std::string>());
    }
  }
  return made;
}

TEST(NamesOnDisk, CheckPlanRunAndTheModuleAgree) {
  for (const NamesCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const LinuxDisk before = LayOut(c, sandbox);
    const std::map<std::string, std::string> expected = Expected(c, before);

    const ProgramResult check = RunProgram(ProgramBeside("korvanel"), {"check", "--json"});
    const json report = json::parse(check.out);
    const json& position = report["sections"][c.pass == std::string("start") ? 0 : 1]["positions"][0];
    EXPECT_EQ(position["verdict"], c.verdict) << check.out;
    std::vector<std::string> codes;
    for (const json& finding : report["findings"]) {
      if (finding["level"] == "warning") codes.push_back(finding["code"]);
    }
    std::vector<std::string> warned;
    if (c.finding != nullptr) warned.push_back(c.finding);
    EXPECT_EQ(codes, warned) << check.out;
    EXPECT_EQ(check.status, c.finding == nullptr ? 0 : 1);
    // A device is no file: it has no size or time of its own.
    for (const json& name : position["names"]) {
      const bool device = std::find(c.devices.begin(), c.devices.end(), name["name"]) != c.devices.end();
      if (device) {
        EXPECT_FALSE(name["exists"].get<bool>()) << name.dump();
      }
    }

    const ProgramResult plan = RunProgram(ProgramBeside("korvanel"), {"plan", c.pass, "--json"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(ReadLinuxDisk(sandbox.root()).files, before.files) << "the plan changed the disk";

    const ProgramResult run = RunProgram(ProgramBeside("korvanel"), {"run", c.pass, "--json"});
    EXPECT_EQ(run.status, 0) << "a rename that names cannot make is refused by no one\n" << run.out;
    const json ran = json::parse(run.out);
    EXPECT_EQ(MadeRenames(json::parse(plan.out)), MadeRenames(ran)) << "plan:\n" << plan.out << "\nrun:\n" << run.out;
    EXPECT_TRUE(ran["unfinished"].empty()) << run.out;
    EXPECT_EQ(ReadLinuxDisk(sandbox.root()).files, expected) << "after the companion's run";

#ifdef _WIN32
    LayOut(c, sandbox);
    fs::copy_file(Beside("Korvanel.dll"), sandbox.root() / "modules" / "Korvanel.dll");
    const char* only = c.pass == std::string("start") ? "--start-only" : "--stop-only";
    const ProgramResult host = RunProgram(ProgramBeside("module-host"), {only});
    ASSERT_EQ(host.status, 0) << host.err;
    EXPECT_EQ(ReadLinuxDisk(sandbox.root()).files, expected) << "after the module's pass";
#endif
    ClearLinuxDisk(sandbox.root());
  }
}

}  // namespace
