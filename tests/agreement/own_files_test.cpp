// Configurations whose renames move the simulator's own files: the modules folder, the
// configuration, the module's file, a folder that holds the simulator's folder, the simulator's
// folder itself. The module reads each position afresh from the file, so what an earlier position
// moved decides what the later ones read. For each case of the table, the companion's `run` and,
// under Wine, the module itself (Korvanel.dll in the modules folder, loaded by module-host as the
// simulator loads it) leave the disk that the table says, and the companion's `plan` makes the very
// renames that its `run` makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The simulator's folder of every case, below the sandbox's folder, so that a folder above it can
// be renamed without renaming the sandbox.
const char kSimulator[] = "outer/sim";
// In a configuration, where the full name of the folder above the simulator's ("outer") stands.
const char kOuterMark[] = "<outer>";
// What the module's file holds, natively (where it is a stand-in) and under Wine (as told apart
// from the other files).
const char kModuleFile[] = "(the module)";

// Every file below the sandbox's folder, by its name relative to it with "/" and in small letters
// (Windows and Wine ignore letter case), with what it holds.
std::map<std::string, std::string> Disk(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().lexically_relative(root).generic_string();
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const std::string contents = ReadFile(entry.path());
    files[name] = contents.compare(0, 2, "MZ") == 0 ? kModuleFile : contents;
  }
  return files;
}

struct OwnFilesCase {
  const char* name;
  const char* pass;  // "start" or "stop"
  std::string config;
  // Besides the configuration and the module's file, below the simulator's folder: each file holds
  // its own name, a configuration its text.
  std::map<std::string, std::string> files;
  // Each file that the pass moves, "name before>name after", below the sandbox's folder, in small
  // letters.
  std::map<std::string, std::string> moves;
  bool nativeRunAgrees = true;  // see the case of a folder above the simulator's
};

const OwnFilesCase kCases[] = {
    {"the modules folder, after which the module reads the default",
     "start", "[PathSwap2]\r\nDynamicScenery1=Modules\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/modules/korvanel.ini", "outer/sim/modules2/korvanel.ini"},
      {"outer/sim/modules/korvanel.dll", "outer/sim/modules2/korvanel.dll"}}},
    {"the modules folder spelt through \"..\", at a stop",
     "stop", "[PathSwap3]\r\nDynamicScenery1=modules\\..\\modules\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/modules/korvanel.ini", "outer/sim/modules2/korvanel.ini"},
      {"outer/sim/modules/korvanel.dll", "outer/sim/modules2/korvanel.dll"}}},
    {"the modules folder traded with another, whose configuration the module then reads",
     "start", "[PathSwap2]\r\nDynamicScenery1=.\\MODULES\r\nDynamicScenery2=a.bgl\r\n",
     {{"Modules2/Korvanel.ini", "[PathSwap2]\r\nDynamicScenery3=b.bgl\r\n"}},
     {{"outer/sim/modules/korvanel.ini", "outer/sim/modules2/korvanel.ini"},
      {"outer/sim/modules/korvanel.dll", "outer/sim/modules2/korvanel.dll"},
      {"outer/sim/modules2/korvanel.ini", "outer/sim/modules/korvanel.ini"},
      {"outer/sim/b.bgl", "outer/sim/b.bgl2"}, {"outer/sim/b.bgl2", "outer/sim/b.bgl"}}},
    {"the modules folder with a separator at its end, which would move into itself",
     "start", "[PathSwap2]\r\nDynamicScenery1=.\\MODULES\\\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/a.bgl", "outer/sim/a.bgl2"}, {"outer/sim/a.bgl2", "outer/sim/a.bgl"}}},
    {"the configuration traded with another, which the module then reads",
     "start", "[PathSwap2]\r\nDynamicScenery1=MODULES\\KORVANEL.INI\r\nDynamicScenery2=a.bgl\r\n",
     {{"modules/Korvanel.ini2", "[PathSwap2]\r\nDynamicScenery2=b.bgl\r\n"}},
     {{"outer/sim/modules/korvanel.ini", "outer/sim/modules/korvanel.ini2"},
      {"outer/sim/modules/korvanel.ini2", "outer/sim/modules/korvanel.ini"},
      {"outer/sim/b.bgl", "outer/sim/b.bgl2"}, {"outer/sim/b.bgl2", "outer/sim/b.bgl"}}},
    {"the configuration moved away, nothing in its place",
     "stop", "[PathSwap3]\r\nDynamicScenery1=modules\\Korvanel.ini\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/modules/korvanel.ini", "outer/sim/modules/korvanel.ini2"}}},
    {"the module's own file, after which the configuration is still read",
     "stop", "[PathSwap3]\r\nDynamicScenery1=modules\\Korvanel.dll\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/modules/korvanel.dll", "outer/sim/modules/korvanel.dll2"},
      {"outer/sim/a.bgl", "outer/sim/a.bgl2"}, {"outer/sim/a.bgl2", "outer/sim/a.bgl3"}}},
    {"the simulator's folder itself, which is in use and not renamed",
     "start", "[PathSwap2]\r\nDynamicScenery1=..\\sim\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/a.bgl", "outer/sim/a.bgl2"}, {"outer/sim/a.bgl2", "outer/sim/a.bgl"}}},
    // Wine keeps the current folder by its name, which then names nothing; natively the current
    // folder moves with the folder above it, so the native run still reads the configuration.
    {"a folder above the simulator's, by its drive path",
     "start", std::string("[PathSwap2]\r\nDynamicScenery1=") + kOuterMark + "\r\nDynamicScenery2=a.bgl\r\n", {},
     {{"outer/sim/modules/korvanel.ini", "outer2/sim/modules/korvanel.ini"},
      {"outer/sim/modules/korvanel.dll", "outer2/sim/modules/korvanel.dll"},
      {"outer/sim/a.bgl", "outer2/sim/a.bgl"}, {"outer/sim/a.bgl2", "outer2/sim/a.bgl2"},
      {"outer/sim/b.bgl", "outer2/sim/b.bgl"}, {"outer/sim/b.bgl2", "outer2/sim/b.bgl2"}},
     false},
};

// Lays out `c` in the sandbox afresh, the simulator's folder the current one; returns the disk.
std::map<std::string, std::string> LayOut(const OwnFilesCase& c, const Sandbox& sandbox, const std::string& outer) {
  fs::current_path(sandbox.root());
  for (const char* top : {"outer", "outer2"}) fs::remove_all(sandbox.root() / top);
  const std::string folder = std::string(kSimulator) + "/";
  std::string config = c.config;
  const size_t mark = config.find(kOuterMark);
  if (mark != std::string::npos) config.replace(mark, std::string(kOuterMark).size(), outer);
  sandbox.Write(folder + "modules/Korvanel.ini", config);
  for (const char* file : {"a.bgl", "a.bgl2", "b.bgl", "b.bgl2"}) sandbox.Write(folder + file, file);
  for (const auto& [name, contents] : c.files) sandbox.Write(folder + name, contents);
#ifdef _WIN32
  fs::copy_file(Beside("Korvanel.dll"), sandbox.root() / kSimulator / "modules" / "Korvanel.dll");
#else
  sandbox.Write(folder + "modules/Korvanel.dll", kModuleFile);
#endif
  const std::map<std::string, std::string> disk = Disk(sandbox.root());
  fs::current_path(sandbox.root() / kSimulator);
  return disk;
}

// The disk that the case's moves make of `before`.
std::map<std::string, std::string> Expected(const OwnFilesCase& c, const std::map<std::string, std::string>& before) {
  std::map<std::string, std::string> after = before;
  for (const auto& [from, to] : c.moves) after.erase(from);
  for (const auto& [from, to] : c.moves) after[to] = before.at(from);
  return after;
}

// The renames that a plan or a run tells of and that were (or will be) made, as "N: from > to".
std::vector<std::string> MadeRenames(const json& report) {
  std::vector<std::string> made;
  for (const json& rename : report["renames"]) {
    if (rename["succeeded"].get<bool>()) {
      made.push_back(std::to_string(rename["position"].get<unsigned>()) + ": " + rename["from"].get<std::string>() +
                     " > " + rename["to"].get<std::string>());
    }
  }
  return made;
}

TEST(OwnFiles, PlanRunAndTheModuleMoveTheSame) {
  for (const OwnFilesCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const DrivePath drive(sandbox.root() / "outer");
    const std::map<std::string, std::string> before = LayOut(c, sandbox, drive.name());
    const std::map<std::string, std::string> expected = Expected(c, before);
    const ProgramResult plan = RunProgram(ProgramBeside("korvanel"), {"plan", c.pass, "--json"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(Disk(sandbox.root()), before) << "the plan changed the disk";

    LayOut(c, sandbox, drive.name());
    const ProgramResult run = RunProgram(ProgramBeside("korvanel"), {"run", c.pass, "--json"});
    ASSERT_TRUE(run.status == 0 || run.status == 1) << run.err;
#ifndef _WIN32
    if (!c.nativeRunAgrees) continue;
#endif
    EXPECT_EQ(MadeRenames(json::parse(plan.out)), MadeRenames(json::parse(run.out)))
        << "plan:\n" << plan.out << "\nrun:\n" << run.out;
    EXPECT_EQ(Disk(sandbox.root()), expected) << "after the companion's run";

#ifdef _WIN32
    LayOut(c, sandbox, drive.name());
    const ProgramResult host = RunProgram(ProgramBeside("module-host"), {c.pass == std::string("start") ? "--start-only" : "--stop-only"});
    ASSERT_EQ(host.status, 0) << host.err;
    EXPECT_EQ(Disk(sandbox.root()), expected) << "after the module's pass";
#endif
  }
}

// A run in which the system refuses to rename the simulator's folder names that group among those
// that did not finish, but offers no --position: no run finishes it; the entry is to be taken out.
TEST(OwnFiles, ARunRefusedTheSimulatorsFolderSaysToTakeTheEntryOut) {
  Sandbox sandbox;
  fs::create_directories(sandbox.root() / kSimulator / "modules");
  sandbox.Write(std::string(kSimulator) + "/modules/Korvanel.ini", "[PathSwap2]\r\nDynamicScenery1=..\\sim\r\n");
  fs::current_path(sandbox.root() / kSimulator);
  const ProgramResult run = RunProgram(ProgramBeside("korvanel"), {"run", "start"});
  fs::current_path(sandbox.root());
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("no run finishes this group"), std::string::npos) << run.out;
  // The advice names the program as it was started, and is wrapped to the console's width.
  std::string unwrapped = run.out;
  for (size_t at; (at = unwrapped.find("\n    ")) != std::string::npos;) unwrapped.replace(at, 5, " ");
  EXPECT_NE(unwrapped.find(ProgramBeside("korvanel") + " remove start 1"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("--position"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(sandbox.root() / kSimulator / "modules" / "Korvanel.ini"));
}

}  // namespace
