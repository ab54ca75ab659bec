// `korvanel fly` starts the simulator's program as its shortcut does, and does not wait for it:
// here a stand-in of ours (simulator_stand_in), which notes the folder it was started in and with
// what. korvanel.exe starts it itself, as FS9.EXE in the simulator's folder; the native korvanel
// starts it through `wine`, for which a copy of the stand-in stands on PATH here, in the Wine prefix
// it found. (Run alone: while the stand-in runs as FS9.EXE, every other test would see the
// simulator.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "tests/stand_in/stand_in.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("korvanel"), arguments); }

// Waits until `file` stands in the sandbox, for at most about a minute (a stand-in that never came).
bool Appears(const Sandbox& sandbox, const std::string& file) {
  for (unsigned waited = 0; !fs::exists(sandbox.root() / file) && waited < 3000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fs::exists(sandbox.root() / file);
}

// Ends the stand-in started as `program` in the sandbox, and waits until it has ended: on Windows
// until its program can be deleted, which the system refuses while it runs, so that the next test
// does not see the simulator running.
bool Ended(const Sandbox& sandbox, const std::string& program) {
  fs::remove(sandbox.root() / "started.txt");
  if (!Appears(sandbox, "ended.txt")) return false;
#ifdef _WIN32
  std::error_code running;
  for (unsigned waited = 0; !fs::remove(sandbox.root() / program, running) && waited < 3000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return !fs::exists(sandbox.root() / program);
#else
  (void)program;
  return true;
#endif
}

// The simulator's program in the sandbox under `name`, for as long as this lives: on Windows the
// stand-in itself; natively a file of that name, with the stand-in as `wine` on PATH (in a folder of
// the sandbox's modules folder, which Files leaves out), in a Wine prefix of the sandbox's own.
class SimulatorProgram {
 public:
  SimulatorProgram(const Sandbox& sandbox, const std::string& name)
#ifdef _WIN32
  {
    fs::copy_file(ProgramBeside("simulator_stand_in"), sandbox.root() / name);
  }
#else
      : prefix_(sandbox), path_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") {
    sandbox.Write(name, "the simulator");
    const fs::path folder = sandbox.root() / "modules" / "bin";
    fs::create_directories(folder);
    fs::copy_file(ProgramBeside("simulator_stand_in"), folder / "wine");
    setenv("PATH", (folder.string() + ":" + path_).c_str(), 1);
  }
  ~SimulatorProgram() { setenv("PATH", path_.c_str(), 1); }
  const std::string& prefix() const { return prefix_.path(); }

 private:
  SandboxWinePrefix prefix_;
  std::string path_;
#endif
};

// Fly starts the program in the simulator's folder, found in any letter case, and returns while it
// runs; while it runs, fly and choose refuse.
TEST(Fly, StartsTheSimulatorInItsFolderAndDoesNotWaitForIt) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a\n");
  sandbox.Write("a", "a");
  sandbox.Write("a2", "a2");
  // No program of the simulator's: refused, nothing started.
  const ProgramResult missing = RunTool({"fly", "--json"});
  EXPECT_EQ(missing.status, 1) << missing.out;
  const json refused = json::parse(missing.out);
  EXPECT_EQ(refused["refused"], "no-program");
  EXPECT_FALSE(refused["started"].get<bool>());
  EXPECT_NE(refused["message"].get<std::string>().find("holds no FS9.EXE"), std::string::npos) << missing.out;
  EXPECT_FALSE(fs::exists(sandbox.root() / "started.txt"));

  const SimulatorProgram program(sandbox, "Fs9.exe");
  const ProgramResult flown = RunTool({"fly"});
  EXPECT_EQ(flown.status, 0) << flown.out << flown.err;
  EXPECT_NE(flown.out.find("Started FS9.EXE in "), std::string::npos) << flown.out;
  ASSERT_TRUE(Appears(sandbox, "started.txt")) << "the simulator was not started";
  // It runs on after fly has ended.
  EXPECT_FALSE(fs::exists(sandbox.root() / "ended.txt"));
  const std::string started = ReadFile(sandbox.root() / "started.txt");
  EXPECT_NE(started.find("folder=" + fs::current_path().string() + "\n"), std::string::npos) << started;
#ifdef _WIN32
  // Its program from the simulator's folder, named in any letter case (Windows finds it so).
  std::string upper = started;
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  std::string folder = fs::current_path().string();
  for (char& c : folder) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  EXPECT_NE(upper.find("ARGUMENT=" + folder + "\\FS9.EXE\n"), std::string::npos) << started;
  // Running as FS9.EXE, it is the simulator: fly and choose refuse, renaming nothing.
  const ProgramResult again = RunTool({"fly", "--json"});
  EXPECT_EQ(again.status, 1) << again.out;
  EXPECT_EQ(json::parse(again.out)["refused"], "simulator-running");
  const auto before = sandbox.Files();
  const ProgramResult choose = RunTool({"choose", "start", "1", "active"});
  EXPECT_EQ(choose.status, 1) << choose.out;
  EXPECT_NE(choose.err.find("The simulator (FS9.EXE) is running, so nothing was renamed"), std::string::npos)
      << choose.err;
  EXPECT_EQ(sandbox.Files(), before);
#else
  EXPECT_NE(started.find("argument=FS9.EXE\n"), std::string::npos) << started;
  EXPECT_NE(started.find("WINEPREFIX=" + program.prefix() + "\n"), std::string::npos) << started;
#endif
  EXPECT_TRUE(Ended(sandbox, "Fs9.exe"));
}

// With --label, fly chooses the files of that label first, and starts the simulator once every one
// is chosen; a label that no file carries starts nothing.
TEST(Fly, WithALabelChoosesItsFilesFirst) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a\n");
  sandbox.Write("a", "a");
  sandbox.Write("a2", "a2");
  const SimulatorProgram program(sandbox, "FS9.EXE");
  ASSERT_EQ(RunTool({"label", "start", "1", "active", "Tonight"}).status, 0);
  const ProgramResult unknown = RunTool({"fly", "--label", "Tomorrow", "--json"});
  EXPECT_EQ(unknown.status, 1) << unknown.out;
  EXPECT_EQ(json::parse(unknown.out)["refused"], "not-chosen");
  EXPECT_FALSE(fs::exists(sandbox.root() / "started.txt"));

  const ProgramResult flown = RunTool({"fly", "--label", "Tonight", "--json"});
  EXPECT_EQ(flown.status, 0) << flown.out << flown.err;
  const json report = json::parse(flown.out);
  EXPECT_TRUE(report["started"].get<bool>());
  EXPECT_EQ(report["choice"]["groups"][0]["runs"].size(), 1u) << flown.out;
  EXPECT_EQ(sandbox.Files().at("a2"), "a");  // so that the start brings it back
  ASSERT_TRUE(Appears(sandbox, "started.txt")) << "the simulator was not started";
  EXPECT_TRUE(Ended(sandbox, "FS9.EXE"));
}

// Natively, where no wine stands on PATH, fly says so, and starts nothing.
#ifndef _WIN32
TEST(Fly, SaysWhereWineIsMissing) {
  Sandbox sandbox;
  sandbox.Write("FS9.EXE", "the simulator");
  SandboxWinePrefix prefix(sandbox);
  const std::string old = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (sandbox.root() / "modules").c_str(), 1);
  const ProgramResult result = RunProgram(ProgramBeside("korvanel"), {"fly"});
  setenv("PATH", old.c_str(), 1);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("wine was not found on PATH"), std::string::npos) << result.err;
}
#endif

// While the simulator runs, fly and choose refuse, and nothing is renamed.
TEST(Fly, RefusesWhileTheSimulatorRuns) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap3]\nDynamicScenery1=b\n");
  for (const char* name : {"b", "b2", "b3", "FS9.EXE"}) sandbox.Write(name, name);
  const auto before = sandbox.Files();
  StandIn simulator(ProgramBeside("hold_files"), {}, true);
  ASSERT_TRUE(simulator.holding());
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"fly"}, {"choose", "stop", "1", "second"}, {"choose", "stop", "1", "third", "--dry-run", "--json"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramResult result = RunTool(arguments);
    EXPECT_EQ(result.status, 1);
    const std::string said =
        arguments.back() == "--json" ? json::parse(result.out)["message"].get<std::string>() : result.err;
    EXPECT_NE(said.find("The simulator (FS9.EXE) is running"), std::string::npos) << said;
    EXPECT_NE(said.find("Close the simulator first"), std::string::npos) << said;
  }
  EXPECT_EQ(sandbox.Files(), before);
  EXPECT_FALSE(fs::exists(sandbox.root() / "started.txt"));
}

}  // namespace
