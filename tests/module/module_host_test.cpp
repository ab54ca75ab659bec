// The built module, loaded by the loader stand-in as the simulator loads it, acting on real files.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcome_tables.h"
#include "sandbox.h"

namespace {

struct Result {
  DWORD exitCode;
  std::string output;  // standard output and error together
};

// Runs module-host in the current folder with `arguments`.
Result RunHost(const std::string& arguments) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process = {};
  std::string command = "\"" KORVANEL_MODULE_HOST "\" " + arguments;
  EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
      << command;
  CloseHandle(writeEnd);
  Result result{~0u, ""};
  char chunk[4096];
  DWORD got;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) result.output.append(chunk, got);
  CloseHandle(readEnd);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}

void InstallModule(const char* dll) { ASSERT_TRUE(CopyFileA(dll, "modules\\Korvanel.dll", TRUE)) << dll; }

std::string NameOf(const std::string& path, VariantName name) {
  const char suffix = VariantSuffix(name);
  return suffix == '\0' ? path : path + suffix;
}

// Every row of both tables, five positions to a run: the host runs only the routine of the table,
// and the other section's files stay as they are.
TEST(ModuleHost, RunsThePassesAsTheTablesSay) {
  for (const OutcomeTable& table : OutcomeTables()) {
    const bool isStart = &table.sequence == &kSwap2Sequence;
    const char* other = isStart ? "PathSwap3" : "PathSwap2";
    for (size_t first = 0; first < table.rows.size(); first += kLastPosition) {
      Sandbox sandbox;
      InstallModule(KORVANEL_DLL);
      std::string config = std::string("[") + table.sequence.section + "]\r\n";
      const size_t end = std::min(table.rows.size(), first + kLastPosition);
      for (size_t row = first; row < end; ++row) {
        const std::string path = "scenery\\group" + std::to_string(row) + ".bgl";
        config += "DynamicScenery" + std::to_string(row - first + 1) + "=" + path + "\r\n";
        for (size_t i = 0; i < table.columns.size(); ++i) {
          if (table.rows[row].before[i] != '-') {
            sandbox.Write(NameOf(path, table.columns[i]), std::string(1, table.rows[row].before[i]));
          }
        }
      }
      config += std::string("[") + other + "]\r\nDynamicScenery1=untouched\r\n";
      sandbox.Write("untouched", "u");
      sandbox.Write("untouched2", "v");
      sandbox.Write("untouched3", "w");
      sandbox.WriteConfig(config);

      const Result result = RunHost(isStart ? "--start-only" : "--stop-only");
      ASSERT_EQ(result.exitCode, 0u) << result.output;
      const auto files = sandbox.Files();
      for (size_t row = first; row < end; ++row) {
        SCOPED_TRACE(std::string(table.sequence.section) + " " + table.rows[row].before);
        const std::string path = "scenery/group" + std::to_string(row) + ".bgl";
        std::string after;
        for (VariantName name : table.columns) {
          auto found = files.find(NameOf(path, name));
          after += found == files.end() ? "-" : found->second;
        }
        EXPECT_EQ(after, table.rows[row].after);
      }
      EXPECT_EQ(files.at("untouched"), "u");
      EXPECT_EQ(files.at("untouched2"), "v");
      EXPECT_EQ(files.at("untouched3"), "w");
    }
  }
}

TEST(ModuleHost, RunsStartThenStopAndRepeatsOnRequest) {
  Sandbox sandbox;
  InstallModule(KORVANEL_DLL);
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=two\r\n[PathSwap3]\r\nDynamicScenery1=three\r\n");
  for (const char* name : {"two", "two2", "three", "three2", "three3"}) sandbox.Write(name, name);

  const auto atStart = sandbox.Files();
  // Loading and unloading the library does nothing of the module's own.
  Result result = RunHost("--starts 0 --stops 0");
  ASSERT_EQ(result.exitCode, 0u) << result.output;
  EXPECT_EQ(sandbox.Files(), atStart);

  result = RunHost("");
  ASSERT_EQ(result.exitCode, 0u) << result.output;
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{
                                 {"two", "two2"}, {"two2", "two"}, {"three", "three3"}, {"three2", "three"},
                                 {"three3", "three2"}}));
  EXPECT_NE(result.output.find("start routine returned"), std::string::npos) << result.output;
  EXPECT_LT(result.output.find("start routine returned"), result.output.find("stop routine returned"));

  result = RunHost("--starts 3 --stops 2");
  ASSERT_EQ(result.exitCode, 0u) << result.output;
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{
                                 {"two", "two"}, {"two2", "two2"}, {"three", "three"}, {"three2", "three2"},
                                 {"three3", "three3"}}));
}

TEST(ModuleHost, NamesEachFaultAndFails) {
  struct Case {
    const char* name;
    const char* dll;  // installed as modules\Korvanel.dll; null for none
    std::string arguments;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no module", nullptr, "", {"module-host: modules\\Korvanel.dll: cannot be loaded: "}},
      {"records wrong", KORVANEL_BAD_MODULE, "",
       {"module-host: modules\\Korvanel.dll: Linkage field 1 (module identifier) is 0x000002DA, expected 0x000002D9",
        "Linkage field 2 (start routine) is 0x00000000, expected the address of a routine inside the module",
        "Linkage field 6 (interface version) is 0x00000800, expected 0x00000900",
        "no export named ImportTable, expected the module's import record"}},
      {"another module name", nullptr, "modules\\Other.dll", {"module-host: modules\\Other.dll: cannot be loaded"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    if (c.dll != nullptr) InstallModule(c.dll);
    const Result result = RunHost(c.arguments);
    EXPECT_EQ(result.exitCode, 1u);
    for (const std::string& line : c.lines) EXPECT_NE(result.output.find(line), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("routine returned"), std::string::npos) << result.output;
  }
  Sandbox sandbox;
  EXPECT_EQ(RunHost("--start-only --stop-only").exitCode, 2u);
}

}  // namespace
