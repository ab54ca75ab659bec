// korvanel add, set and remove, run as a user runs them, on every configuration of the reader corpus,
// each result read back through the platform's profile reader (ours natively, Wine's own under
// Wine): the value asked for at its position, the nine others as they were, every other line byte
// for byte. Then the refusals, which change nothing, and edits cut off at every step of the write,
// which leave the old file or the new one, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/edit/safe_replace.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/reader/profile_lines.h"
#include "lib/text/windows_1252.h"
#include "tests/interrupted/cut.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char kConfig[] = "modules/Korvanel.ini";

// The files in the modules folder (or `folder` of the sandbox) that an edit writes before it
// replaces the configuration.
std::vector<std::string> EditFiles(const fs::path& root, const std::string& folder = "modules") {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Korvanel.ini.korvanel-edit-", 0) == 0) names.push_back(name);
  }
  return names;
}

ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("korvanel"), arguments); }

// Sets CUT_EDIT_AFTER, which tells cut_edit after which of its edit's system calls to die (how many,
// or the name of one); an empty `calls` takes it away.
void SetCut(const std::string& calls) {
#ifdef _WIN32
  _putenv_s("CUT_EDIT_AFTER", calls.c_str());
#else
  calls.empty() ? unsetenv("CUT_EDIT_AFTER") : setenv("CUT_EDIT_AFTER", calls.c_str(), 1);
#endif
}

// The ten paths, as a pass reads them: [PathSwap2] 1 to 5, then [PathSwap3] 1 to 5.
std::vector<std::string> AllTen() {
  std::vector<std::string> ten = ReadSection(kStartPass.section);
  const std::vector<std::string> stop = ReadSection(kStopPass.section);
  ten.insert(ten.end(), stop.begin(), stop.end());
  return ten;
}

std::string Utf8(const std::string& text) { return windows1252::TextToUtf8(text); }

struct Line {
  std::string text;   // in UTF-8
  std::string bytes;  // as in the file, without its line end
  std::string end;    // its line end; that of the file's last line may come or go as lines come
                      // after it or go
  bool last;
  bool plain;         // no letter of it stands in for another, as none of a line put in does
  bool operator==(const Line& other) const {
    return text == other.text && bytes == other.bytes && (end == other.end || last || other.last);
  }
};
using Lines = std::vector<Line>;

// The lines of a file, and the bytes before the first line (a byte-order mark).
Lines LinesOf(const std::string& bytes, std::string& head) {
  Lines lines;
  const std::vector<ProfileLine> read = ReadProfileLines(bytes);
  head = read.empty() ? bytes : bytes.substr(0, read.front().begin);
  for (const ProfileLine& line : read) {
    lines.push_back({Utf8(line.text), bytes.substr(line.begin, line.end - line.begin),
                     bytes.substr(line.end, line.next - line.end), &line == &read.back(),
                     line.standIns.find('\1') == std::string::npos});
  }
  return lines;
}

// Whether `after` is `before` with the lines `removed` taken out and the lines `added` put in, every
// other line byte for byte and in its order.
void ExpectOnlyTheseChanged(const std::string& before, const std::string& after, std::vector<std::string> removed,
                            const std::vector<std::string>& added) {
  std::string headBefore;
  std::string headAfter;
  const Lines old = LinesOf(before, headBefore);
  Lines now = LinesOf(after, headAfter);
  EXPECT_EQ(headBefore, headAfter);
  for (const std::string& text : added) {
    const auto found =
        std::find_if(now.begin(), now.end(), [&](const Line& line) { return line.text == text && line.plain; });
    ASSERT_NE(found, now.end()) << "no line \"" << text << "\" was put in";
    now.erase(found);
  }
  // The old lines, in order, are the lines kept, with the lines taken out among them.
  std::vector<std::string> skipped;
  size_t kept = 0;
  for (const Line& line : old) {
    if (kept < now.size() && line == now[kept]) {
      ++kept;
    } else {
      skipped.push_back(line.text);
    }
  }
  EXPECT_EQ(kept, now.size()) << "a line was changed that should not be";
  std::sort(skipped.begin(), skipped.end());
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(skipped, removed);
}

std::vector<std::string> Strings(const json& list) {
  std::vector<std::string> strings;
  for (const json& item : list) strings.push_back(item.get<std::string>());
  return strings;
}

struct Edit {
  const char* name;
  std::vector<std::string> arguments;  // after the command's name: pass, N, PATH
  std::string path;                    // what the reader must then give (in Windows-1252); for
                                       // `remove`, "1", the value of a key that is not set
};
// Shown by its name in the test's output.
void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.name; }

// A path in the code page as the command line hands it over: natively UTF-8, on Windows the ANSI
// code page itself.
std::string Argument(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  return Utf8(path);
#endif
}

const Edit kEdits[] = {
    {"add_start", {"add", "start", "Addon Scenery\\Harbour\\harbour.bgl"}, "Addon Scenery\\Harbour\\harbour.bgl"},
    {"set_stop_3_blanks_at_the_ends", {"set", "stop", "3", " b c "}, " b c "},
    {"set_start_1_in_quotes", {"set", "start", "1", "\"q.bgl\""}, "\"q.bgl\""},
    {"set_stop_5_single_quotes", {"set", "stop", "5", "'x'"}, "'x'"},
    {"set_start_2_letters_above_127", {"set", "start", "2", Argument("caf\xE9\\\x80.bgl")}, "caf\xE9\\\x80.bgl"},
    {"set_stop_1_longest", {"set", "stop", "1", std::string(198, 'p')}, std::string(198, 'p')},
    {"set_start_4_longest_in_quotes", {"set", "start", "4", " " + std::string(197, 'q')}, " " + std::string(197, 'q')},
    {"remove_start_1", {"remove", "start", "1"}, "1"},
    {"remove_stop_2", {"remove", "stop", "2"}, "1"},
};

class Edits : public testing::TestWithParam<Edit> {};

// Every edit on every configuration of the corpus reads back right, and nothing else changes.
TEST_P(Edits, ReadBackRightOnTheCorpus) {
  const Edit& edit = GetParam();
  const bool stop = edit.arguments[1] == "stop";
  for (const fs::path& fixture : CorpusConfigurations(Beside("profiles"))) {
    SCOPED_TRACE(fixture.filename().string());
    Sandbox sandbox;
    const std::string before = ReadFile(fixture);
    sandbox.WriteConfig(before);
    const std::vector<std::string> tenBefore = AllTen();
    std::vector<std::string> arguments = edit.arguments;
    arguments.push_back("--json");
    const ProgramResult result = RunTool(arguments);
    const json report = json::parse(result.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << result.out << result.err;
    const std::string after = ReadFile(sandbox.root() / kConfig);
    if (result.status != 0) {
      // A refusal: `remove` of a key with no line, or `add` with all five set.
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_EQ(after, before) << report.dump();
      EXPECT_TRUE(edit.arguments[0] == "remove" || edit.arguments[0] == "add") << report.dump();
      continue;
    }
    const unsigned position = report.at("position").get<unsigned>();
    std::vector<std::string> expected = tenBefore;
    expected[(stop ? 5 : 0) + position - 1] = edit.path;
    EXPECT_EQ(AllTen(), expected) << report.dump();
    ExpectOnlyTheseChanged(before, after, Strings(report.at("removed")), Strings(report.at("added")));
    // `add` of a position that had no line, then `remove` of it, gives back the file as it was
    // (where the section was there: one that `add` puts in stays, as a section of the user's would).
    if (edit.arguments[0] == "add" && report.at("removed").empty() && report.at("added").size() == 1) {
      const ProgramResult removed = RunTool({"remove", edit.arguments[1], std::to_string(position)});
      EXPECT_EQ(removed.status, 0) << removed.err;
      EXPECT_EQ(ReadFile(sandbox.root() / kConfig), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, Edits, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<Edit>& edit) { return std::string(edit.param.name); });

// Text of Windows-1252 as UTF-16, little-endian or big-endian.
std::string Utf16(const std::string& text, bool big = false) {
  std::string bytes;
  for (const char c : text) {
    const unsigned letter = windows1252::Letter(static_cast<unsigned char>(c));
    const char low = static_cast<char>(letter & 0xFF);
    const char high = static_cast<char>(letter >> 8);
    bytes += big ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

#ifndef _WIN32
// The new file has the old one's permissions.
TEST(Edit, KeepsThePermissions) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\n");
  const fs::path config = sandbox.root() / kConfig;
  fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(RunTool({"add", "start", "a.bgl"}).status, 0);
  EXPECT_EQ(ReadFile(config), "[PathSwap2]\nDynamicScenery1=a.bgl\n");
  EXPECT_EQ(fs::status(config).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The new file has the old one's owner and group, where the user who edits may give it them (root
// may): an edit takes the file from no one.
TEST(Edit, KeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\n");
  const fs::path config = sandbox.root() / kConfig;
  ASSERT_EQ(chown(config.c_str(), 4321, 4322), 0);
  ASSERT_EQ(RunTool({"add", "start", "a.bgl"}).status, 0);
  EXPECT_EQ(ReadFile(config), "[PathSwap2]\nDynamicScenery1=a.bgl\n");
  struct stat info;
  ASSERT_EQ(stat(config.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
}
// Where the disk refuses the write, the edit says what the system said and what to do about it, and
// changes nothing: on a read-only file system and on a full one, each mounted for the test in a
// namespace of its own (where the system lets this user make one).
TEST(Edit, SaysWhatTheDiskSaid) {
  const struct {
    const char* name;
    const char* lay;  // after the configuration is written to the disk at $0
    const char* said;
    const char* advice;
  } cases[] = {
      {"read-only", "mount -o remount,ro \"$0\"", "Read-only file system", "The disk that holds it is read-only"},
      {"full", "dd if=/dev/zero of=\"$0/fill\" bs=1k 2>/dev/null; true", "No space left on device",
       "The disk that holds it is full: make room on it"},
  };
  Sandbox sandbox;
  fs::create_directories(sandbox.root() / "disk");
  if (RunProgram("/usr/bin/unshare", {"-rm", "true"}).status != 0) GTEST_SKIP() << "no mount namespace for this user";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script =
        "mount -t tmpfs -o size=16k tmpfs \"$0\" && mkdir \"$0/modules\" && printf '[PathSwap2]\\r\\n' > "
        "\"$0/modules/Korvanel.ini\" && " + std::string(c.lay) +
        " && \"$1\" -C \"$0\" set start 1 b.bgl; echo \"status $?\"; cat \"$0/modules/Korvanel.ini\"";
    const ProgramResult result = RunProgram(
        "/usr/bin/unshare", {"-rm", "sh", "-c", script, (sandbox.root() / "disk").string(), ProgramBeside("korvanel")});
    EXPECT_NE(result.out.find("status 1\n[PathSwap2]\n"), std::string::npos) << result.out << result.err;
    EXPECT_NE(result.err.find(std::string("modules\\Korvanel.ini was not changed: ")), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.advice), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("close the program"), std::string::npos) << result.err;
  }
}
#endif

// The words and the advice of each refusal by the system, on every system: the call is made to fail
// with the system's own error (cut_edit), as a disk that refuses it would.
TEST(Edit, SaysWhatTheSystemSaid) {
  const struct {
    const char* call;
    unsigned long posix;    // errno
    unsigned long windows;  // GetLastError
    const char* advice;
  } cases[] = {
      // EROFS, ERROR_WRITE_PROTECT
      {"CreateTemporaryFile", 30, 19, "The disk that holds it is read-only: make it writable"},
      // ENOSPC, ERROR_DISK_FULL
      {"WriteToTemporary", 28, 112, "The disk that holds it is full: make room on it"},
      // EACCES, ERROR_ACCESS_DENIED
      {"OpenEditLock", 13, 5, "Let this user write the file and its folder"},
      // EBUSY, ERROR_SHARING_VIOLATION: the replace is tried again for a moment first
      {"PutTemporaryInPlace", 16, 32, "close that program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Sandbox sandbox;
    const std::string before = "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n";
    sandbox.WriteConfig(before);
    // The system's words for the error, as the companion takes them.
#ifdef _WIN32
    const unsigned long code = c.windows;
    _putenv_s("CUT_EDIT_FAIL", (std::string(c.call) + ":" + std::to_string(code)).c_str());
    SetLastError(static_cast<DWORD>(code));
#else
    const unsigned long code = c.posix;
    setenv("CUT_EDIT_FAIL", (std::string(c.call) + ":" + std::to_string(code)).c_str(), 1);
    errno = static_cast<int>(code);
#endif
    const std::string said = LastSystemRefusal().words;
    const ProgramResult result = RunProgram(ProgramBeside("cut_edit"), {"set", "start", "1", "b.bgl"});
#ifdef _WIN32
    _putenv_s("CUT_EDIT_FAIL", "");
#else
    unsetenv("CUT_EDIT_FAIL");
#endif
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("modules\\Korvanel.ini was not changed: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.advice), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(sandbox.root() / kConfig), before);
    EXPECT_TRUE(EditFiles(sandbox.root()).empty());
  }
}

// A configuration that is a symbolic link is written through: the file that it leads to is
// replaced, from beside that file, and the link stays, so that every name of the file reads the new
// text.
TEST(Edit, WritesThroughALink) {
  const std::string before = "; shared\r\n[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n";
  Sandbox sandbox;
  sandbox.Write("shared/Korvanel.ini", before);
  const LaidByShell link(sandbox, "ln -s ../shared/Korvanel.ini modules/Korvanel.ini", "rm -f modules/Korvanel.ini");
  const ProgramResult result = RunTool({"set", "start", "2", "b.bgl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(sandbox.root() / "shared" / "Korvanel.ini"), before + "DynamicScenery2=b.bgl\r\n");
  sandbox.InLinuxShell("test -L modules/Korvanel.ini && touch still-a-link");
  EXPECT_TRUE(fs::exists(sandbox.root() / "still-a-link"));
  EXPECT_EQ(ReadSection(kStartPass.section)[1], "b.bgl");
  EXPECT_TRUE(EditFiles(sandbox.root(), "shared").empty());
  EXPECT_TRUE(EditFiles(sandbox.root()).empty());
}

// One file under two names (a hard link) is refused, and so is a link that leads to no file
// (natively: under Wine such a link is not there at all, and an edit makes a configuration in its
// place); each stays as it was.
TEST(Edit, RefusesAHardLinkAndALinkThatLeadsNowhere) {
  const std::string before = "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n";
  const struct {
    const char* name;
    const char* lay;
    const char* undo;
    const char* words;
    std::string left;  // what reads under the configuration's name before and after
    bool underWine;
  } cases[] = {
      {"a hard link", "ln modules/Korvanel.ini twin.ini", "rm -f twin.ini",
       "modules\\Korvanel.ini is one file under 2 names (hard links), which an edit would part", before, true},
      {"a link that leads nowhere", "rm modules/Korvanel.ini && ln -s ../gone.ini modules/Korvanel.ini",
       "rm -f modules/Korvanel.ini", "modules\\Korvanel.ini is a link that leads to no file, so it is left as it is.",
       "(missing)", false},
  };
  for (const auto& c : cases) {
    if (IsWine() && !c.underWine) continue;
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.WriteConfig(before);
    const LaidByShell laid(sandbox, c.lay, c.undo);
    ASSERT_EQ(ReadFile(sandbox.root() / kConfig), c.left);
    const ProgramResult result = RunTool({"set", "start", "2", "b.bgl"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(sandbox.root() / kConfig), c.left);
    EXPECT_EQ(ReadFile(sandbox.root() / "twin.ini"), c.left == before ? before : "(missing)");
    EXPECT_FALSE(fs::exists(sandbox.root() / "gone.ini"));
    EXPECT_TRUE(EditFiles(sandbox.root()).empty());
  }
}

// An edit through a link cut off after it made its file leaves that file beside the file the link
// leads to, and `check` names it there.
TEST(Edit, ACutWriteThroughALinkLeavesItsFileWhereCheckFindsIt) {
  Sandbox sandbox;
  sandbox.Write("shared/Korvanel.ini", "[PathSwap2]\r\n");
  const LaidByShell link(sandbox, "ln -s ../shared/Korvanel.ini modules/Korvanel.ini", "rm -f modules/Korvanel.ini");
  SetCut("CreateTemporaryFile");
  const ProgramResult killed = RunProgram(ProgramBeside("cut_edit"), {"set", "start", "1", "b.bgl"});
  SetCut("");
  ASSERT_TRUE(DiedAtACut(killed)) << killed.status << killed.err;
  const std::vector<std::string> made = EditFiles(sandbox.root(), "shared");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(EditFiles(sandbox.root()).empty());
  const json check = json::parse(RunTool({"check", "--json"}).out);
  bool named = false;
  for (const json& finding : check["findings"]) {
    const std::string message = finding["message"].get<std::string>();
    named = named || (finding["code"] == "edit-leftover" && message.find(made[0]) != std::string::npos &&
                      message.find("shared") != std::string::npos);
  }
  EXPECT_TRUE(named) << check.dump(2);
}

// A configuration in UTF-16 stays UTF-16 of its byte order, mark included, and one of UTF-8 with its mark stays so.
TEST(Edit, KeepsTheEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string added;  // the bytes the new line takes, line end included
  };
  const Case cases[] = {
      {"UTF-16, little-endian", "\xFF\xFE" + Utf16("[A]\r\n"),
       Utf16("[PathSwap2]\r\nDynamicScenery1=\xE9t\xE9.bgl\r\n")},
      {"UTF-16, big-endian", "\xFE\xFF" + Utf16("[PathSwap2]\n", true), Utf16("DynamicScenery1=\xE9t\xE9.bgl\n", true)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[PathSwap2]\n", "DynamicScenery1=\xC3\xA9t\xC3\xA9.bgl\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Sandbox sandbox;
    sandbox.WriteConfig(test.bytes);
    ASSERT_EQ(RunTool({"add", "start", Argument("\xE9t\xE9.bgl")}).status, 0);
    const std::string after = ReadFile(sandbox.root() / kConfig);
    EXPECT_EQ(after.compare(0, test.bytes.size(), test.bytes), 0);
    EXPECT_EQ(after.substr(test.bytes.size()), test.added);
    EXPECT_EQ(ReadSection(kStartPass.section)[0], "\xE9t\xE9.bgl");
  }
}

// A missing configuration is made, with both sections; a missing modules folder is not.
TEST(Edit, MakesAMissingConfigurationButNoModulesFolder) {
  {
    Sandbox sandbox;
    ASSERT_EQ(RunTool({"set", "stop", "2", "a.bgl"}).status, 0);
    const std::string made = ReadFile(sandbox.root() / kConfig);
    EXPECT_NE(made.find("[PathSwap2]\r\n"), std::string::npos) << made;
    EXPECT_NE(made.find("[PathSwap3]\r\nDynamicScenery2=a.bgl\r\n"), std::string::npos) << made;
    EXPECT_EQ(made[0], ';');
  }
  Sandbox sandbox;
  fs::remove_all(sandbox.root() / "modules");
  // Named with --folder: without it, a folder without modules is no simulator's folder at all.
  const ProgramResult result = RunTool({"add", "start", "a.bgl", "-C", sandbox.root().string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Is this the simulator's folder?"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(sandbox.root() / "modules"));
}

void MakeReadOnly(const fs::path& path) {
#ifdef _WIN32
  SetFileAttributesA(path.string().c_str(), FILE_ATTRIBUTE_READONLY);
#else
  chmod(path.c_str(), 0444);
#endif
}

// Each refusal says why, exits with 1 (2 for a mistake on the command line), and leaves the file
// byte for byte as it was.
TEST(Edit, RefusalsChangeNothing) {
  const std::string full = "[PathSwap2]\r\nDynamicScenery1=a\r\nDynamicScenery2=b\r\nDynamicScenery3=c\r\n"
                           "dynamicscenery4 = d\r\nDynamicScenery5=\"e\"\r\n[PathSwap3]\nDynamicScenery1=f";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* words;  // in the message
    bool readOnly = false;
    bool utf8 = false;  // the arguments are UTF-8, on Windows too
  };
  const Case cases[] = {
      {"empty path", {"set", "stop", "1", ""}, 1, "The path is empty"},
      {"199 bytes", {"set", "stop", "1", std::string(199, 'p')}, 1, "is 199 bytes long"},
      {"a line end", {"set", "stop", "1", "a\nb"}, 1, "a line end or a NUL"},
      {"a carriage return", {"set", "stop", "1", "a\rb"}, 1, "a line end or a NUL"},
      {"all five set", {"add", "start", "x"}, 1, "All five positions of [PathSwap2] are set"},
      {"position 0", {"set", "start", "0", "x"}, 2, "not in range"},
      {"position 6", {"remove", "stop", "6"}, 2, "not in range"},
      {"no position", {"remove", "stop"}, 2, "required"},
      {"an unknown pass", {"add", "begin", "x"}, 2, "begin"},
      {"remove of a key with no line", {"remove", "stop", "4"}, 1, "has no line"},
      {"read-only", {"set", "stop", "2", "x"}, 1, "read-only", true},
      // Ā (typed in UTF-8) has no byte in Windows-1252, nor in any ANSI code page Wine gives here.
      {"a letter the code page lacks", {"set", "stop", "1", "\xC4\x80.bgl"}, 1, "code page cannot hold", false, true},
      // An overlong spelling of "A" is no UTF-8, so it names no letter at all.
      {"an overlong form", {"set", "stop", "1", "\xE0\x81\x81.bgl"}, 1, "code page cannot hold", false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Sandbox sandbox;
    sandbox.WriteConfig(full);
    if (test.readOnly) MakeReadOnly(sandbox.root() / kConfig);
    const ProgramResult result = RunProgram(ProgramBeside("korvanel"), test.arguments, test.utf8);
    EXPECT_EQ(result.status, test.status) << result.out;
    EXPECT_NE(result.err.find(test.words), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(sandbox.root() / kConfig), full);
    EXPECT_TRUE(EditFiles(sandbox.root()).empty());
    std::error_code ignored;
    fs::permissions(sandbox.root() / kConfig, fs::perms::owner_write, fs::perm_options::add, ignored);
#ifdef _WIN32
    SetFileAttributesA((sandbox.root() / kConfig).string().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
  }
}

// `add` and `set` of a path that another key of the section names already, in any spelling of the
// same file, are refused with what the module would do with it (a pass acts on a group once for
// each key that names it), and leave the file as it was; with --duplicate the path is written all
// the same. The other section, and the position itself, are no second key.
TEST(Edit, RefusesAPathItsSectionListsAlready) {
  const std::string config = "[PathSwap2]\r\nDynamicScenery1=s\\a.bgl\r\n[PathSwap3]\r\nDynamicScenery1=s\\b.bgl\r\n"
                             "DynamicScenery4=c.bgl\r\nDynamicScenery5=c.bgl\r\n";
  const struct {
    std::vector<std::string> arguments;
    const char* refusal;  // words of the refusal; null where the edit is made
  } cases[] = {
      {{"add", "start", "s\\a.bgl"},
       "[PathSwap2] DynamicScenery1 names \"s\\a.bgl\" already: listed twice, its group is exchanged twice at each "
       "start, which leaves it as it began, so it never switches."},
      {{"add", "start", ".\\S\\x\\..\\A.bgl"}, "[PathSwap2] DynamicScenery1 names \"s\\a.bgl\" already"},
      {{"set", "start", "3", "s/a.bgl", "--dry-run"}, "[PathSwap2] DynamicScenery1 names \"s\\a.bgl\" already"},
      {{"set", "stop", "2", "s\\b.bgl"},
       "[PathSwap3] DynamicScenery1 names \"s\\b.bgl\" already: listed twice, its group is rotated twice at each stop, "
       "which turns it one step backwards (its second variant to the active name) rather than forwards."},
      {{"add", "stop", "c.bgl", "--json"},
       "[PathSwap3] DynamicScenery4 and DynamicScenery5 name \"c.bgl\" already: listed three times, its group is "
       "rotated three times at each stop, which leaves it as it began, so it never switches."},
      {{"set", "start", "1", "S\\A.BGL"}, nullptr},
      {{"add", "start", "s\\b.bgl"}, nullptr},
      {{"add", "start", "s\\a.bgl", "--duplicate"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    Sandbox sandbox;
    sandbox.WriteConfig(config);
    const ProgramResult result = RunTool(c.arguments);
    const bool asJson = c.arguments.back() == "--json";
    if (c.refusal == nullptr) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_NE(ReadFile(sandbox.root() / kConfig), config);
      continue;
    }
    EXPECT_EQ(result.status, 1) << result.out;
    const std::string said = asJson ? json::parse(result.out).at("message").get<std::string>() : result.err;
    EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    if (!asJson) {
      EXPECT_NE(said.find("To list it again all the same, give --duplicate."), std::string::npos) << said;
    }
    EXPECT_EQ(ReadFile(sandbox.root() / kConfig), config);
    EXPECT_TRUE(EditFiles(sandbox.root()).empty());
  }
}

// A path typed to add or set is taken as the shell takes it, and written so that it names that file
// for the module on Windows and under Wine. The simulator's folder is "sim" in the sandbox, given
// with -C; the command is typed in another folder of the sandbox. {U} stands for the sandbox as a
// Linux path, {C} for it as the module names it with its drive (natively its Wine prefix has the
// sandbox as C:, under Wine the sandbox lies on C:).
TEST(Edit, StoresATypedPathAsTheModuleNamesItsFile) {
  struct Case {
    const char* name;
    const char* typedIn;  // the folder the command is typed in, in the sandbox
    std::string typed;
    std::vector<std::string> files;
    std::string stored;   // what the module then reads; empty for a refusal
    const char* words;    // in the message
  };
  const Case cases[] = {
      {"relative, typed inside the modules folder", "sim/modules", "../Addon Scenery/x.bgl", {"sim/Addon Scenery/x.bgl"},
       "Addon Scenery/x.bgl", "is written as \"Addon Scenery/x.bgl\""},
      {"a Linux path inside the simulator's folder", "", "{U}/sim/Addon Scenery/x.bgl", {"sim/Addon Scenery/x.bgl"},
       "Addon Scenery/x.bgl", ""},
      {"a Linux path, backslashes after its first slash", "", "{U}/sim\\Addon Scenery\\x.bgl",
       {"sim/Addon Scenery/x.bgl"}, "Addon Scenery\\x.bgl", ""},
      {"a Linux path outside it", "", "{U}/other/y.bgl", {"other/y.bgl"}, "{C}\\other\\y.bgl", ""},
      {"a Linux path to a file that is not there yet", "", "{U}/other/new.bgl", {"other/"}, "{C}\\other\\new.bgl", ""},
      // Windows drops the dot from the name, but not from the variant names: it stays.
      {"a Linux path whose last part ends in a dot", "", "{U}/other/y.bgl.", {"other/y.bgl"}, "{C}\\other\\y.bgl.", ""},
      {"relative, typed outside it", "other", "y.bgl", {"other/y.bgl2"}, "{C}\\other\\y.bgl", ""},
      {"relative, naming nothing where it is typed", "other", "Addon Scenery\\x.bgl", {"sim/Addon Scenery/x.bgl"},
       "Addon Scenery\\x.bgl", ""},
      {"relative, typed in the simulator's folder", "sim", "Addon Scenery\\x.bgl", {}, "Addon Scenery\\x.bgl", ""},
      {"relative, naming files where it is typed and in the simulator's folder", "other", "y.bgl",
       {"other/y.bgl", "sim/y.bgl"}, "", "names files both in the folder it was typed in"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Sandbox sandbox;
#ifndef _WIN32
    const SandboxWinePrefix prefix(sandbox);
    const std::string drive = "C:";
#else
    const std::string drive = sandbox.root().string();
#endif
    const auto expand = [&](std::string text) {
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{U}", sandbox.LinuxPath()}, {"{C}", drive}}) {
        if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
      }
      return text;
    };
    fs::create_directories(sandbox.root() / "sim" / "modules");
    fs::create_directories(sandbox.root() / test.typedIn);
    for (const std::string& file : test.files) {
      file.back() == '/' ? (void)fs::create_directories(sandbox.root() / file) : sandbox.Write(file, file);
    }
    const fs::path simulator = sandbox.root() / "sim";
    fs::current_path(sandbox.root() / test.typedIn);
    const ProgramResult result = RunTool({"-C", simulator.string(), "add", "start", expand(test.typed)});
    fs::current_path(simulator);
    if (test.stored.empty()) {
      EXPECT_EQ(result.status, 1) << result.out;
      EXPECT_NE(result.err.find(test.words), std::string::npos) << result.err;
      EXPECT_FALSE(fs::exists(simulator / kConfig));
      continue;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(test.words), std::string::npos) << result.out;
    EXPECT_EQ(ReadSection(kStartPass.section)[0], expand(test.stored));
    // check, which names files as the module does, finds the file there.
    const json checked = json::parse(RunTool({"check", "--json"}).out, nullptr, false);
    if (!test.files.empty() && test.files[0].back() != '/') {
      EXPECT_TRUE(checked["sections"][0]["positions"][0]["names"][0]["exists"].get<bool>() ||
                  checked["sections"][0]["positions"][0]["names"][1]["exists"].get<bool>())
          << checked.dump(2);
    }
  }
#ifndef _WIN32
  // A Linux path that no drive of the Wine prefix leads to is refused.
  Sandbox sandbox;
  const SandboxWinePrefix prefix(sandbox);
  fs::remove(prefix.path() + "/dosdevices/z:");
  const ProgramResult result = RunTool({"add", "start", "/nonexistent-korvanel/a.bgl"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("lies outside the simulator's folder, and no drive leads to it: no drive of the Wine "
                            "prefix " + prefix.path()),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(sandbox.root() / kConfig));
#endif
}

// What another program writes while an edit is made is not overwritten.
TEST(Edit, AFileChangedMeanwhileIsNotReplaced) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\n");
  SystemRefusal problem;
  const bool replaced = ReplaceFileSafely(
      "modules\\Korvanel.ini", [](unsigned) { return std::string("modules\\Korvanel.ini.korvanel-edit-0.tmp"); },
      "[PathSwap2]\nDynamicScenery1=a\n",
      [&] {
        sandbox.WriteConfig("[PathSwap3]\n");  // the other program
        return false;
      },
      problem);
  EXPECT_FALSE(replaced);
  EXPECT_NE(problem.words.find("another program changed it"), std::string::npos) << problem.words;
  EXPECT_EQ(ReadFile(sandbox.root() / kConfig), "[PathSwap3]\n");
  EXPECT_TRUE(EditFiles(sandbox.root()).empty());
}

// A file that the user keeps beside the configuration, under a name like the edit's own, stays as
// it is through an edit, and `check` does not take it for a leftover of one.
TEST(Edit, LeavesTheUsersFilesBesideTheConfigurationAlone) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
  const std::vector<std::string> theirs = {"Korvanel.ini.new", "Korvanel.ini.korvanel-edit-notes.tmp",
                                           "Korvanel.ini.korvanel-edit-0000000g.tmp"};
  for (const std::string& name : theirs) sandbox.Write("modules/" + name, "mine: " + name);
  ASSERT_EQ(RunTool({"set", "start", "1", "b.bgl"}).status, 0);
  for (const std::string& name : theirs) EXPECT_EQ(ReadFile(sandbox.root() / "modules" / name), "mine: " + name);
  const ProgramResult check = RunTool({"check", "--json"});
  EXPECT_EQ(check.out.find("edit-leftover"), std::string::npos) << check.out;
}

// Edits started together, one for each position, each in a process of its own (as from two consoles,
// or a console and the manager): every one that says it changed the file has its line in the file
// afterwards, and one that found another edit under way for longer than it waits says so and
// changes nothing. Without a lock, one edit's replace often put back a file read before another's.
TEST(Edit, EditsAtOnceLoseNothing) {
  const unsigned trials = IsWine() ? 6 : 30;
  unsigned changes = 0;
  for (unsigned trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    Sandbox sandbox;
    sandbox.WriteConfig("; mine\r\n[PathSwap2]\r\n");
    std::vector<ProgramResult> results(kPositionCount);
    std::vector<std::thread> edits;
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      edits.emplace_back([&results, position] {
        results[position - 1] = RunTool({"set", "start", std::to_string(position), "p" + std::to_string(position)});
      });
    }
    for (std::thread& edit : edits) edit.join();
    const std::vector<std::string> read = ReadSection(kStartPass.section);
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      const ProgramResult& result = results[position - 1];
      if (result.status == 0) {
        ++changes;
        EXPECT_EQ(read[position - 1], "p" + std::to_string(position)) << "lost: the edit of position " << position;
      } else {
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("Another edit of modules\\Korvanel.ini is under way"), std::string::npos)
            << result.err;
        EXPECT_EQ(read[position - 1], "1");
      }
    }
    EXPECT_EQ(ReadFile(sandbox.root() / kConfig).rfind("; mine\r\n[PathSwap2]\r\n", 0), 0u);
    EXPECT_TRUE(EditFiles(sandbox.root()).empty());
  }
  EXPECT_GT(changes, 0u);
}

// An edit that finds another one holding the lock for longer than it waits refuses, changing
// nothing, and says why; once the lock is let go, the next edit is made.
TEST(Edit, WaitsForAnotherEditThenRefuses) {
  Sandbox sandbox;
  const std::string before = "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n";
  sandbox.WriteConfig(before);
  std::string path;
  ASSERT_TRUE(NameOnThisSystem(BesideConfiguration(kEditLockFile), path));
  EditLock lock = 0;
  bool taken = false;
  ASSERT_TRUE(OpenEditLock(path.c_str(), &lock, nullptr));
  ASSERT_TRUE(TakeEditLock(lock, &taken, nullptr) && taken);
  const ProgramResult refused = RunTool({"set", "start", "1", "b.bgl"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Another edit of modules\\Korvanel.ini is under way, so this one changed nothing."),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadFile(sandbox.root() / kConfig), before);
  // A dry run writes nothing, and takes no turn.
  EXPECT_EQ(RunTool({"set", "start", "1", "b.bgl", "--dry-run"}).status, 0);
  CloseEditLock(lock);
  ASSERT_EQ(RunTool({"set", "start", "1", "b.bgl"}).status, 0);
  EXPECT_EQ(ReadSection(kStartPass.section)[0], "b.bgl");
}

// An edit killed while it holds the lock keeps no other one waiting: the system let the lock go with
// the process. The lock's file stays, and `check` says nothing of it.
TEST(Edit, AKilledEditHoldsNoLock) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
  SetCut("TakeEditLock");
  const ProgramResult killed = RunProgram(ProgramBeside("cut_edit"), {"set", "start", "1", "b.bgl"});
  SetCut("");
  ASSERT_TRUE(DiedAtACut(killed)) << killed.status << killed.err;
  EXPECT_EQ(ReadSection(kStartPass.section)[0], "a.bgl");
  const ProgramResult next = RunTool({"set", "start", "1", "c.bgl"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(ReadSection(kStartPass.section)[0], "c.bgl");
  EXPECT_TRUE(fs::exists(sandbox.root() / "modules" / kEditLockFile));
  const json check = json::parse(RunTool({"check", "--json"}).out);
  EXPECT_EQ(check.dump().find(kEditLockFile), std::string::npos) << check.dump();
  EXPECT_TRUE(EditFiles(sandbox.root()).empty());
}

// An edit killed after each system call of its write leaves the old file or the new one whole,
// never neither; the file it may leave is named by `check`, and the next edit neither trips over it
// nor removes it.
TEST(Edit, ACutWriteLosesNothing) {
  const std::string before = "; mine\r\n[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n[PathSwap3]\r\n";
  std::string after;
  {
    Sandbox sandbox;
    sandbox.WriteConfig(before);
    ASSERT_EQ(RunTool({"set", "start", "1", "b.bgl"}).status, 0);
    after = ReadFile(sandbox.root() / kConfig);
  }
  // A cut after more calls than the write makes comes too late: the edit runs to its end.
  unsigned calls = 0;
  for (bool ranToTheEnd = false; !ranToTheEnd;) {
    ++calls;
    SCOPED_TRACE("cut after system call " + std::to_string(calls));
    ASSERT_LT(calls, 20u);
    Sandbox sandbox;
    sandbox.WriteConfig(before);
    SetCut(std::to_string(calls));
    const ProgramResult result = RunProgram(ProgramBeside("cut_edit"), {"set", "start", "1", "b.bgl"});
    SetCut("");
    ranToTheEnd = result.status == 0;
    EXPECT_TRUE(ranToTheEnd || DiedAtACut(result)) << result.status << result.err;
    const std::string left = ReadFile(sandbox.root() / kConfig);
    EXPECT_TRUE(left == before || left == after) << left;
    const std::vector<std::string> made = EditFiles(sandbox.root());
    ASSERT_LE(made.size(), 1u);
    if (!made.empty()) {
      const json check = json::parse(RunTool({"check", "--json"}).out);
      bool named = false;
      for (const json& finding : check["findings"]) {
        named = named || (finding["code"] == "edit-leftover" && finding["level"] == "note" &&
                          finding["message"].get<std::string>().find("modules\\" + made[0]) != std::string::npos);
      }
      EXPECT_TRUE(named) << check.dump();
      const std::string leftover = ReadFile(sandbox.root() / "modules" / made[0]);
      ASSERT_EQ(RunTool({"set", "stop", "1", "c.bgl"}).status, 0);
      EXPECT_EQ(ReadFile(sandbox.root() / "modules" / made[0]), leftover);
      EXPECT_EQ(EditFiles(sandbox.root()), made);
    }
  }
  // Create, write, flush, close, replace and flush the folder, at the least.
  EXPECT_GE(calls - 1, 6u) << "the write makes fewer system calls than it should";
}

}  // namespace
