// Paths whose renames would move the simulator's own files, in the spellings that name them: `check`
// warns of each (unsafe-path) and says how to take it out, and `add` and `set` refuse each, leaving
// the file byte for byte as it was. Paths beside them that move none of those files are taken.
// Run as a user runs the companion: natively, and as korvanel.exe under Wine.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The simulator's folder, below the sandbox's: its name ends in a suffix, as a variant name does.
const char kSimulator[] = "FS2";

// In a path, where the drive path of the sandbox's folder (the folder above the simulator's) stands.
const char kAboveMark[] = "<above>";

struct UnsafeCase {
  const char* pass;  // "start" or "stop"
  std::string path;
  const char* moves;  // the words for what it moves; null for a path that moves none of them
  const char* named = nullptr;  // the name that moves it, where that is a variant name
  // A symbolic link made first, relative to the simulator's folder, and what it leads to.
  const char* link = nullptr;
  const char* target = nullptr;
};

const UnsafeCase kCases[] = {
    {"start", "Modules", "the modules folder"},
    {"stop", ".\\MODULES\\", "the modules folder"},
    {"start", "modules\\..\\modules", "the modules folder"},
    {"stop", "./modules/.", "the modules folder"},
    {"start", "modules\\Korvanel.ini", "the configuration"},
    {"stop", "MODULES\\KORVANEL.INI.", "the configuration"},
    {"stop", "modules\\Korvanel.dll", "the module's own file"},
    {"start", ".", "the simulator's folder itself"},
    {"stop", "..\\FS2", "the simulator's folder itself"},
    {"start", "..\\FS", "the simulator's folder itself", "..\\FS2"},
    {"start", "..", "a folder that holds the simulator's folder"},
    {"stop", kAboveMark, "a folder that holds the simulator's folder"},
    {"start", std::string(kAboveMark) + "\\FS2\\modules", "the modules folder"},
    // Through a link to a folder on the way, and through a link as the last part, which a rename
    // under Wine follows too: what the path reaches decides, not how it is spelt.
    {"start", "Addon Scenery\\up\\modules", "the modules folder", nullptr, "Addon Scenery/up", ".."},
    {"stop", "Addon Scenery\\link\\Korvanel.ini", "the configuration", nullptr, "Addon Scenery/link", "../modules"},
    {"start", "Addon Scenery\\up\\modules\\Korvanel.dll", "the module's own file", nullptr, "Addon Scenery/up", ".."},
    {"start", "Addon Scenery\\mods", "the modules folder", nullptr, "Addon Scenery/mods", "../modules"},
    {"stop", "Addon Scenery\\here", "the simulator's folder itself", nullptr, "Addon Scenery/here", ".."},
    {"start", "Addon Scenery\\top", "a folder that holds the simulator's folder", nullptr, "Addon Scenery/top",
     "../.."},
    // Beside them, and taken: a file in the modules folder, a name that only begins like the
    // modules folder, a Korvanel.ini outside it, and through the links files that are none of them.
    {"start", "modules\\scenery.bgl", nullptr},
    {"start", "Modules2", nullptr},
    {"stop", "Korvanel.ini", nullptr},
    {"start", "Addon Scenery\\up\\scenery.bgl", nullptr, nullptr, "Addon Scenery/up", ".."},
    {"start", "Addon Scenery\\mods\\scenery.bgl", nullptr, nullptr, "Addon Scenery/mods", "../modules"},
};

// `path` with the drive path of the sandbox's folder in place of its mark.
std::string WithDrive(std::string path, const DrivePath& drive) {
  const size_t mark = path.find(kAboveMark);
  if (mark != std::string::npos) path.replace(mark, std::string(kAboveMark).size(), drive.name());
  return path;
}

std::string Section(const std::string& pass) { return pass == "start" ? "PathSwap2" : "PathSwap3"; }

TEST(UnsafePaths, CheckWarnsAndTheEditsRefuse) {
  for (const UnsafeCase& test : kCases) {
    Sandbox sandbox;
    const DrivePath drive(sandbox.root());
    const std::string path = WithDrive(test.path, drive);
    SCOPED_TRACE(std::string(test.pass) + " " + path);
    const fs::path folder = sandbox.root() / kSimulator;
    sandbox.Write(std::string(kSimulator) + "/modules/Korvanel.dll", "the module");
    const fs::path config = folder / "modules" / "Korvanel.ini";
    // A link is made, and taken away again, by a shell: Wine sees it as the folder it leads to.
    std::unique_ptr<LaidByShell> link;
    if (test.link != nullptr) {
      const std::string name = "'" + std::string(kSimulator) + "/" + test.link + "'";
      link = std::make_unique<LaidByShell>(sandbox, "mkdir -p \"$(dirname " + name + ")\" && ln -s '" + test.target +
                                                        "' " + name, "rm -f " + name);
    }
    fs::current_path(folder);

    // Written by hand at position 1 of the pass's section.
    const std::string section = Section(test.pass);
    sandbox.Write(std::string(kSimulator) + "/modules/Korvanel.ini",
                  "[" + section + "]\r\nDynamicScenery1=" + path + "\r\n");
    const ProgramResult check = RunProgram(ProgramBeside("korvanel"), {"check", "--json"});
    const json report = json::parse(check.out);
    std::string warning;
    for (const json& finding : report["findings"]) {
      if (finding["code"] != "unsafe-path") continue;
      EXPECT_EQ(finding["level"], "warning");
      EXPECT_EQ(finding["places"][0], json({{"section", section}, {"position", 1}}));
      warning = finding["message"];
    }
    const json& position = report["sections"][test.pass == std::string("start") ? 0 : 1]["positions"][0];
    if (test.moves == nullptr) {
      EXPECT_EQ(warning, "") << check.out;
      EXPECT_NE(position["verdict"], "unsafe");
    } else {
      EXPECT_EQ(check.status, 1);
      EXPECT_EQ(position["verdict"], "unsafe");
      EXPECT_NE(warning.find(test.moves), std::string::npos) << warning;
      EXPECT_NE(warning.find("\"" + (test.named == nullptr ? path : test.named) + "\""), std::string::npos) << warning;
      EXPECT_NE(warning.find("`" + ProgramBeside("korvanel") + " remove " + test.pass + " 1`"), std::string::npos) << warning;
    }

    // Given to an edit.
    const std::string before = "; mine\r\n[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n[PathSwap3]\r\n";
    for (const std::vector<std::string>& edit :
         {std::vector<std::string>{"add", test.pass, path}, std::vector<std::string>{"set", test.pass, "1", path}}) {
      SCOPED_TRACE(edit[0]);
      sandbox.Write(std::string(kSimulator) + "/modules/Korvanel.ini", before);
      const ProgramResult result = RunProgram(ProgramBeside("korvanel"), edit);
      if (test.moves == nullptr) {
        EXPECT_EQ(result.status, 0) << result.err;
        continue;
      }
      EXPECT_EQ(result.status, 1) << result.out;
      EXPECT_NE(result.err.find("refused, modules\\Korvanel.ini is left as it was. The path \"" + path + "\""),
                std::string::npos) << result.err;
      EXPECT_NE(result.err.find(test.moves), std::string::npos) << result.err;
      if (test.named != nullptr) {
        EXPECT_NE(result.err.find(std::string("\"") + test.named + "\""), std::string::npos) << result.err;
      }
      EXPECT_NE(result.err.find("List a scenery file or folder instead"), std::string::npos) << result.err;
      EXPECT_EQ(ReadFile(config), before);
      EXPECT_EQ(std::distance(fs::directory_iterator(folder / "modules"), fs::directory_iterator()), 2)
          << "the edit left a file beside the configuration";
    }
  }
}

#ifdef _WIN32
// A folder named by its short 8.3 name ("KORVAN~1") is the same folder to the file system: the
// simulator's folder so spelt is unsafe too.
TEST(UnsafePaths, AShortNameIsTheSameFolder) {
  Sandbox sandbox;
  sandbox.Write(std::string(kSimulator) + "/modules/Korvanel.dll", "the module");
  char shortName[MAX_PATH];
  const DWORD length = GetShortPathNameA(sandbox.root().string().c_str(), shortName, sizeof shortName);
  ASSERT_GT(length, 0u);
  if (fs::path(shortName).filename() == sandbox.root().filename()) GTEST_SKIP() << "no short names on this disk";
  fs::current_path(sandbox.root() / kSimulator);
  const std::string path = std::string(shortName) + "\\" + kSimulator;
  sandbox.Write(std::string(kSimulator) + "/modules/Korvanel.ini", "[PathSwap2]\r\nDynamicScenery1=" + path + "\r\n");
  const json report = json::parse(RunProgram(ProgramBeside("korvanel"), {"check", "--json"}).out);
  EXPECT_EQ(report["sections"][0]["positions"][0]["verdict"], "unsafe") << report.dump(2);
}
#endif

}  // namespace
