// The companion run as a user runs it, on small fixture folders: what `check` finds, that `plan`
// foresees what `run` then does, that --json tells what the tables tell, and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/companion/words/pass_words.h"
#include "lib/model/name_model.h"
#include "tests/outcome_tables.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "tests/stand_in/stand_in.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Runs the companion built with these tests.
ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("korvanel"), arguments); }

// The command that the companion's advice names when RunTool starts it: the program as it was
// started, by its full name.
std::string Started() { return ProgramBeside("korvanel"); }

namespace fs = std::filesystem;
using nlohmann::json;

json Parsed(const ProgramResult& result) {
  const json parsed = json::parse(result.out, nullptr, false);
  EXPECT_FALSE(parsed.is_discarded()) << result.out;
  EXPECT_EQ(parsed.value("status", -1), result.status);
  return parsed;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

// Text as UTF-16, little-endian, with its byte-order mark, as Notepad writes "Unicode".
std::string Utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  return bytes;
}

// Text that the tool printed for people, as UTF-8: on Windows it is in the ANSI code page, which the
// console shows.
std::string TextAsUtf8(const std::string& text) {
#ifdef _WIN32
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
#else
  return text;
#endif
}

// Files of the fixtures hold their own name; a name ending in "/" is a folder.
void Lay(const Sandbox& sandbox, const std::string& config, const std::vector<std::string>& files) {
  if (!config.empty()) sandbox.WriteConfig(config);
  for (const std::string& file : files) {
    file.back() == '/' ? (void)fs::create_directories(sandbox.root() / file) : sandbox.Write(file, file);
  }
}

struct CheckCase {
  const char* name;
  std::string config;                  // the configuration file; empty for none; {U} for the
                                       // simulator's folder as a Linux path
  std::vector<std::string> files;
  std::vector<std::string> warnings;   // the codes of the warnings, in any order
  std::vector<std::string> fragments;  // words that the messages must hold
};

TEST(Check, FindsWhatNeedsAttention) {
  const CheckCase cases[] = {
      {"all in order: comments, letter case of names, both line ends",
       "; a comment\n# another\n\n[pathswap2]\n dynamicscenery1 = a.bgl\n[PathSwap3]\r\nDynamicScenery1=b.bgl\r\n",
       {"a.bgl", "a.bgl2", "b.bgl", "b.bgl2", "b.bgl3"}, {}, {"Not set, so the module reads each as the path \"1\""}},
      {"no configuration, no file of its names", "", {}, {"config-missing"},
       {"There is no Korvanel.ini in the modules folder of the simulator's folder, where the module reads it "
        "(modules\\Korvanel.ini). Without it the module reads every position as the path \"1\"",
        "None of those files exists, so nothing changes"}},
      {"no configuration, files of its names", "", {"1", "12"}, {"config-missing"},
       {"\"1\" and \"12\" exist. The next start puts the file now under \"12\" under \"1\" and the file now "
        "under \"1\" under \"12\"."}},
      {"no configuration, and a group of its names that is stuck at start", "", {"1", "12", "1x"}, {"config-missing"},
       {"The next start leaves every file where it is."}},
      {"keys not set, and files of the names they give", "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2", "12"},
       {"key-missing", "key-missing"},
       {"at each start exchanges \"1\" and \"12\"", "at each stop rotates \"1\", \"12\" and \"13\"",
        "\"12\" exists: the next start leaves every file where it is", "the next stop puts the file now under \"12\" under \"1\""}},
      {"a key set to nothing, and a bare name", "[PathSwap2]\nDynamicScenery1=\n", {"x"}, {"key-empty"},
       {"acts on the bare names \"2\" and \"x\"", "\"x\" exists: the next start puts the file now under \"x\" under \"2\""}},
      {"a path of 199 bytes", "[PathSwap2]\nDynamicScenery1=" + std::string(199, 'p') + "\n", {}, {"too-long"},
       {"The path is 199 bytes long. ", "Shorten it to 198 bytes or less"}},
      {"a value of 300 bytes", "[PathSwap3]\nDynamicScenery1=" + std::string(300, 'q') + "\n", {}, {"too-long"},
       {"The path is 300 bytes long, and the module reads only its first 199"}},
      {"a holding name left by a cut-off start", "[PathSwap2]\nDynamicScenery1=a\n", {"a", "ax"}, {"interrupted"},
       {"\"ax\" was left by a pass that did not finish", "or a file of the group was in use", "the next start puts the file now under \"ax\" under \"a2\""}},
      {"a holding name beside every variant", "[PathSwap3]\nDynamicScenery1=c\n", {"c", "c2", "c3", "cx"}, {"stuck"},
       {"nothing moves at any stop until \"cx\" is cleared"}},
      {"no file of a group", "[PathSwap2]\nDynamicScenery1=scenery\\typo.bgl\n", {"scenery/type.bgl"}, {"no-files"},
       {"None of \"scenery\\typo.bgl\" and \"scenery\\typo.bgl2\" exists"}},
#ifndef _WIN32
      // A name that Wine cannot reach on this disk: check says why, not to mend the spelling.
      {"a drive that is not set up", "[PathSwap2]\nDynamicScenery1=Q:\\FS9\\a.bgl\n", {}, {"no-files"},
       {"\"Q:\\FS9\\a.bgl\" names no file here, as drive Q: is not set up"}},
#endif
      {"one file of a group", "[PathSwap2]\nDynamicScenery1=a\n[PathSwap3]\nDynamicScenery1=b\n", {"a", "b3"},
       {"one-file", "one-file"},
       {"Only \"a\" exists, so a file stands under \"a\" only every other run. Add \"a2\"",
        "Only \"b3\" exists, so a file stands under \"b\" only every third run. Add \"b\" and \"b2\""}},
      {"a folder and no other variant", "[PathSwap2]\nDynamicScenery1=area\n", {"area/"}, {"one-file"}, {}},
      {"a three-way group without one variant", "[PathSwap3]\nDynamicScenery1=b\n", {"b", "b3"}, {"incomplete"},
       {"\"b2\" is missing, so no file stands under \"b\" one run in three"}},
      {"the same path twice in one section",
       "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery4=a\n[PathSwap3]\nDynamicScenery2=b\nDynamicScenery5=b\n",
       {"a", "a2", "b", "b2", "b3"}, {"duplicate-path", "duplicate-path"},
       {"each start acts on it twice, which leaves it as it was. Keep one", "each stop acts on it twice. Keep one"}},
      {"the same path in both sections", "[PathSwap2]\nDynamicScenery1=s\n[PathSwap3]\nDynamicScenery2=s\n",
       {"s", "s2", "s3"}, {"in-both-sections"},
       {"the start exchanges \"s\" and \"s2\", the stop rotates \"s\", \"s2\" and \"s3\"",
        "share its holding name \"sx\""}},
      {"one file spelt four ways under four keys",
       "[PathSwap2]\nDynamicScenery1=dir\\a.bgl\nDynamicScenery2=.\\dir\\a.bgl\nDynamicScenery3=dir\\\\a.bgl\n"
       "DynamicScenery4=dir\\..\\dir\\a.bgl\n",
       {"dir/a.bgl", "dir/a.bgl2"}, {"duplicate-path"},
       {"each start acts on it 4 times, which leaves it as it was"}},
      {"a file listed beside its own variant", "[PathSwap2]\nDynamicScenery1=s\\h.bgl\nDynamicScenery2=s\\h.bgl2\n",
       {"s/h.bgl", "s/h.bgl2"}, {"overlap", "one-file"},
       {"\"s\\h.bgl2\" is the second name of \"s\\h.bgl\" ([PathSwap2] DynamicScenery1) and the active name of "
        "\"s\\h.bgl2\" ([PathSwap2] DynamicScenery2)"}},
      {"a holding name that another key lists is never to be deleted",
       "[PathSwap3]\nDynamicScenery1=s\\a\nDynamicScenery2=s\\a2\nDynamicScenery3=s\\ax\n",
       {"s/a", "s/a2", "s/a3", "s/ax"}, {"stuck", "overlap", "overlap", "one-file", "one-file"},
       {"It is a name of the group of [PathSwap3] DynamicScenery", "so do not delete it"}},
      {"a file inside a folder that another key renames",
       "[PathSwap2]\nDynamicScenery1=AS\\Harbour\nDynamicScenery3=AS\\Harbour\\scenery\\h.bgl\n",
       {"AS/Harbour/scenery/h.bgl", "AS/Harbour/scenery/h.bgl2", "AS/Harbour2/scenery/h.bgl"}, {"nested"},
       {"\"AS\\Harbour\\scenery\\h.bgl\" lies inside \"AS\\Harbour\", which [PathSwap2] DynamicScenery1 renames"}},
      {"a path with a dot at its end", "[PathSwap2]\nDynamicScenery1=a.bgl.\n", {"a.bgl.2"}, {"name-changed", "one-file"},
       {"The path ends in \".\", which Windows drops", "the variants \"a.bgl.2\" and \"a.bgl.x\""}},
      {"a path with a dot and a blank at its end", "[PathSwap3]\nDynamicScenery1=\"dir.\\b. \"\n", {"dir/b. 2"},
       {"name-changed", "one-file"},
       {"The path ends in \". \"", "the module renames \"dir.\\b\"", "Remove the dots and blanks"}},
      {"a path whose last part is dots only drops nothing", "[PathSwap2]\nDynamicScenery1=dir\\..\\a\\...\n", {},
       {"no-files"}, {}},
      {"a configuration that is a folder", "", {"modules/Korvanel.ini/"}, {"config-missing"},
       {"modules\\Korvanel.ini in ", " is a folder, not a file", "Move that folder away"}},
      // Wine's reader cuts a quoted value of 199 bytes to 198, and ours as Wine's.
      {"a quoted value of 199 bytes", "[PathSwap2]\nDynamicScenery1=\"" + std::string(199, 'p') + "\"\n",
       {std::string(198, 'p'), std::string(198, 'p') + "2"}, {"read-otherwise"},
       {"holds a value of 199 bytes, but this system's profile reader gives the module", "(198 bytes)",
        "Shorten the path to 198 bytes or less."}},
      // Letters that the module reads otherwise than the file writes them.
      {"a letter the code page lacks, read as its best fit",
       "\xEF\xBB\xBF[PathSwap2]\r\nDynamicScenery1=a\\\xC4\x80" "bc.bgl\r\n", {"a/Abc.bgl", "a/Abc.bgl2"},
       {"letter-changed"},
       {"Line 2 holds a letter that the ANSI code page lacks, and the module reads another in its place: U+0100 as "
        "\"A\". So the module renames \"a\\Abc.bgl\" and its variants"}},
      {"letters the code page lacks, and one it cannot read at all",
       Utf16(u"[PathSwap3]\r\nDynamicScenery1=\u0141\u00f3d\u017a.bgl\r\nDynamicScenery2=\u0416\U0001F600.bgl\r\n"), {},
       {"letter-changed", "letter-changed", "no-files", "no-files"},
       {"U+0141 as \"L\" and U+017A as \"z\". So the module renames \"L\xC3\xB3" "dz.bgl\"",
        "U+0416 as \"?\" and U+1F600 as \"??\". No file name can hold \"?\""}},
      {"UTF-8 without its byte-order mark", "[PathSwap2]\r\nDynamicScenery1=Caf\xC3\xA9\\a.bgl\r\n", {},
       {"utf8-without-bom", "no-files"},
       {"looks like UTF-8 saved without a byte-order mark", "the module reads \"Caf\xC3\x83\xC2\xA9\\a.bgl\" for "
        "\"Caf\xC3\xA9\\a.bgl\" ([PathSwap2] DynamicScenery1). Save the file as \"ANSI\""}},
      // é in Windows-1252 is no UTF-8, though the comment's is.
      {"Windows-1252 text is not taken for UTF-8", "[PathSwap2]\r\nDynamicScenery1=Caf\xE9\\a.bgl\r\n; \xC3\xA9\r\n", {},
       {"no-files"}, {}},
      {"a comment after a value", "[PathSwap2]\r\nDynamicScenery1=a\\h.bgl ; summer\r\nDynamicScenery2=b.bgl  # winter\r\n",
       {"a/h.bgl", "a/h.bgl2", "b.bgl"}, {"comment-in-value", "no-files", "comment-in-value", "no-files"},
       {"a comment after a value is read as part of the path, so the module renames \"a\\h.bgl ; summer\", which "
        "does not exist, and not \"a\\h.bgl\", which does", "and not \"b.bgl\""}},
      {"a \"#\" in a name that exists", "[PathSwap2]\nDynamicScenery1=s #2\\a.bgl\n", {"s #2/a.bgl", "s #2/a.bgl2"}, {},
       {}},
      // A Linux path names the file under Wine, natively as under Wine, and check says how to name it
      // on Windows too.
      {"a Linux path", "[PathSwap2]\nDynamicScenery1={U}/a/h.bgl\n", {"a/h.bgl", "a/h.bgl2"}, {},
       {"The path begins with \"/\": under Wine that makes it a Linux path",
        "Write \"a/h.bgl\" instead, relative to the simulator's folder"}},
      {"many lines of junk, told once", "[PathSwap2]\n" + [] {
         std::string junk;
         for (int i = 0; i < 2000; ++i) junk += "junk\n";
         return junk;
       }(), {}, {"unreadable-line"}, {"2000 lines are of this kind", "(lines 2, 3, 4, 5, 6 and 1995 more)"}},
      // What the file's lines say is judged by the reader's own rules.
      {"a UTF-16 file, read as the reader reads it", Utf16(u"[PathSwap2]\r\nDynamicScenery1=a\r\nDynamicScenery2=b\r\n"),
       {"a", "a2", "b", "b2"}, {}, {}},
      // A full-width digit shows as its plain one in the code page, but the reader takes no such line.
      {"a section and a key that only look like the module's",
       Utf16(u"[PathSwap\uFF12]\r\nDynamicScenery1=a\r\n[PathSwap3]\r\nDynamicScenery\uFF11=b\r\n"),
       {"a", "a2", "b", "b2", "b3"}, {"unread-section", "unread-key"},
       {"[PathSwap2] only looks like [PathSwap2]: a character in it", "never reads the keys below it",
        "DynamicScenery1 in [PathSwap3] only looks like DynamicScenery1", "Type it anew as DynamicScenery1"}},
      {"a NUL inside a section's name ends it", std::string("[PathSwap2\0 old]\nDynamicScenery1=a\n", 35), {"a", "a2"}, {}, {}},
      {"a key line without \"=\" is the key without a value",
       "[PathSwap2]\nDynamicScenery1\nDynamicScenery1=a\n", {"a", "a2"}, {"unreadable-line", "unread-key"},
       {"\"DynamicScenery1\" has no \"=\": the reader takes it for the key DynamicScenery1 without a value",
        "DynamicScenery1 appears a second time in [PathSwap2]; only the first one (line 2) is read"}},
      {"a value of a megabyte, counted in full", "[PathSwap2]\nDynamicScenery1=" + std::string(1 << 20, 'm') + "\n", {},
       {"too-long"}, {"The path is 1048576 bytes long, and the module reads only its first 199"}},
      {"a fresh install, whose examples are comments", "[PathSwap2]\n;DynamicScenery1=x.bgl\n[PathSwap3]\n", {}, {},
       {"No file is listed yet, so the module switches nothing. To add one, run {K} add start PATH"}},
      {"what the module never reads",
       "DynamicScenery1=early\n[PathSwap2]\nDynamicScenery1=a\nDynamicScenery6=six\nDynamicScenery1=again\n"
       "not a key\n[Other]\nDynamicScenery1=o\n[PathSwap2]\nDynamicScenery2=late\n[broken\n",
       {"a", "a2"},
       {"unread-key", "unread-key", "unread-key", "unreadable-line", "unread-section", "unread-section",
        "unreadable-line"},
       {"DynamicScenery1 stands before any section", "The module never reads DynamicScenery6 of [PathSwap2]",
        "DynamicScenery1 appears a second time in [PathSwap2]; only the first one (line 3) is read",
        "\"not a key\" is neither", "The module never reads section [Other]",
        "[PathSwap2] appears a second time; only the first one (line 2) is read", "\"[broken\" is neither"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    std::string config = c.config;
    if (const size_t at = config.find("{U}"); at != std::string::npos) config.replace(at, 3, sandbox.LinuxPath());
    Lay(sandbox, config, c.files);
    const auto before = sandbox.Files();
    const ProgramResult text = RunTool({"check"});
    const ProgramResult result = RunTool({"check", "--json"});
    const json report = Parsed(result);
    EXPECT_EQ(sandbox.Files(), before);
    const int status = c.warnings.empty() ? 0 : 1;
    EXPECT_EQ(text.status, status) << text.out << text.err;
    EXPECT_EQ(result.status, status);

    // Messages are wrapped in the table, a name too long for a line broken inside it too: they are
    // compared without their blanks.
    const auto blankless = [](std::string words) {
      words.erase(std::remove_if(words.begin(), words.end(), [](char letter) { return letter == ' ' || letter == '\n'; }), words.end());
      return words;
    };
    const std::string unwrapped = blankless(TextAsUtf8(text.out));
    std::vector<std::string> warnings;
    std::string messages;
    for (const json& finding : report["findings"]) {
      if (finding["level"] == "warning") warnings.push_back(finding["code"]);
      messages += finding["message"].get<std::string>() + "\n";
      // The table tells every finding, where it is, and in the same words.
      EXPECT_NE(unwrapped.find(blankless(finding["message"].get<std::string>())), std::string::npos) << text.out;
      if (!finding["line"].is_null()) {
        EXPECT_NE(text.out.find("Line " + std::to_string(finding["line"].get<int>())), std::string::npos);
      }
    }
    std::vector<std::string> expected = c.warnings;
    std::sort(warnings.begin(), warnings.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warnings, expected) << messages;
    for (std::string fragment : c.fragments) {
      if (const size_t at = fragment.find("{K}"); at != std::string::npos) fragment.replace(at, 3, Started());
      EXPECT_NE(messages.find(fragment), std::string::npos) << fragment;
    }
  }
}

// Where a section lists one path under several keys, in any spelling of one file, each of their rows
// says so in its verdict rather than ok, one file or incomplete: the pass acts on the group once
// for each key, so it does not switch as one row would. A verdict that tells why nothing moves
// stays, and a path in both sections is no path listed twice.
TEST(Check, EveryRowOfAPathListedTwiceSaysSo) {
  const struct {
    const char* name;
    std::string config;
    std::vector<std::string> files;
    std::vector<std::string> start;  // the verdicts of [PathSwap2], then of [PathSwap3]
    std::vector<std::string> stop;
  } cases[] = {
      {"a full group, in two spellings", "[PathSwap2]\nDynamicScenery1=s\\a\nDynamicScenery3=S\\.\\A\n",
       {"s/a", "s/a2"}, {"duplicate-path", "not-set", "duplicate-path", "not-set", "not-set"},
       {"not-set", "not-set", "not-set", "not-set", "not-set"}},
      {"a three-way group lacking a variant", "[PathSwap3]\nDynamicScenery2=b\nDynamicScenery5=b\n", {"b", "b3"},
       {"not-set", "not-set", "not-set", "not-set", "not-set"},
       {"not-set", "duplicate-path", "not-set", "not-set", "duplicate-path"}},
      {"a group of one file", "[PathSwap2]\nDynamicScenery1=c\nDynamicScenery2=c\nDynamicScenery3=c\n", {"c"},
       {"duplicate-path", "duplicate-path", "duplicate-path", "not-set", "not-set"},
       {"not-set", "not-set", "not-set", "not-set", "not-set"}},
      {"a stuck group", "[PathSwap2]\nDynamicScenery1=d\nDynamicScenery2=d\n", {"d", "d2", "dx"},
       {"stuck", "stuck", "not-set", "not-set", "not-set"}, {"not-set", "not-set", "not-set", "not-set", "not-set"}},
      {"one path in both sections", "[PathSwap2]\nDynamicScenery1=e\n[PathSwap3]\nDynamicScenery1=e\n",
       {"e", "e2", "e3"}, {"ok", "not-set", "not-set", "not-set", "not-set"},
       {"ok", "not-set", "not-set", "not-set", "not-set"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    Lay(sandbox, c.config, c.files);
    const json report = Parsed(RunTool({"check", "--json"}));
    for (size_t section = 0; section < 2; ++section) {
      std::vector<std::string> verdicts;
      for (const json& position : report["sections"][section]["positions"]) verdicts.push_back(position["verdict"]);
      EXPECT_EQ(verdicts, section == 0 ? c.start : c.stop) << report["sections"][section].dump(2);
    }
    // The table shows the verdict in its words.
    const bool listedTwice = std::count(c.start.begin(), c.start.end(), "duplicate-path") +
                                 std::count(c.stop.begin(), c.stop.end(), "duplicate-path") > 0;
    EXPECT_EQ(RunTool({"check"}).out.find(" duplicate ") != std::string::npos, listedTwice);
  }
}

// Whether `name` (with slashes, relative to the current folder or from the root) stands on disk in
// any letter case of its ASCII letters, as the module finds names on Windows and under Wine.
bool ExistsInAnyLetterCase(const std::string& name) {
#ifdef _WIN32
  // Under Wine a name that begins with "/" is a Linux path, looked up as the module looks it up.
  if (name[0] == '/') return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
#endif
  const fs::path path = fs::u8path(name);
  fs::path found = path.has_root_path() ? path.root_path() : ".";
  for (const fs::path& part : path.relative_path()) {
    if (part.empty()) continue;
    std::error_code error;
    fs::directory_iterator entry(found, error);
    while (entry != fs::directory_iterator() && !SameName(entry->path().filename().u8string(), part.u8string())) {
      entry.increment(error);
    }
    if (entry == fs::directory_iterator()) return false;
    found = entry->path();
  }
  return true;
}

// Plans the pass, runs it, and holds the two against each other, on the files of Lay and those of
// `more` (by name, with their contents), with `options` given to both. Returns the JSON of the run.
// {U} in the configuration stands for the simulator's folder as a Linux path; `linuxPrefix` gives
// the native tool a Wine prefix whose drive C: holds the simulator's folder, as under Wine.
json PlanAndRun(const std::string& pass, std::string config, const std::vector<std::string>& files,
                const std::map<std::string, std::string>& more = {}, const std::vector<std::string>& options = {},
                bool linuxPrefix = false) {
  json ran;
  {
    Sandbox sandbox;
#ifndef _WIN32
    std::optional<SandboxWinePrefix> prefix;
    if (linuxPrefix) prefix.emplace(sandbox);
#else
    (void)linuxPrefix;
#endif
    for (size_t at; (at = config.find("{U}")) != std::string::npos;) config.replace(at, 3, sandbox.LinuxPath());
    Lay(sandbox, config, files);
    for (const auto& [name, contents] : more) sandbox.Write(name, contents);
    const auto before = sandbox.Files();
    const std::string folder = sandbox.root().string();
    std::vector<std::string> plan_arguments{"plan", pass, "--json", "-C", folder};
    std::vector<std::string> run_arguments{"run", pass, "--json", "-C", folder};
    plan_arguments.insert(plan_arguments.end(), options.begin(), options.end());
    run_arguments.insert(run_arguments.end(), options.begin(), options.end());
    const json plan = Parsed(RunTool(plan_arguments));
    EXPECT_EQ(sandbox.Files(), before) << "a plan changes nothing";
    ran = Parsed(RunTool(run_arguments));
    EXPECT_EQ(plan["positions"], ran["positions"]);
    EXPECT_EQ(plan["renames"], ran["renames"]);
    EXPECT_EQ(plan["after"], ran["after"]);
    // What the run says stands under each name is what the disk holds.
    for (const json& group : ran["after"]) {
      for (const json& name : group["names"]) {
        std::string file = name["name"];
        std::replace(file.begin(), file.end(), '\\', '/');
        EXPECT_EQ(!file.empty() && ExistsInAnyLetterCase(file), name["exists"].get<bool>()) << file;
      }
    }
    ran["files after"] = sandbox.Files();
  }
  return ran;
}

TEST(PlanAndRun, AgreeOnEveryRowOfTheOutcomeTables) {
  for (const OutcomeTable& table : OutcomeTables()) {
    for (size_t first = 0; first < table.rows.size(); first += kLastPosition) {
      const size_t end = std::min(table.rows.size(), first + kLastPosition);
      std::string config = std::string("[") + table.pass.section + "]\r\n";
      std::map<std::string, std::string> groups;
      for (size_t row = first; row < end; ++row) {
        const std::string name = "group" + std::to_string(row) + ".bgl";
        config += "DynamicScenery" + std::to_string(row - first + 1) + "=scenery\\" + name + "\r\n";
        const auto files = FilesOf(LayoutOf(table, table.rows[row].before), "scenery/" + name);
        groups.insert(files.begin(), files.end());
      }
      for (const Pass* other : kPasses) {
        if (other != &table.pass) config += std::string("[") + other->section + "]\r\nDynamicScenery1=untouched\r\n";
      }

      const json ran = PlanAndRun(WordsOf(table.pass).word, config, {"untouched", "untouched2", "untouched3"}, groups);
      const auto after = ran["files after"].get<std::map<std::string, std::string>>();
      for (size_t row = first; row < end; ++row) {
        SCOPED_TRACE(std::string(table.pass.section) + " " + table.rows[row].before + " -> " + table.rows[row].after);
        EXPECT_EQ(InColumns(table, LayoutIn(after, "scenery/group" + std::to_string(row) + ".bgl")),
                  table.rows[row].after);
      }
      EXPECT_EQ(after.at("untouched"), "untouched");
      EXPECT_EQ(after.at("untouched2"), "untouched2");
      EXPECT_EQ(after.at("untouched3"), "untouched3");
    }
  }
}

TEST(PlanAndRun, AgreeWhereTwoSpellingsNameOneFile) {
  // "dir\G.bgl" and "dir/g.bgl" are one file, on Windows as under Wine (and so to our stand-ins), so
  // the first position moves it on and the second finds it gone. The plan must foresee the run.
  // And a path may name a folder.
  const std::string positions = "DynamicScenery1=dir\\G.bgl\nDynamicScenery2=dir/g.bgl\nDynamicScenery3=area\n";
  const std::string config = "[PathSwap2]\n" + positions + "[PathSwap3]\n" + positions;
  const std::vector<std::string> files = {"dir/g.bgl", "area/inside.bgl", "area3/inside.bgl", "area2/"};
  for (const char* pass : {"start", "stop"}) {
    SCOPED_TRACE(pass);
    PlanAndRun(pass, config, files);
  }
}

// Four spellings of one file, a file beside its own variant, and a file inside a folder that another
// key renames: the plan follows the file under every name, and the run (read from the disk) agrees.
TEST(PlanAndRun, AgreeWhereGroupsMeet) {
  const std::string positions =
      "DynamicScenery1=dir\\a.bgl\nDynamicScenery2=.\\dir\\a.bgl\nDynamicScenery3=dir\\\\a.bgl\n"
      "DynamicScenery4=dir\\..\\dir\\a.bgl\nDynamicScenery5=s\\h.bgl\n";
  const std::string config = "[PathSwap2]\n" + positions + "[PathSwap3]\nDynamicScenery1=AS\\Harbour\n"
                             "DynamicScenery2=AS\\Harbour\\scenery\\h.bgl\nDynamicScenery3=s\\h.bgl2\n";
  const std::vector<std::string> files = {"dir/a.bgl", "dir/a.bgl2", "s/h.bgl", "s/h.bgl2", "AS/Harbour/scenery/h.bgl",
                                          "AS/Harbour/scenery/h.bgl2", "AS/Harbour2/scenery/h.bgl",
                                          "AS/Harbour3/scenery/h.bgl3"};
  for (const char* pass : {"start", "stop"}) {
    SCOPED_TRACE(pass);
    const json ran = PlanAndRun(pass, config, files);
    const auto after = ran["files after"].get<std::map<std::string, std::string>>();
    if (std::string(pass) == "start") {
      // The four exchanges of one file cancel out.
      EXPECT_EQ(after.at("dir/a.bgl"), "dir/a.bgl");
      EXPECT_EQ(after.at("dir/a.bgl2"), "dir/a.bgl2");
    }
  }
}

// With --position, a plan and a run make that position's renames alone, exactly those the whole pass
// makes for it; no other group moves.
TEST(PlanAndRun, OnePositionAlone) {
  const std::string config = "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\nDynamicScenery3=c\n"
                             "[PathSwap3]\nDynamicScenery1=d\nDynamicScenery2=e\n";
  const std::vector<std::string> files = {"a", "a2", "b", "b2", "c", "d", "d2", "d3", "e", "e3"};
  for (const char* pass : {"start", "stop"}) {
    json whole;
    {
      Sandbox sandbox;
      Lay(sandbox, config, files);
      whole = Parsed(RunTool({"plan", pass, "--json"}));
    }
    for (unsigned position = 1; position <= 3; ++position) {
      SCOPED_TRACE(std::string(pass) + " --position " + std::to_string(position));
      const json ran = PlanAndRun(pass, config, files, {}, {"--position", std::to_string(position)});
      EXPECT_EQ(ran["position"], position);
      EXPECT_EQ(ran["positions"], json::array({whole["positions"][position - 1]}));
      json renames = json::array();
      for (const json& rename : whole["renames"]) {
        if (rename["position"] == position) renames.push_back(rename);
      }
      EXPECT_EQ(ran["renames"], renames);
      const std::string path = ran["positions"][0]["path"];
      for (const auto& [name, holds] : ran["files after"].get<std::map<std::string, std::string>>()) {
        if (name.rfind(path, 0) != 0) {
          EXPECT_EQ(holds, name) << "a file of another group moved";
        }
      }
    }
  }
  Sandbox sandbox;
  for (const char* position : {"0", "6", "one"}) {
    const ProgramResult result = RunTool({"run", "start", "--position", position});
    EXPECT_EQ(result.status, 2) << position;
    EXPECT_NE(result.err.find("--position"), std::string::npos) << result.err;
  }
}

// A group whose holding name stands beside every variant name (a stray file) lets no rename of it
// be made: a run that made none for it exits with 1 and names the file that holds it, as check
// does, and the other groups switch all the same; with --position, the one group alone.
TEST(PlanAndRun, ARunThatMovedNoFileOfAGroupNamesWhatHoldsIt) {
  const struct {
    const char* pass;
    std::vector<std::string> options;
    std::vector<std::string> files;
  } cases[] = {
      {"start", {}, {"s/a.bgl", "s/a.bgl2", "s/a.bglx", "b", "b2"}},
      {"start", {"--position", "1"}, {"s/a.bgl", "s/a.bgl2", "s/a.bglx", "b", "b2"}},
      {"stop", {}, {"s/a.bgl", "s/a.bgl2", "s/a.bgl3", "s/a.bglx", "b", "b2", "b3"}},
      {"stop", {"--position", "1"}, {"s/a.bgl", "s/a.bgl2", "s/a.bgl3", "s/a.bglx", "b", "b2", "b3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pass) + (c.options.empty() ? "" : " --position 1"));
    const std::string config = std::string("[") + PassNamed(c.pass)->section + "]\nDynamicScenery1=s\\a.bgl\n"
                               "DynamicScenery2=b\n";
    const json ran = PlanAndRun(c.pass, config, c.files, {}, c.options);
    EXPECT_EQ(ran["status"], 1);
    ASSERT_EQ(ran["unfinished"].size(), 1u) << ran.dump(2);
    EXPECT_EQ(ran["unfinished"][0]["position"], 1);
    EXPECT_EQ(ran["unfinished"][0]["held_by"], "s\\a.bglx");
    const auto after = ran["files after"].get<std::map<std::string, std::string>>();
    for (const std::string& file : c.files) {
      const bool switched = file[0] == 'b' && c.options.empty();
      EXPECT_EQ(after.at(file) == file, !switched) << file;
    }

    Sandbox sandbox;
    Lay(sandbox, config, c.files);
    std::vector<std::string> arguments{"run", c.pass};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramResult text = RunTool(arguments);
    EXPECT_EQ(text.status, 1) << text.out;
    std::string unwrapped = text.out;
    for (size_t at; (at = unwrapped.find("\n    ")) != std::string::npos;) {
      unwrapped.replace(at, unwrapped.find_first_not_of(' ', at + 1) - at, " ");
    }
    const std::string pass = c.pass;
    for (const std::string& words :
         {std::string("1 group did not finish:"), "\"s\\a.bglx\" stands beside every variant name, so no rename can be "
          "made for this group: nothing moves at any " + pass + " until \"s\\a.bglx\" is cleared.",
          std::string("Look at what it holds, then move it out of the way or delete it")}) {
      EXPECT_NE(unwrapped.find(words), std::string::npos) << words << "\n" << text.out;
    }
  }
}

// A path that begins with "/" is a Linux path, as Wine takes it, though the simulator's folder lies
// on drive C:, where "\" would start: the plan foresees the run, and the files move as the module
// moves them (tests/name_rules_test.cpp holds the module to it under Wine).
TEST(PlanAndRun, AgreeOnALinuxPath) {
  const std::string config = "[PathSwap2]\nDynamicScenery1={U}/a.bgl\nDynamicScenery2={U}\\s\\b.bgl\n";
  const json ran = PlanAndRun("start", config, {"a.bgl", "a.bgl2", "s/b.bgl"}, {}, {}, true);
  EXPECT_EQ(ran["files after"], (std::map<std::string, std::string>{{"a.bgl", "a.bgl2"}, {"a.bgl2", "a.bgl"},
                                                                     {"s/b.bgl2", "s/b.bgl"}}));
}

#ifdef _WIN32
// Starts `program` as a double-click in Explorer does: no command, a console of its own and its own
// folder the current one; Enter, as what it shows waits for it. What it showed, and its exit status.
ProgramResult DoubleClicked(const fs::path& program) {
  const fs::path folder = program.parent_path();
  const std::string enter = (folder / "enter.txt").string(), shown = (folder / "shown.txt").string();
  std::ofstream(enter, std::ios::binary) << "\r\n";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = CreateFileA(enter.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
  startup.hStdOutput = CreateFileA(shown.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  startup.hStdError = startup.hStdOutput;
  PROCESS_INFORMATION process = {};
  std::string command = "\"" + program.string() + "\"";
  DWORD code = 99;
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, folder.string().c_str(),
                     &startup, &process)) {
    // A new console under Wine can take long to come up on a loaded machine; what is tested is that
    // the program ends on Enter, not how soon.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 240000), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(startup.hStdInput);
  CloseHandle(startup.hStdOutput);
  std::string text;
  for (const char letter : ReadFile(shown)) {
    if (letter != '\r') text += letter;
  }
  // The two files stay for the sandbox to take away: under Wine the ended program's handles may
  // still hold them for a moment.
  return {static_cast<int>(code), false, text, ""};
}
#endif

// Without a folder given, the tool takes the current folder where it holds the modules folder, and
// else, lying in a folder named modules as it does once installed, the folder above that. Started
// from inside that folder, as from a Modules folder in Explorer, it finds the simulator's folder.
TEST(Korvanel, FindsTheSimulatorsFolderFromInsideItsModulesFolder) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"});
  const fs::path tool = ProgramBeside("korvanel");
  const fs::path installed = sandbox.root() / "Modules" / tool.filename();
  fs::rename(sandbox.root() / "modules", sandbox.root() / "Modules");
  fs::copy_file(tool, installed);
  fs::create_directories(sandbox.root() / "elsewhere");
  std::vector<ProgramResult> results;
  for (const char* folder : {"Modules", "elsewhere", "."}) {
    fs::current_path(sandbox.root() / folder);
    results.push_back(RunProgram(installed.string(), {"check", "--json"}));
  }
  fs::current_path(sandbox.root());
  for (const ProgramResult& result : results) {
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    const json report = Parsed(result);
    EXPECT_TRUE(report["configuration"]["found"].get<bool>()) << result.out;
    EXPECT_TRUE(fs::equivalent(fs::u8path(report["folder"].get<std::string>()), sandbox.root())) << result.out;
  }

#ifdef _WIN32
  // Double-clicked, it has no command and a console of its own: it checks the folder and waits for
  // Enter before its window closes.
  const ProgramResult shown = DoubleClicked(installed);
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("Simulator folder: " + sandbox.root().string()), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Nothing needs attention"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Press Enter to close this window."), std::string::npos) << shown.out;
#endif
}

#ifdef _WIN32
// A console of its own takes no options, and closes as the program ends: its advice says where to
// start the program in Windows' terms, and names each command as it is typed at a command prompt in
// the simulator's folder, never an option to give it.
TEST(Korvanel, DoubleClickedItsAdviceNeedsNoOptions) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\n[PathSwap3]\n", {});
  // The modules folder is named as the disk spells it: Wine makes no rename that changes letter case
  // alone, where Windows does.
  fs::rename(sandbox.root() / "modules", sandbox.root() / "Modules");
  std::string modules;
  for (const fs::directory_entry& entry : fs::directory_iterator(sandbox.root())) modules = entry.path().filename().string();
  const fs::path tool = ProgramBeside("korvanel");
  const struct {
    std::string folder;
    int status;
    std::string advice;
  } cases[] = {
      {modules, 0,
       "To add one, run " + modules + "\\korvanel add start PATH (or stop) at a command prompt in the simulator's "
       "folder"},
      {"Downloads", 2,
       "Double-click korvanel.exe in the Modules folder of the simulator's folder (copy it there first), or start it "
       "at a command prompt in the simulator's folder."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::create_directories(sandbox.root() / c.folder);
    const fs::path installed = sandbox.root() / c.folder / tool.filename();
    fs::copy_file(tool, installed);
    const ProgramResult shown = DoubleClicked(installed);
    EXPECT_EQ(shown.status, c.status) << shown.out;
    std::string unwrapped = shown.out;
    for (size_t at; (at = unwrapped.find("\n    ")) != std::string::npos;) {
      unwrapped.replace(at, unwrapped.find_first_not_of(' ', at + 1) - at, " ");
    }
    EXPECT_NE(unwrapped.find(c.advice), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("--"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Press Enter to close this window."), std::string::npos) << shown.out;
  }
}
#endif

// A command line, its exit status, and words that each standard stream holds.
struct Outcome {
  std::vector<std::string> arguments;
  int status;
  const char* out;  // words the standard output holds; none at all when null
  const char* err;  // words the standard error holds; none at all when null
};

// Runs korvanel with each command line of `cases`, in the current folder.
void ExpectOutcomes(const std::vector<Outcome>& cases) {
  for (const auto& c : cases) {
    std::string command;
    for (const std::string& argument : c.arguments) command += argument + " ";
    SCOPED_TRACE(command);
    const ProgramResult result = RunTool(c.arguments);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    for (const auto& [words, printed] : {std::pair{c.out, result.out}, std::pair{c.err, result.err}}) {
      if (words == nullptr) {
        EXPECT_EQ(printed, "");
      } else {
        EXPECT_NE(printed.find(words), std::string::npos) << printed;
      }
    }
  }
}

TEST(Korvanel, ExitStatuses) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"});
  sandbox.Write("sim/modules/Korvanel.ini", "[PathSwap3]\nDynamicScenery1=b\n");
  sandbox.Write("sim/b", "b");
  const std::vector<Outcome> cases = {
      {{"check"}, 0, "Nothing needs attention", nullptr},
      {{"check", "-C", "sim"}, 1, "Only \"b\" exists", nullptr},
      {{"-C", "sim", "check"}, 1, "Only \"b\" exists", nullptr},
      {{"plan", "start", "--folder", "sim"}, 0, "0 of 15 renames will succeed", nullptr},
      {{"check", "-C", "no such folder"}, 2, nullptr, "cannot use \"no such folder\" as the simulator's folder"},
      {{"run", "start", "--folder", "a"}, 2, nullptr, "it is not a folder"},
      {{}, 2, nullptr, "subcommand"},
      {{"frobnicate"}, 2, nullptr, "subcommand"},
      {{"plan"}, 2, nullptr, "pass"},
      {{"run", "sideways"}, 2, nullptr, "sideways"},
      {{"check", "--colour"}, 2, nullptr, "--colour"},
      {{"--help"}, 0, "plan", nullptr},
      {{"check", "--help"}, 0, "Finding codes", nullptr},
      {{"run", "--help"}, 0, "target-exists", nullptr},
  };
  ExpectOutcomes(cases);
  // Nothing was renamed by any of them but the run in the wrong place, which did not run.
  EXPECT_EQ(sandbox.Files().at("a"), "a");
}

// The command line is taken alike by the C library of every system (glibc, and the mingw-w64
// runtime's under Wine): options before the command or after it, before positional arguments or
// after them, in each of their spellings; "--" ends the options; the command's options are parsed
// anew after the program's own; and each mistake names what was not taken.
TEST(Korvanel, TheCommandLineTakesOptionsWhereverTheyStand) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\n", {"a", "a2", "b", "b2"});
  sandbox.Write("sim/modules/Korvanel.ini", "[PathSwap3]\nDynamicScenery1=c\n");
  sandbox.Write("sim/c", "c");
  const std::vector<Outcome> cases = {
      {{"plan", "start", "--position", "2", "--json"}, 0, "\"position\": 2,", nullptr},
      {{"plan", "--position=2", "start", "--json"}, 0, "\"position\": 2,", nullptr},
      {{"--json", "plan", "--position", "2", "start"}, 0, "\"position\": 2,", nullptr},
      {{"plan", "start", "--pos", "2", "--json"}, 0, "\"position\": 2,", nullptr},
      {{"-C", "sim", "plan", "stop", "--json"}, 0, "\"section\": \"PathSwap3\"", nullptr},
      {{"-Csim", "--json", "plan", "stop"}, 0, "\"section\": \"PathSwap3\"", nullptr},
      {{"plan", "stop", "--folder=sim", "--json"}, 0, "\"section\": \"PathSwap3\"", nullptr},
      {{"add", "start", "x", "--dry-run", "--json"}, 0, "\"dry_run\": true", nullptr},
      {{"add", "--dry-run", "--json", "start", "x"}, 0, "\"dry_run\": true", nullptr},
      {{"plan", "--json", "--", "start"}, 0, "\"section\": \"PathSwap2\"", nullptr},
      {{"label", "start", "1", "active", "--json", "--", "--clear"}, 0, "\"label\": \"--clear\"", nullptr},
      {{"plan", "--", "--position"}, 2, nullptr, "pass: --position not in {start,stop}"},
      {{"plan", "start", "--position"}, 2, nullptr, "--position is given without its value: write --position N"},
      {{"check", "--json=1"}, 2, nullptr, "--json takes no value"},
      {{"check", "-x"}, 2, nullptr, "The following argument was not expected: -x."},
      {{"check", "--nonsense"}, 2, nullptr, "The following argument was not expected: --nonsense."},
      {{"plan", "start", "stop"}, 2, nullptr, "The following argument was not expected: stop."},
      {{"-C", "sim", "check", "-C", "sim"}, 2, nullptr, "--folder is given twice"},
      {{"--help", "plan"}, 0, "plan [OPTIONS] pass\n", nullptr},
      {{"remove", "stop", "--help", "9"}, 0, "remove [OPTIONS] pass N\n", nullptr},
  };
  ExpectOutcomes(cases);
  // POSIXLY_CORRECT, which has both C libraries stop at the first positional argument where they
  // would otherwise take the options after it, changes nothing: they stay options.
#ifdef _WIN32
  SetEnvironmentVariableA("POSIXLY_CORRECT", "1");
#else
  setenv("POSIXLY_CORRECT", "1", 1);
#endif
  ExpectOutcomes({{{"plan", "start", "--position", "2", "--json"}, 0, "\"position\": 2,", nullptr},
                  {{"add", "start", "x", "--dry-run", "--json"}, 0, "\"dry_run\": true", nullptr}});
#ifdef _WIN32
  SetEnvironmentVariableA("POSIXLY_CORRECT", nullptr);
#else
  unsetenv("POSIXLY_CORRECT");
#endif
  // Nothing was renamed or edited.
  EXPECT_EQ(sandbox.Files().at("a"), "a");
  EXPECT_EQ(ReadFile(sandbox.root() / "modules" / "Korvanel.ini"), "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\n");
}

// The lines of `text` that name the companion otherwise than as `started`: a "korvanel " or
// "korvanel`" that does not end `started`, leaving aside the program's name at the start of a line,
// which begins its own messages ("korvanel add: refused, ...") and names no command.
std::vector<std::string> NamedOtherwise(const std::string& text, const std::string& started) {
  const std::string name = "korvanel";
  const size_t folder = started.size() - name.size();
  std::vector<std::string> lines;
  for (const std::string& line : Lines(text + "\n")) {
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
      const char next = at + name.size() < line.size() ? line[at + name.size()] : '\0';
      if ((next != ' ' && next != '`') || at == 0) continue;
      if (at < folder || line.compare(at - folder, started.size(), started) != 0) lines.push_back(line);
    }
  }
  return lines;
}

// The advice names the command as the user started it, so that it can be typed where it is read:
// started from the simulator's folder as the guide says, as modules\korvanel, every command it
// advises begins so, never with a bare "korvanel" that this console cannot find.
TEST(Korvanel, AdviceNamesTheCommandAsItWasStarted) {
#ifdef _WIN32
  const std::string started = "modules\\korvanel";
#else
  const std::string started = "modules/korvanel";
#endif
  const std::string full = "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\nDynamicScenery3=c\nDynamicScenery4=d\n"
                           "DynamicScenery5=e\n";
  const struct {
    const char* name;
    std::string config;
    std::vector<std::string> files;
    std::vector<std::string> arguments;
    int status;
    std::string advice;  // {K} stands for the command as it was started
    std::vector<std::string> held = {};  // files held open while it runs
  } cases[] = {
      {"a file that lists nothing", "[PathSwap2]\n[PathSwap3]\n", {}, {"check"}, 0,
       "To add one, run {K} add start PATH (or stop), or write"},
      {"every position set", full, {}, {"add", "start", "f"}, 1,
       "Replace one with `{K} set start N PATH`, or free one with `{K} remove start N`."},
      {"the modules folder listed", "[PathSwap2]\nDynamicScenery1=modules\n", {}, {"check"}, 1,
       "Take the entry out with `{K} remove start 1`."},
      {"a file inside a folder that another key renames", "[PathSwap2]\nDynamicScenery1=AS\nDynamicScenery2=AS\\h.bgl\n",
       {"AS/h.bgl", "AS/h.bgl2", "AS2/h.bgl"}, {"check"}, 1, "(`{K} plan` shows it)"},
      {"a file left by a cut edit", "[PathSwap2]\nDynamicScenery1=a\n",
       {"a", "a2", "modules/Korvanel.ini.korvanel-edit-0000abcd.tmp"}, {"check"}, 0,
       "left by an edit ({K} add, set or remove)"},
      {"a mistake on the command line", full, {}, {"set", "start", "9", "x", "--json"}, 2,
       "Run {K} --help, or {K} set --help, for what it takes."},
      {"the help", full, {}, {"--help"}, 0, "`{K} COMMAND --help`"},
      {"a group whose holding name stands beside both variants", "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2", "ax"},
       {"run", "start"}, 1, "\n      {K} run start --position 1\n"},
#ifdef _WIN32
      {"a run cut by a file in use", "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"}, {"run", "start"}, 1,
       "\n      {K} run start --position 1\n", {"a2"}},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    Lay(sandbox, c.config, c.files);
    const fs::path tool = ProgramBeside("korvanel");
    fs::copy_file(tool, sandbox.root() / "modules" / tool.filename());
    std::optional<StandIn> holder;
    if (!c.held.empty()) {
      holder.emplace(ProgramBeside("hold_files"), c.held);
      ASSERT_TRUE(holder->holding());
    }
    const ProgramResult result = RunProgram(started, c.arguments);
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    const bool asJson = c.arguments.back() == "--json";
    const std::string said = asJson ? Parsed(result)["message"].get<std::string>() : result.out + result.err;
    std::string advice = c.advice;
    for (size_t at; (at = advice.find("{K}")) != std::string::npos;) advice.replace(at, 3, started);
    // Advice within a text is looked for across the text's line breaks and their indent.
    std::string unwrapped = said;
    for (size_t at; (at = unwrapped.find('\n')) != std::string::npos && advice[0] != '\n';) {
      unwrapped.replace(at, unwrapped.find_first_not_of(' ', at + 1) - at, " ");
    }
    EXPECT_NE(unwrapped.find(advice), std::string::npos) << advice << "\n" << said;
    EXPECT_EQ(NamedOtherwise(said, started), std::vector<std::string>{}) << said;
  }
}

// What the companion prints with `arguments` into a pipe, as to another program.
std::string ThroughPipe(const std::string& arguments) {
#ifdef _WIN32
  // cmd.exe takes the outer quotes off.
  FILE* pipe = _popen(("\"\"" + ProgramBeside("korvanel") + "\" " + arguments + "\"").c_str(), "rb");
#else
  FILE* pipe = popen(("'" + ProgramBeside("korvanel") + "' " + arguments).c_str(), "r");
#endif
  std::string text;
  if (pipe == nullptr) return text;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
#ifdef _WIN32
  _pclose(pipe);
#else
  pclose(pipe);
#endif
  return text;
}

// Colour goes only to a terminal: into a file or a pipe nothing but text, and a name's own control
// characters show as \xNN everywhere.
TEST(Korvanel, ShowsControlCharactersEscapedAndNoColourWhenNotATerminal) {
  Sandbox sandbox;
  const std::string path = "bell\x07" "and\x1b" "[31mred";
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=" + path + "\n[PathSwap3]\nDynamicScenery1=x\n");
  sandbox.Write("x", "x");
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"check"}, {"plan", "start"}, {"run", "start"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramResult text = RunTool(arguments);
    std::string words;
    for (const std::string& argument : arguments) words += argument + " ";
    for (const std::string& out : {text.out, ThroughPipe(words)}) {
      EXPECT_NE(out.find("bell\\x07and\\x1B[31mred"), std::string::npos) << out;
      EXPECT_EQ(out.find_first_of("\x07\x1b"), std::string::npos) << out;
    }
  }
  const ProgramResult result = RunTool({"check", "--json"});
  EXPECT_EQ(result.out.find_first_of("\x07\x1b"), std::string::npos);
  EXPECT_EQ(Parsed(result)["sections"][0]["positions"][0]["path"], path);
}

// Every line fits the console's 80 columns; a path too long for its column is broken after a
// backslash, so that it reads whole again across the lines.
TEST(Korvanel, FitsEightyColumns) {
  Sandbox sandbox;
  const std::string folders = "Addon Scenery\\A Vendor With A Long Name\\Its Harbour Of Many Parts\\scenery\\";
  const std::string path = folders + "the-harbour-with-all-its-piers-and-cranes.bgl";
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=" + path + "\n", {});
  std::string file = path;
  std::replace(file.begin(), file.end(), '\\', '/');
  Lay(sandbox, "", {file, file + "2"});
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"check"}, {"plan", "start"}, {"run", "start"}}) {
    SCOPED_TRACE(arguments[0]);
    const ProgramResult result = RunTool(arguments);
    for (const std::string& line : Lines(result.out)) EXPECT_LE(line.size(), 80u) << line;
    std::string joined = result.out;
    for (size_t at; (at = joined.find("\\\n")) != std::string::npos;) {
      joined.erase(at + 1, joined.find_first_not_of(' ', at + 2) - at - 1);
    }
    EXPECT_NE(joined.find(path), std::string::npos) << result.out;
  }
}

#ifndef _WIN32
// On a terminal the native companion colours with the terminal's own codes, unless NO_COLOR is set.
TEST(Korvanel, ColoursOnATerminal) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"});
  const std::string tool = ProgramBeside("korvanel");
  for (const bool noColour : {false, true}) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
      noColour ? setenv("NO_COLOR", "", 1) : unsetenv("NO_COLOR");
      execl(tool.c_str(), tool.c_str(), "check", static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string shown;
    char chunk[4096];
    for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;) shown.append(chunk, static_cast<size_t>(got));
    close(terminal);
    waitpid(child, nullptr, 0);
    EXPECT_NE(shown.find("Nothing needs attention"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[32mok\x1b[0m") != std::string::npos, !noColour) << shown;
    if (noColour) {
      EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    }
  }
}
#endif

#ifdef _WIN32
// A file held open by another program, as the simulator holds its scenery, cannot be renamed. The
// run names each group that did not finish, where its active file stands, the system's reason and
// the command that finishes the group alone; that command, once the file is free, gives exactly
// the layout of one uncut pass, and moves no other group again.
TEST(Korvanel, RunNamesTheGroupsThatDidNotFinishAndOnePositionFinishesThem) {
  const std::string config = "[PathSwap2]\nDynamicScenery1=s\\a.bgl\nDynamicScenery2=s\\b.bgl\n"
                             "[PathSwap3]\nDynamicScenery1=s\\c.bgl\nDynamicScenery2=s\\d.bgl\n";
  const std::vector<std::string> files = {"s/a.bgl", "s/a.bgl2", "s/b.bgl", "s/b.bgl2", "s/c.bgl", "s/c.bgl2",
                                          "s/c.bgl3", "s/d.bgl", "s/d.bgl2", "s/d.bgl3"};
  const struct {
    const char* pass;
    const char* held;
    unsigned position;
    const char* group;            // its files, with "/"
    const char* activeFileUnder;  // where the group's active file stands after the cut run
  } cases[] = {
      {"start", "s\\a.bgl2", 1, "s/a.bgl", "s\\a.bglx"},
      {"start", "s\\b.bgl", 2, "s/b.bgl", "s\\b.bgl"},
      {"stop", "s\\c.bgl3", 1, "s/c.bgl", "s\\c.bglx"},
      {"stop", "s\\d.bgl2", 2, "s/d.bgl", "s\\d.bglx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pass) + ", " + c.held + " held");
    std::map<std::string, std::string> uncut;
    {
      Sandbox sandbox;
      Lay(sandbox, config, files);
      ASSERT_EQ(RunTool({"run", c.pass}).status, 0);
      uncut = sandbox.Files();
    }
    // The run cut short by the held file: its words, and then its JSON on a layout of its own.
    const auto cutRun = [&](const Sandbox& sandbox, const std::vector<std::string>& arguments) {
      Lay(sandbox, config, files);
      StandIn holder(ProgramBeside("hold_files"), {c.held});
      EXPECT_TRUE(holder.holding());
      return RunTool(arguments);
    };
    {
      Sandbox sandbox;
      const ProgramResult text = cutRun(sandbox, {"run", c.pass});
      EXPECT_EQ(text.status, 1) << text.out;
      const std::string command = Started() + " run " + c.pass + " --position " + std::to_string(c.position);
      for (const std::string& words : {std::string("1 group did not finish:"),
                                       "DynamicScenery" + std::to_string(c.position) + "  s\\",
                                       std::string(c.activeFileUnder).substr(2), std::string("(error 32)"), command}) {
        EXPECT_NE(text.out.find(words), std::string::npos) << words << "\n" << text.out;
      }
      EXPECT_EQ(text.out.find("run it again"), std::string::npos) << text.out;
    }
    Sandbox sandbox;
    const json report = Parsed(cutRun(sandbox, {"run", c.pass, "--json"}));
    EXPECT_EQ(report["status"], 1);
    ASSERT_EQ(report["unfinished"].size(), 1u) << report.dump(2);
    EXPECT_EQ(report["unfinished"][0]["position"], c.position);
    EXPECT_EQ(report["unfinished"][0]["active_file_under"], c.activeFileUnder);
    // Finished alone, once the file is free: as one uncut pass, and no other group moved again.
    const auto before = sandbox.Files();
    const ProgramResult finished = RunTool({"run", c.pass, "--position", std::to_string(c.position), "--json"});
    EXPECT_EQ(finished.status, 0) << finished.out;
    EXPECT_EQ(Parsed(finished)["unfinished"], json::array());
    const auto after = sandbox.Files();
    EXPECT_EQ(after, uncut);
    for (const auto& [name, holds] : before) {
      if (name.rfind(c.group, 0) != 0) {
        EXPECT_EQ(after.count(name) ? after.at(name) : "", holds) << name;
      }
    }
  }
}
#endif

// While the simulator runs, `run` refuses, renaming nothing, and says to close it first; check and
// plan work. (Run alone: every other test's run would see the simulator too.)
TEST(SimulatorRunning, RunRefusesAndSaysToCloseItFirst) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n[PathSwap3]\nDynamicScenery1=b\n", {"a", "a2", "b", "b2", "b3"});
  const auto before = sandbox.Files();
  StandIn simulator(ProgramBeside("hold_files"), {}, true);
  ASSERT_TRUE(simulator.holding());
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"run", "start"}, {"run", "stop"}, {"run", "start", "--position", "1"}, {"run", "stop", "--json"}}) {
    const ProgramResult result = RunTool(arguments);
    EXPECT_EQ(result.status, 1) << arguments[1];
    // With --json the refusal is the one object printed; else it goes to standard error.
    const bool asJson = arguments.back() == "--json";
    const std::string said = asJson ? Parsed(result)["message"].get<std::string>() : result.err;
    if (asJson) {
      EXPECT_EQ(Parsed(result)["refused"], "simulator-running");
      EXPECT_EQ(Parsed(result)["status"], 1);
    } else {
      EXPECT_EQ(result.out, "");
    }
    EXPECT_NE(said.find("The simulator (FS9.EXE) is running, so nothing was renamed"), std::string::npos) << said;
    EXPECT_NE(said.find("Close the simulator first"), std::string::npos) << said;
  }
  EXPECT_EQ(sandbox.Files(), before);
  EXPECT_EQ(RunTool({"check"}).status, 0);
  EXPECT_EQ(RunTool({"plan", "stop", "--json"}).status, 0);
  simulator.End();
  EXPECT_EQ(RunTool({"run", "start"}).status, 0);
  EXPECT_EQ(sandbox.Files().at("a"), "a2");
}

#ifndef _WIN32
// A simulator that runs in another Wine prefix (another user's, another build's ~/.wine) holds none
// of this prefix's files: runs here go on, natively, where every Wine prefix shares one list of
// processes. (Run alone, as the simulator's stand-in is seen by every test in that prefix.)
TEST(SimulatorRunning, OneInAnotherPrefixStopsNoRun) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"});
  const SandboxWinePrefix own(sandbox);
  // The stand-in takes its environment, and so its prefix, from this process as it starts.
  setenv("WINEPREFIX", (sandbox.root() / "another-prefix").c_str(), 1);
  const StandIn elsewhere(ProgramBeside("hold_files"), {}, true);
  setenv("WINEPREFIX", own.path().c_str(), 1);
  ASSERT_TRUE(elsewhere.holding());
  const ProgramResult ran = RunTool({"run", "start"});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(sandbox.Files().at("a"), "a2");
}
#endif

// Configuration text is in the ANSI code page, Windows-1252 (as under Wine) here, where every byte is
// a letter: a name shows as its letters, in the tables and in JSON alike, and is found on disk by its
// UTF-8 spelling. What the system itself names (the simulator's folder, natively any bytes) shows
// every byte that is no part of a UTF-8 character as \xNN; a backslash that would read as such an
// escape shows as \x5C. No name makes any command abort.
TEST(Korvanel, ShowsEveryNameWholeAndNeverAborts) {
  struct Case {
    const char* name;
    std::string bytes;  // in the path "s\a<bytes>.bgl", and in the folder "sim<bytes>"
    std::string letters;  // the bytes as Windows-1252 letters, in UTF-8
    std::string inFolder;  // how the folder shows them
  };
  const Case cases[] = {
      {"a surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", "\\xF4\\x90\\x80\\x80"},
      {"a lead byte F5 to FF", "\xF6\xB1\x99", "\xC3\xB6\xC2\xB1\xE2\x84\xA2", "\\xF6\\xB1\\x99"},
      {"an overlong ESC, which a terminal would act on", "\xE0\x80\x9B", "\xC3\xA0\xE2\x82\xAC\xE2\x80\xBA",
       "\\xE0\\x80\\x9B"},
      {"a character cut short", "\xE2\x82", "\xC3\xA2\xE2\x80\x9A", "\\xE2\\x82"},
      {"a valid UTF-8 character", "\xC3\xA9", "\xC3\x83\xC2\xA9", "\xC3\xA9"},
      {"a name that reads as an escape", "\\x41", "\\x5Cx41", "\\x5Cx41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    const std::string path = "s\\a" + c.bytes + ".bgl";
    sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=" + path + "\n");
#ifdef _WIN32
    // The narrow calls take the name in the ANSI code page, and Wine spells it in UTF-8 on disk.
    std::string file = "s/a" + c.bytes + ".bgl";
#else
    std::string file = "s/a" + (c.bytes == "\\x41" ? c.bytes : c.letters) + ".bgl";
#endif
    std::replace(file.begin(), file.end(), '\\', '/');
    fs::create_directories(file.substr(0, file.rfind('/')));
    std::ofstream(file, std::ios::binary) << "active";
    std::ofstream(file + "2", std::ios::binary) << "variant";
    const auto contents = [](const std::string& name) {
      std::ifstream in(name, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string shown = "s\\a" + (c.bytes == "\\x41" ? c.inFolder : c.letters) + ".bgl";
    const auto parsed = [](const ProgramResult& result) {
      const bool valid = json::accept(result.out);
      EXPECT_TRUE(valid) << result.out << result.err;
      return valid ? Parsed(result) : json();
    };

    const ProgramResult checked = RunTool({"check", "--json"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    if (const json report = parsed(checked); !report.is_null()) {
      EXPECT_EQ(report["sections"][0]["positions"][0]["path"], shown);
      EXPECT_EQ(report["sections"][0]["positions"][0]["names"][0]["name"], shown);
    }
    const ProgramResult table = RunTool({"check"});
    EXPECT_EQ(table.status, 0) << table.out << table.err;
#ifndef _WIN32
    // The console of Windows is shown the ANSI code page as it stands; a UTF-8 terminal its letters,
    // but a control (U+0090 here) as \xNN.
    std::string inTable = shown;
    if (const size_t control = inTable.find("\xC2\x90"); control != std::string::npos) {
      inTable.replace(control, 2, "\\xC2\\x90");
    }
    EXPECT_NE(table.out.find(inTable), std::string::npos) << table.out;
#endif
    const ProgramResult ran = RunTool({"run", "start", "--json"});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    if (const json report = parsed(ran); !report.is_null()) {
      EXPECT_EQ(report["renames"][0]["from"], shown);
    }
    EXPECT_EQ(contents(file), "variant");
    EXPECT_EQ(contents(file + "2"), "active");

#ifndef _WIN32
    // A folder of any bytes, as Linux allows.
    const std::string folder = "sim" + c.bytes;
    fs::create_directories(folder + "/modules");
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"check", "--json"}, {"check"}}) {
      std::vector<std::string> withFolder = arguments;
      withFolder.insert(withFolder.end(), {"-C", folder});
      const ProgramResult result = RunTool(withFolder);
      EXPECT_NE(result.status, 134) << result.err;
      if (arguments.size() == 1) {
        EXPECT_NE(result.out.find("sim" + c.inFolder), std::string::npos) << result.out;
      } else if (const json report = parsed(result); !report.is_null()) {
        const std::string shownFolder = report["folder"];
        EXPECT_EQ(shownFolder.substr(shownFolder.rfind('/') + 1), "sim" + c.inFolder);
      }
    }
#endif
  }
}

}  // namespace
