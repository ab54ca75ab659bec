// The companion started outside the simulator's folder, with the registry value that the
// simulator's set-up writes (EXE Path) set as on users' machines: it finds the simulator through
// the value, says so, and where the value names no simulator's folder, says why and what to do.
// Under Wine in a Wine prefix of the test's own, through the real registry; natively in a made-up
// prefix (WINEPREFIX pointing at a folder with system.reg, user.reg and dosdevices), whose files
// are written as Wine writes them. Natively also the reader of those files, on a table of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include "lib/companion/simulator/wine_registry.h"
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char kKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
const std::string kMachine = std::string("HKEY_LOCAL_MACHINE\\") + kKey;
const std::string kUser = std::string("HKEY_CURRENT_USER\\") + kKey;
const std::string kWow64 = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";

// One value of EXE Path: under which key (one of the three above), expandable or not, its text.
struct Value {
  std::string key;
  bool expandable;
  std::string text;
};

// The registry, and drive C: on which the folders it records lie: natively the made-up prefix and
// its drive C:, both in `root`.
class Registry {
 public:
#ifdef _WIN32
  explicit Registry(const fs::path&) : c_("C:\\") { Clear(); }
  ~Registry() {
    Clear();
    std::error_code ignored;
    fs::remove_all(c_ / "Korvanel test", ignored);
  }

  void Record(const std::vector<Value>& values, bool /*win64*/ = false) {
    Clear();
    for (const Value& value : values) {
      ASSERT_NE(value.key, kWow64) << "a 32-bit prefix has no 64-bit view";
      HKEY key;
      ASSERT_EQ(RegCreateKeyExA(value.key == kMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kKey, 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &key, nullptr),
                ERROR_SUCCESS);
      EXPECT_EQ(RegSetValueExA(key, "EXE Path", 0, value.expandable ? REG_EXPAND_SZ : REG_SZ,
                               reinterpret_cast<const BYTE*>(value.text.c_str()),
                               static_cast<DWORD>(value.text.size() + 1)),
                ERROR_SUCCESS);
      RegCloseKey(key);
    }
  }

 private:
  void Clear() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegDeleteKeyA(root, kKey);
  }
#else
  explicit Registry(const fs::path& root) : prefix_(root / "prefix"), c_(root / "drive_c") {
    fs::create_directories(prefix_ / "dosdevices");
    fs::create_directories(c_);
    fs::create_directory_symlink(c_, prefix_ / "dosdevices" / "c:");
    const char* old = std::getenv("WINEPREFIX");
    oldPrefix_ = old == nullptr ? "" : old;
    setenv("WINEPREFIX", prefix_.c_str(), 1);
    Record({});
  }
  ~Registry() { oldPrefix_.empty() ? unsetenv("WINEPREFIX") : setenv("WINEPREFIX", oldPrefix_.c_str(), 1); }

  // Writes system.reg and user.reg as Wine writes them: its header, the prefix's architecture,
  // then each key with its values, backslashes doubled.
  void Record(const std::vector<Value>& values, bool win64 = false) const {
    const auto escaped = [](const std::string& text) {
      std::string doubled;
      for (char c : text) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
      return doubled;
    };
    for (const auto& [file, root] : {std::pair{"system.reg", "HKEY_LOCAL_MACHINE\\"}, {"user.reg", "HKEY_CURRENT_USER\\"}}) {
      std::string text = std::string("WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=") +
                         (win64 ? "win64" : "win32") + "\n\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1700000000\n"
                         "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n\n";
      for (const Value& value : values) {
        if (value.key.rfind(root, 0) != 0) continue;
        text += "[" + escaped(value.key.substr(std::string(root).size())) + "] 1700000000\n#time=1d9d0c2a1b2c3d4\n\"EXE Path\"=" +
                (value.expandable ? "str(2):" : "") + "\"" + escaped(value.text) + "\"\n\n";
      }
      std::ofstream(prefix_ / file, std::ios::binary) << text;
    }
  }

  void Write(const std::string& file, const std::string& bytes) const {
    std::ofstream(prefix_ / file, std::ios::binary) << bytes;
  }

 private:
  fs::path prefix_;
  std::string oldPrefix_;
#endif

 public:
  // The folder of drive C: in which `windows` ("C:\...") lies.
  fs::path OnDrive(const std::string& windows) const {
    std::string rest = windows.substr(3);
    for (char& c : rest) c = c == '\\' ? '/' : c;
    return c_ / rest;
  }

 private:
  fs::path c_;
};

const char kSimulator[] = "C:\\Korvanel test\\FS9";
const char kNoModules[] = "C:\\Korvanel test\\No modules";

class RecordedFolder : public testing::Test {
 protected:
  void SetUp() override {
    sandbox_.Write("elsewhere/a.txt", "not the simulator's");
    fs::create_directories(registry_.OnDrive(kSimulator) / "Modules");
    std::ofstream(registry_.OnDrive(kSimulator) / "Modules" / "Korvanel.ini", std::ios::binary)
        << "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n";
    std::ofstream(registry_.OnDrive(kSimulator) / "a.bgl") << "a";
    std::ofstream(registry_.OnDrive(kSimulator) / "a.bgl2") << "a2";
    fs::create_directories(registry_.OnDrive(kNoModules) / "scenery");
    fs::current_path(sandbox_.root() / "elsewhere");
  }
  void TearDown() override { fs::current_path(sandbox_.root()); }

  Sandbox sandbox_;  // holds the folder the tool is started from, and natively the prefix
  Registry registry_{sandbox_.root()};
};

TEST_F(RecordedFolder, IsTakenWhereNeitherTheCurrentFolderNorTheProgramsPlaceSaysWhich) {
  const struct {
    const char* name;
    std::vector<Value> values;
    std::string key;  // whose value names the simulator's folder
    bool win64 = false;
  } cases[] = {
      {"for all users", {{kMachine, false, kSimulator}}, kMachine},
      {"with a final backslash", {{kMachine, false, std::string(kSimulator) + "\\"}}, kMachine},
      {"for this user only", {{kUser, false, kSimulator}}, kUser},
      {"as an expandable string", {{kMachine, true, "%SystemDrive%\\Korvanel test\\FS9"}}, kMachine},
      {"for this user, where the one for all users names a folder without Modules",
       {{kMachine, false, kNoModules}, {kUser, false, std::string(kSimulator) + "\\"}}, kUser},
#ifndef _WIN32
      {"in a 64-bit prefix, through the 32-bit view", {{kWow64, false, kSimulator}, {kMachine, false, kNoModules}},
       kWow64, true},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    registry_.Record(c.values, c.win64);
    const ProgramResult checked = RunProgram(ProgramBeside("korvanel"), {"check", "--json"});
    ASSERT_EQ(checked.status, 0) << checked.out << checked.err;
    const json report = json::parse(checked.out);
    EXPECT_TRUE(fs::equivalent(fs::u8path(report["folder"].get<std::string>()), registry_.OnDrive(kSimulator)))
        << checked.out;
    EXPECT_EQ(report["folder_source"],
              (json{{"from", "registry"}, {"key", c.key}, {"recorded", kSimulator}}));
    EXPECT_TRUE(report["configuration"]["found"].get<bool>());
    const ProgramResult table = RunProgram(ProgramBeside("korvanel"), {"check"});
    // The words of where it came from, however the table wraps them.
    const std::string unwrapped = std::regex_replace(table.out, std::regex("\n +"), " ");
    EXPECT_NE(unwrapped.find("(recorded by the simulator's set-up: the registry value EXE Path of " + c.key),
              std::string::npos)
        << table.out;
    // What it plans is the simulator's folder's.
    const ProgramResult plan = RunProgram(ProgramBeside("korvanel"), {"plan", "start", "--json"});
    EXPECT_EQ(json::parse(plan.out)["renames"][0]["from"], "a.bgl") << plan.out;
  }
  // The current folder, where it holds a modules folder, comes before the value.
  registry_.Record({{kMachine, false, kSimulator}});
  fs::current_path(sandbox_.root());
  const ProgramResult here = RunProgram(ProgramBeside("korvanel"), {"check", "--json"});
  EXPECT_EQ(json::parse(here.out)["folder_source"]["from"], "current-folder") << here.out;
}

TEST_F(RecordedFolder, NamingNoSimulatorsFolderStopsTheToolWithWhyAndWhatToDo) {
  const struct {
    const char* name;
    std::vector<Value> values;
    std::vector<std::string> fragments;  // words the message holds
  } cases[] = {
      {"no value", {}, {kMachine + " has no value EXE Path", kUser + " has no value EXE Path"}},
      {"a folder without Modules", {{kMachine, false, kNoModules}},
       {"EXE Path of " + kMachine + " names \"" + kNoModules + "\", which holds no Modules folder"}},
      {"a folder that does not exist", {{kUser, true, "%SystemDrive%\\Korvanel test\\gone\\"}},
       {"EXE Path of " + kUser + " names \"C:\\Korvanel test\\gone\", which does not exist"}},
      {"an empty value", {{kMachine, false, ""}}, {"EXE Path of " + kMachine + ": the value is empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    registry_.Record(c.values);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"check"}, {"check", "--json"},
                                                      {"run", "start"}, {"add", "start", "a.bgl"}}) {
      const ProgramResult result = RunProgram(ProgramBeside("korvanel"), arguments);
      EXPECT_EQ(result.status, 2) << result.out << result.err;
      // As text the message goes to standard error; with --json it is the one object's, on standard
      // output, and nothing goes to standard error.
      std::string said = result.err;
      if (arguments.back() == "--json") {
        const json object = json::parse(result.out, nullptr, false);
        EXPECT_EQ(object.value("error", ""), "no-simulator-folder") << result.out;
        said = "korvanel: " + object.value("message", "");
        EXPECT_EQ(result.err, "");
      } else {
        EXPECT_EQ(result.out, "");
      }
      EXPECT_NE(said.find("korvanel: found no simulator's folder: the current folder ("), std::string::npos) << said;
      EXPECT_NE(said.find("holds no modules folder, korvanel lies in no Modules folder, and the registry"),
                std::string::npos)
          << said;
      EXPECT_NE(said.find("Give the simulator's folder with --folder, or run korvanel from the simulator's folder."),
                std::string::npos)
          << said;
      for (const std::string& fragment : c.fragments) EXPECT_NE(said.find(fragment), std::string::npos) << said;
    }
  }
  // Nothing was renamed or written anywhere.
  EXPECT_EQ(ReadFile(registry_.OnDrive(kSimulator) / "a.bgl"), "a");
  EXPECT_EQ(ReadFile(registry_.OnDrive(kSimulator) / "Modules" / "Korvanel.ini"), "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
}

// Sets a variable of this process's environment, which the programs it starts inherit; without a
// value, takes it out.
void SetVariable(const char* name, const char* value) {
#ifdef _WIN32
  SetEnvironmentVariableA(name, value);
#else
  value == nullptr ? unsetenv(name) : setenv(name, value, 1);
#endif
}

// Windows expands a REG_EXPAND_SZ to at most 32,767 characters with the NUL that ends it
// (ExpandEnvironmentStrings): a value that would expand further names no folder, and says that it
// is too long, in a message of its usual size however far the value would expand.
TEST_F(RecordedFolder, AValueThatExpandsFurtherThanWindowsExpandsIsTooLong) {
  const std::string half(20000, 'a');  // twice this is too long, once is not
  SetVariable("KORVANEL_HALF", half.c_str());
  const struct {
    const char* name;
    std::function<void()> lay;
    std::string fragment;
    size_t longest;  // bytes of the message, at most
  } cases[] = {
      {"a long variable twice", [&] { registry_.Record({{kMachine, true, "C:\\%KORVANEL_HALF%%KORVANEL_HALF%"}}); },
       "EXE Path of " + kMachine + ": the value is too long", 2000},
      {"a long variable once, which is not too long", [&] { registry_.Record({{kMachine, true, "C:\\%KORVANEL_HALF%"}}); },
       "EXE Path of " + kMachine + " names \"C:\\" + half + "\", ", 2000 + half.size()},
#ifndef _WIN32
      // Twenty variables of the user's environment key, each twice the one before, and the value
      // the last: two million characters.
      {"variables that each double the one before",
       [&] {
         registry_.Record({});
         const auto name = [](int i) { return std::string(i < 10 ? "V0" : "V") + std::to_string(i); };
         std::string text = "WINE REGISTRY Version 2\n\n[Environment] 1700000000\n\"V00\"=\"ab\"\n";
         for (int i = 1; i <= 20; ++i) {
           text += "\"" + name(i) + "\"=str(2):\"%" + name(i - 1) + "%%" + name(i - 1) + "%\"\n";
         }
         text += "\n[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\9.0] 1700000000\n"
                 "\"EXE Path\"=str(2):\"C:\\\\%V20%\"\n";
         registry_.Write("user.reg", text);
       },
       "EXE Path of " + kUser + ": the value is too long", 2000},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.lay();
    const ProgramResult result = RunProgram(ProgramBeside("korvanel"), {"check"});
    EXPECT_EQ(result.status, 2) << result.err.substr(0, 2000);
    EXPECT_NE(result.err.find(c.fragment), std::string::npos) << result.err.substr(0, 2000);
    EXPECT_LE(result.err.size(), c.longest) << result.err.substr(0, 2000);
  }
  SetVariable("KORVANEL_HALF", nullptr);
}

#ifndef _WIN32
// Registry files that a prefix may hold instead: none, one that is no Wine's, one of a 64-bit prefix
// whose 32-bit view records nothing. Each gives no folder, and says why.
TEST_F(RecordedFolder, FilesThatGiveNoFolderSayWhy) {
  const struct {
    const char* name;
    std::function<void()> lay;
    std::string fragment;
  } cases[] = {
      {"a 64-bit prefix records it only for 64-bit programs",
       [&] { registry_.Record({{kMachine, false, kSimulator}}, true); }, kWow64 + " has no value EXE Path"},
      {"a file that is no Wine's", [&] { registry_.Write("system.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE]\n"); },
       "/system.reg is no registry file of Wine's"},
      {"no prefix", [] { setenv("WINEPREFIX", "/nonexistent-korvanel-prefix", 1); },
       "the registry cannot be read: there is no Wine prefix /nonexistent-korvanel-prefix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.lay();
    const ProgramResult result = RunProgram(ProgramBeside("korvanel"), {"check"});
    EXPECT_EQ(result.status, 2) << result.out << result.err;
    EXPECT_NE(result.err.find(c.fragment), std::string::npos) << result.err;
  }
}

// The reader of Wine's registry files, on the forms Wine writes and the forms a hand may leave.
TEST(RegistryFile, ReadsStringsAsWineWritesThem) {
  const std::string header = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win32\n\n";
  const std::string key = "[Software\\\\Korvanel] 1700000000\n#time=1d9d0c2a1b2c3d4\n";
  const struct {
    const char* name;
    std::string file;
    bool read;  // it is a registry file of Wine's
    std::u16string value;  // of "v" in Software\Korvanel; "-" where there is none
    bool expandable = false;
  } cases[] = {
      {"a plain string", header + key + "\"v\"=\"C:\\\\FS9\"\n", true, u"C:\\FS9"},
      {"escaped quotes, letters beyond ASCII and octal", header + key + "\"v\"=\"a\\\"b\\\" \\xfcgel \\x113\\\\ \\101\\q\"\n",
       true, u"a\"b\" \u00fcgel \u0113\\ Aq"},
      {"four hex digits at most", header + key + "\"v\"=\"\\x00e9e\"\n", true, u"\u00e9e"},
      {"raw UTF-8, as Wine reads it", header + key + "\"v\"=\"Caf\xC3\xA9\"\n", true, u"Caf\u00e9"},
      {"bytes that are no UTF-8 make no value", header + key + "\"v\"=\"Caf\xE9\"\n", true, u"-"},
      {"an expandable string", header + key + "\"v\"=str(2):\"%SystemDrive%\\\\FS9\"\n", true, u"%SystemDrive%\\FS9",
       true},
      {"a string without its final NUL, in hex over two lines",
       header + key + "\"v\"=hex(1):43,00,3a,00,5c,00,\\\n  46,00,53,00,39,00\n", true, u"C:\\FS9"},
      {"an expandable one in hex, cut at its NUL", header + key + "\"v\"=hex(2):25,00,41,00,25,00,00,00,42,00\n", true,
       u"%A%", true},
      {"names in any letter case", header + "[SOFTWARE\\\\korvanel] 1\n\"V\"=\"x\"\n", true, u"x"},
      {"the later of two lines", header + key + "\"v\"=\"first\"\n\"v\"=\"second\"\n", true, u"second"},
      {"a value of another type", header + key + "\"v\"=dword:00000001\n", true, u"-"},
      {"a value of another key", header + "[Software\\\\Other] 1\n\"v\"=\"x\"\n" + key, true, u"-"},
      {"a line cut short", header + key + "\"v\"=\"C:\\\\FS9\n", true, u"-"},
      {"carriage returns", "WINE REGISTRY Version 2\r\n\r\n" + key + "\"v\"=\"x\"\r\n", true, u"x"},
      {"no header", key + "\"v\"=\"x\"\n", false, u"-"},
      // Wine takes the first line, less its line end, for the header only where it is the header and
      // nothing else.
      {"the header alone, without a line end", "WINE REGISTRY Version 2", true, u"-"},
      {"more on the header's line", "WINE REGISTRY Version 2 x\n" + key + "\"v\"=\"x\"\n", false, u"-"},
      {"a blank after the header", "WINE REGISTRY Version 2 \n" + key + "\"v\"=\"x\"\n", false, u"-"},
      {"a blank before the header", " WINE REGISTRY Version 2\n" + key + "\"v\"=\"x\"\n", false, u"-"},
      {"nothing", "", false, u"-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryFile file;
    EXPECT_EQ(file.Read(c.file, {"Software\\Korvanel"}), c.read);
    const RegistryString* value = file.Find("Software\\Korvanel", "v");
    EXPECT_EQ(value == nullptr ? u"-" : value->text, c.value);
    if (value != nullptr) {
      EXPECT_EQ(value->expandable, c.expandable);
    }
  }
  // The 32-bit view of a 64-bit prefix: said by the header, or by a Wow6432Node key where an older
  // Wine wrote no header.
  RegistryFile file;
  for (const auto& [text, win64] : {std::pair{header, false}, {"WINE REGISTRY Version 2\n#arch=win64\n", true},
                                    {"WINE REGISTRY Version 2\n[Software\\\\Wow6432Node\\\\Classes] 1\n", true},
                                    {"WINE REGISTRY Version 2\n[Software\\\\Classes] 1\n", false}}) {
    ASSERT_TRUE(file.Read(text, {}));
    EXPECT_EQ(file.Win64(), win64) << text;
  }
}
#endif

}  // namespace
