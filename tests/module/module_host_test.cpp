// The built module, loaded by the loader stand-in as the simulator loads it, acting on real files.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/companion/words/pass_words.h"
#include "tests/outcome_tables.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

// Runs module-host in the current folder with `arguments`.
ProgramResult RunHost(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("module-host"), arguments); }

// Installs the module `dll` of those beside this test as modules\Korvanel.dll.
void InstallModule(const std::string& dll) {
  // TRUE makes the copy fail when the target exists, so each folder takes one install. The target
  // is a relative path, so the sandbox must come first. A failed assertion leaves only this
  // helper; the calling test goes on.
  ASSERT_TRUE(CopyFileW(Beside(dll).c_str(), L"modules\\Korvanel.dll", TRUE)) << dll;
}

// Every row of both tables, five positions to a run: the host runs only the routine of the table,
// and the other section's files stay as they are.
TEST(ModuleHost, RunsThePassesAsTheTablesSay) {
  for (const OutcomeTable& table : OutcomeTables()) {
    // The last run may be short: with 12 rows and five positions, the runs cover rows 0 to 4, 5 to
    // 9, and 10 to 11.
    for (size_t first = 0; first < table.rows.size(); first += kLastPosition) {
      Sandbox sandbox;
      InstallModule("Korvanel.dll");
      std::string config = std::string("[") + table.pass.section + "]\r\n";
      const size_t end = std::min(table.rows.size(), first + kLastPosition);
      for (size_t row = first; row < end; ++row) {
        // The file name carries the row's index in the whole table, while the position starts
        // again at 1 in each run: row 7 is group7.bgl at DynamicScenery3.
        const std::string group = "group" + std::to_string(row) + ".bgl";
        config += "DynamicScenery" + std::to_string(row - first + 1) + "=scenery\\" + group + "\r\n";
        for (const auto& [name, contents] : FilesOf(LayoutOf(table, table.rows[row].before), "scenery/" + group)) {
          sandbox.Write(name, contents);
        }
      }
      // Passes are compared by address, so table.pass has to be the very object that kPasses
      // points to. A copy would get its own section written a second time.
      for (const Pass* other : kPasses) {
        if (other != &table.pass) config += std::string("[") + other->section + "]\r\nDynamicScenery1=untouched\r\n";
      }
      // Three different contents, so that a swap of two files or a rotation of three would show if
      // the other routine ran.
      sandbox.Write("untouched", "u");
      sandbox.Write("untouched2", "v");
      sandbox.Write("untouched3", "w");
      sandbox.WriteConfig(config);

      const ProgramResult result = RunHost({std::string("--") + WordsOf(table.pass).word + "-only"});
      ASSERT_EQ(result.status, 0) << result.err;
      const auto files = sandbox.Files();
      for (size_t row = first; row < end; ++row) {
        SCOPED_TRACE(std::string(table.pass.section) + " " + table.rows[row].before);
        EXPECT_EQ(InColumns(table, LayoutIn(files, "scenery/group" + std::to_string(row) + ".bgl")),
                  table.rows[row].after);
      }
      EXPECT_EQ(files.at("untouched"), "u");
      EXPECT_EQ(files.at("untouched2"), "v");
      EXPECT_EQ(files.at("untouched3"), "w");
    }
  }
}

TEST(ModuleHost, RunsStartThenStopAndRepeatsOnRequest) {
  Sandbox sandbox;
  InstallModule("Korvanel.dll");
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=two\r\n[PathSwap3]\r\nDynamicScenery1=three\r\n");
  // Each file holds its own name, so the maps below tell where each content came from.
  for (const char* name : {"two", "two2", "three", "three2", "three3"}) sandbox.Write(name, name);

  const auto atStart = sandbox.Files();
  // Loading and unloading the library does nothing of the module's own.
  ProgramResult result = RunHost({"--starts", "0", "--stops", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(sandbox.Files(), atStart);

  // One start and one stop move each group a single step: the pair is swapped, and the three files
  // are rotated by one.
  result = RunHost({});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{
                                 {"two", "two2"}, {"two2", "two"}, {"three", "three3"}, {"three2", "three"},
                                 {"three3", "three2"}}));
  EXPECT_NE((result.out + result.err).find("start routine returned"), std::string::npos) << (result.out + result.err);
  EXPECT_LT((result.out + result.err).find("start routine returned"), (result.out + result.err).find("stop routine returned"));

  // This goes on from the files the last run left. The pair has then had 1 + 3 = 4 swaps and the
  // three files 1 + 2 = 3 rotations, so both are back where they began. With the two routines
  // exchanged, the counts would be 3 and 4, and neither group would be restored.
  result = RunHost({"--starts", "3", "--stops", "2"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{
                                 {"two", "two"}, {"two2", "two2"}, {"three", "three"}, {"three2", "three2"},
                                 {"three3", "three3"}}));
}

TEST(ModuleHost, NamesEachFaultAndFails) {
  struct Case {
    const char* name;
    const char* dll;  // beside this test, installed as modules\Korvanel.dll; null for none
    std::vector<std::string> arguments;
    // Pieces of text that must each appear somewhere in the output, in any order.
    std::vector<std::string> lines;
  };
  // The fields are counted from 1, so field 6 is Linkage[5] of the bad module. Its faults are all
  // expected from one run: the host may not stop at the first.
  const Case cases[] = {
      {"no module", nullptr, {}, {"module-host: modules\\Korvanel.dll: cannot be loaded: "}},
      {"records wrong", "bad_module.dll", {},
       {"module-host: modules\\Korvanel.dll: Linkage field 1 (module identifier) is 0x000002DA, expected 0x000002D9",
        "Linkage field 2 (start routine) is 0x00000000, expected the address of a routine inside the module",
        "Linkage field 6 (interface version) is 0x00000800, expected 0x00000900",
        "no export named ImportTable, expected the module's import record",
        "module-host: modules\\Korvanel.dll: not a module the simulator can use"}},
      {"another module name", nullptr, {"modules\\Other.dll"}, {"module-host: modules\\Other.dll: cannot be loaded"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    if (c.dll != nullptr) InstallModule(c.dll);
    const ProgramResult result = RunHost(c.arguments);
    EXPECT_EQ(result.status, 1);
    for (const std::string& line : c.lines) EXPECT_NE((result.out + result.err).find(line), std::string::npos) << (result.out + result.err);
    // This is the common end of the start and stop messages, so neither routine may have run.
    EXPECT_EQ((result.out + result.err).find("routine returned"), std::string::npos) << (result.out + result.err);
  }
  Sandbox sandbox;
  // No module is installed here, and failing to load one gives 1, as in the first case. A status
  // of 2 therefore shows that the contradictory arguments are refused first.
  EXPECT_EQ(RunHost({"--start-only", "--stop-only"}).status, 2);
}

}  // namespace
