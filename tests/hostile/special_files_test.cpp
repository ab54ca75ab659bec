// The companion where what it reads is no plain file: the configuration or the Wine prefix's
// registry files as a pipe or a device (a link to one), and the modules folder as a link. Natively,
// and as korvanel.exe under Wine, whose Linux disk holds such files too (made by a Linux shell).
// Every command ends (a FIFO once made each of them wait for ever, /dev/zero made them abort), and
// each says what it found; a link to the modules folder is followed, by the edits and the search
// for the simulator's folder too.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ProgramResult RunTool(const std::vector<std::string>& arguments) {
  return RunProgram(ProgramBeside("korvanel"), arguments);
}

// The message of the first finding with `code`, or "(none)".
std::string FindingMessage(const json& report, const std::string& code) {
  for (const json& finding : report["findings"]) {
    if (finding["code"] == code) return finding["message"].get<std::string>();
  }
  return "(none)";
}

// A file that is no plain one, as a shell makes it under `name`, and what the companion calls it
// (natively, and under Wine, where the Windows calls tell less).
struct Special {
  const char* name;
  const char* make;  // with $1 for the name
  const char* words;
  const char* wineWords;
};
const Special kSpecials[] = {
    {"a FIFO", "mkfifo \"$1\"", "a named pipe (FIFO)", "a pipe"},
    {"a link to /dev/zero", "ln -s /dev/zero \"$1\"", "a character device", "a device"},
    {"a link to /dev/urandom", "ln -s /dev/urandom \"$1\"", "a character device", "a device"},
};

// `special` made under `name` for as long as it lives.
class Made : public LaidByShell {
 public:
  Made(const Sandbox& sandbox, const Special& special, const std::string& name)
      : LaidByShell(sandbox, "set -- '" + name + "'; rm -f \"$1\"; " + special.make, "rm -f '" + name + "'") {}
};

TEST(SpecialFiles, AConfigurationThatIsNoFileIsNeitherReadNorEdited) {
  for (const Special& special : kSpecials) {
    SCOPED_TRACE(special.name);
    Sandbox sandbox;
    const Made made(sandbox, special, "modules/Korvanel.ini");
    const std::string words = IsWine() ? special.wineWords : special.words;
    // check tells what it is; the module's reader reads nothing from it, so every key reads "1".
    const ProgramResult check = RunTool({"check", "--json"});
    const json report = json::parse(check.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << check.status << check.out << check.err;
    EXPECT_FALSE(report["configuration"]["found"].get<bool>());
    EXPECT_NE(FindingMessage(report, "config-missing")
                  .find("modules\\Korvanel.ini in the simulator's folder is " + words +
                        ", not a file, so nothing is read from it. Without it the module reads every position as the "
                        "path \"1\""),
              std::string::npos)
        << report.dump(2);
    EXPECT_EQ(report["sections"][0]["positions"][0]["path"], "1");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check"}, {"plan", "start"}, {"run", "start"}, {"run", "stop", "--json"}}) {
      const ProgramResult result = RunTool(arguments);
      EXPECT_TRUE(result.status == 0 || result.status == 1) << arguments[0] << ": " << result.status << result.err;
    }
    // An edit refuses, and leaves it as it is.
    const ProgramResult edit = RunTool({"set", "start", "1", "a.bgl"});
    EXPECT_EQ(edit.status, 1) << edit.out;
    EXPECT_NE(edit.err.find("modules\\Korvanel.ini is " + words + ", not a file, so it is neither read nor edited."),
              std::string::npos)
        << edit.err;
    const json after = json::parse(RunTool({"check", "--json"}).out, nullptr, false);
    EXPECT_EQ(FindingMessage(after, "config-missing"), FindingMessage(report, "config-missing"));
  }
}

#ifndef _WIN32
// The Wine prefix's registry files, where the native companion finds the folder that the
// simulator's set-up recorded: one that is no plain file is not read, and the search says so.
TEST(SpecialFiles, RegistryFilesThatAreNoFilesAreNotRead) {
  for (const char* file : {"system.reg", "user.reg"}) {
    for (const Special& special : kSpecials) {
      SCOPED_TRACE(std::string(file) + " as " + special.name);
      Sandbox sandbox;
      const SandboxWinePrefix prefix(sandbox);
      const std::string path = prefix.path() + "/" + file;
      const Made made(sandbox, special, path);
      fs::create_directories(sandbox.root() / "elsewhere");
      fs::current_path(sandbox.root() / "elsewhere");
      const ProgramResult result = RunTool({"check"});
      fs::current_path(sandbox.root());
      EXPECT_EQ(result.status, 2) << result.out << result.err;
      EXPECT_NE(result.err.find(path + " is " + special.words + ", not a file, so it is not read"), std::string::npos)
          << result.err;
    }
  }
}
#endif

// A modules folder that is a symbolic link to a folder elsewhere is the modules folder: the
// simulator's folder is found through it, every command reads through it, and the edits write
// through it.
TEST(SpecialFiles, AModulesFolderThatIsALinkIsFollowed) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
  sandbox.Write("a.bgl", "a");
  sandbox.Write("a.bgl2", "second");
  const LaidByShell linked(sandbox, "mv modules elsewhere && ln -s elsewhere modules",
                           "rm modules && mv elsewhere modules");
  ASSERT_TRUE(fs::exists(sandbox.root() / "elsewhere" / "Korvanel.ini"));
  const ProgramResult check = RunTool({"check", "--json"});
  const json report = json::parse(check.out, nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << check.status << check.out << check.err;
  EXPECT_EQ(report["folder_source"]["from"], "current-folder");
  EXPECT_TRUE(report["configuration"]["found"].get<bool>());
  const ProgramResult edit = RunTool({"set", "start", "2", "b.bgl"});
  EXPECT_EQ(edit.status, 0) << edit.err;
  EXPECT_EQ(ReadFile(sandbox.root() / "elsewhere" / "Korvanel.ini"),
            "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\nDynamicScenery2=b.bgl\r\n");
  EXPECT_EQ(RunTool({"run", "start"}).status, 0);
  EXPECT_EQ(ReadFile(sandbox.root() / "a.bgl"), "second");
}

}  // namespace
