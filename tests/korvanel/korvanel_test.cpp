// The companion run as a user runs it, on small fixture folders: what `check` finds, that `plan`
// foresees what `run` then does, that --json tells what the tables tell, and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "name_model.h"
#include "outcome_tables.h"
#include "run_program.h"
#include "sandbox.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// Runs the companion built with these tests.
ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(KORVANEL_TOOL, arguments); }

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

// The cells of a table line: the text between runs of two or more blanks.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  size_t blanks = 0;
  for (char c : line + "  ") {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    if (blanks >= 2 && !cell.empty()) cells.push_back(cell), cell.clear();
    if (blanks == 1 && !cell.empty()) cell += ' ';
    blanks = 0;
    cell += c;
  }
  if (!cell.empty()) cells.push_back(cell);
  return cells;
}

bool Has(const std::vector<std::string>& cells, const std::string& cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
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
  std::string config;                  // the configuration file; empty for none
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
       {"Without it the module reads every position as the path \"1\"",
        "None of \"1\", \"12\", \"1x\" and \"13\" exists, so nothing changes"}},
      {"no configuration, files of its names", "", {"1", "12"}, {"config-missing"},
       {"\"1\" and \"12\" exist and would be renamed"}},
      {"keys not set, and files of the names they give", "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2", "12"},
       {"key-missing", "key-missing"},
       {"at each start exchanges \"1\" and \"12\"", "at each stop rotates \"1\", \"12\" and \"13\"",
        "\"12\" exists and will be renamed"}},
      {"a key set to nothing, and a bare name", "[PathSwap2]\nDynamicScenery1=\n", {"x"}, {"key-empty"},
       {"acts on the bare names \"2\" and \"x\"", "\"x\" exists and will be renamed"}},
      {"a path of 199 bytes", "[PathSwap2]\nDynamicScenery1=" + std::string(199, 'p') + "\n", {}, {"too-long"},
       {"The path is 199 bytes long. ", "Shorten it to 198 bytes or less"}},
      {"a value of 300 bytes", "[PathSwap3]\nDynamicScenery1=" + std::string(300, 'q') + "\n", {}, {"too-long"},
       {"The path is 300 bytes long, and the module reads only its first 199"}},
      {"a holding name left by a cut-off start", "[PathSwap2]\nDynamicScenery1=a\n", {"a", "ax"}, {"holding-left"},
       {"\"ax\" was left by a pass that was cut off", "the next start puts the file now under \"ax\" under \"a2\""}},
      {"a holding name beside every variant", "[PathSwap3]\nDynamicScenery1=c\n", {"c", "c2", "c3", "cx"}, {"stuck"},
       {"nothing moves at any stop until \"cx\" is cleared"}},
      {"no file of a group", "[PathSwap2]\nDynamicScenery1=scenery\\typo.bgl\n", {"scenery/type.bgl"}, {"no-files"},
       {"None of \"scenery\\typo.bgl\" and \"scenery\\typo.bgl2\" exists"}},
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
    Lay(sandbox, c.config, c.files);
    const auto before = sandbox.Files();
    const ProgramResult text = RunTool({"check"});
    const ProgramResult result = RunTool({"check", "--json"});
    const json report = Parsed(result);
    EXPECT_EQ(sandbox.Files(), before);
    const int status = c.warnings.empty() ? 0 : 1;
    EXPECT_EQ(text.status, status) << text.out << text.err;
    EXPECT_EQ(result.status, status);

    // Messages are wrapped in the table: one blank stands for each line break and its indent.
    std::string unwrapped;
    for (const std::string& line : Lines(text.out)) {
      const size_t start = line.find_first_not_of(' ');
      unwrapped += (unwrapped.empty() ? "" : " ") + (start == std::string::npos ? "" : line.substr(start));
    }
    std::vector<std::string> warnings;
    std::string messages;
    for (const json& finding : report["findings"]) {
      if (finding["level"] == "warning") warnings.push_back(finding["code"]);
      messages += finding["message"].get<std::string>() + "\n";
      // The table tells every finding, where it is, and in the same words.
      EXPECT_NE(unwrapped.find(finding["message"].get<std::string>()), std::string::npos) << text.out;
      if (!finding["line"].is_null()) {
        EXPECT_NE(text.out.find("Line " + std::to_string(finding["line"].get<int>())), std::string::npos);
      }
    }
    std::vector<std::string> expected = c.warnings;
    std::sort(warnings.begin(), warnings.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(warnings, expected) << messages;
    for (const std::string& fragment : c.fragments) EXPECT_NE(messages.find(fragment), std::string::npos) << fragment;

    // The table shows each name of a set key, and each name that exists, with its size.
    const auto lines = Lines(text.out);
    for (const json& section : report["sections"]) {
      for (const json& position : section["positions"]) {
        for (const json& name : position["names"]) {
          if (position["key_state"] != "set" && !name["exists"].get<bool>()) continue;
          const std::string size = !name["exists"].get<bool>() ? "-"
                                   : name["kind"] == "folder"  ? "folder"
                                                               : std::to_string(name["size"].get<int>());
          const std::string shown = name["name"] == "" ? "(empty)" : name["name"].get<std::string>();
          EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            const auto cells = Cells(line);
            return Has(cells, shown) && Has(cells, size) && Has(cells, name["role"].get<std::string>());
          })) << shown << " " << size << "\n" << text.out;
        }
      }
    }
  }
}

std::string ShownName(const json& name) { return name == "" ? "(empty)" : name.get<std::string>(); }

// The table of a plan or a run shows every rename of its JSON, in order, with its outcome, and the
// layout after.
void ExpectTableTellsTheSame(const ProgramResult& text, const json& report) {
  const bool ran = report["command"] == "run";
  const auto lines = Lines(text.out);
  size_t at = 0;
  for (const json& rename : report["renames"]) {
    const std::string outcome = rename["succeeded"].get<bool>()
                                    ? (ran ? "renamed" : "will succeed")
                                    : (ran ? "failed: " : "will fail: ") + rename["reason"].get<std::string>();
    while (at < lines.size()) {
      const auto cells = Cells(lines[at++]);
      if (Has(cells, ShownName(rename["from"])) && Has(cells, ShownName(rename["to"])) && Has(cells, outcome)) break;
      if (at == lines.size()) ADD_FAILURE() << "no line for " << rename.dump() << "\n" << text.out;
    }
  }
  for (const json& group : report["after"]) {
    std::string allNames;
    bool anyExists = false;
    for (const json& name : group["names"]) {
      allNames += (allNames.empty() ? "" : ", ") + ShownName(name["name"]);
      anyExists = anyExists || name["exists"].get<bool>();
    }
    for (const json& name : group["names"]) {
      const std::string shown = anyExists ? ShownName(name["name"]) : allNames;
      const std::string holds = !name["exists"].get<bool>()   ? "nothing"
                                : name["from"] == name["name"] ? "the same file as before"
                                                               : "the file from " + name["from"].get<std::string>();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        const auto cells = Cells(line);
        return Has(cells, shown) && Has(cells, holds);
      })) << shown << ": " << holds << "\n" << text.out;
    }
  }
}

// Whether `name` (with slashes, relative to the current folder) stands on disk in any letter case
// of its ASCII letters, as the module finds names on Windows and under Wine.
bool ExistsInAnyLetterCase(const std::string& name) {
  fs::path found = ".";
  for (const fs::path& part : fs::u8path(name)) {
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

// Plans the pass, runs it, and holds the two against each other; a second, fresh copy of the folder
// is run for the table of the run. Returns the JSON of the run.
json PlanAndRun(const std::string& pass, const std::string& config, const std::vector<std::string>& files) {
  json ran;
  {
    Sandbox sandbox;
    Lay(sandbox, config, files);
    const auto before = sandbox.Files();
    const std::string folder = sandbox.root().string();
    const ProgramResult planText = RunTool({"plan", pass, "-C", folder});
    const json plan = Parsed(RunTool({"plan", pass, "--json", "-C", folder}));
    EXPECT_EQ(sandbox.Files(), before) << "a plan changes nothing";
    ran = Parsed(RunTool({"run", pass, "--json", "-C", folder}));
    EXPECT_EQ(plan["positions"], ran["positions"]);
    EXPECT_EQ(plan["renames"], ran["renames"]);
    EXPECT_EQ(plan["after"], ran["after"]);
    ExpectTableTellsTheSame(planText, plan);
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
  Sandbox again;
  Lay(again, config, files);
  ExpectTableTellsTheSame(RunTool({"run", pass}), ran);
  return ran;
}

TEST(PlanAndRun, AgreeOnEveryRowOfTheOutcomeTables) {
  for (const OutcomeTable& table : OutcomeTables()) {
    for (size_t first = 0; first < table.rows.size(); first += kLastPosition) {
      const size_t end = std::min(table.rows.size(), first + kLastPosition);
      std::string config = std::string("[") + table.pass.section + "]\r\n";
      std::vector<std::string> files = {"untouched", "untouched2", "untouched3"};
      for (size_t row = first; row < end; ++row) {
        const std::string name = "group" + std::to_string(row) + ".bgl";
        config += "DynamicScenery" + std::to_string(row - first + 1) + "=scenery\\" + name + "\r\n";
        for (size_t i = 0; i < table.columns.size(); ++i) {
          if (table.rows[row].before[i] != '-') files.push_back(VariantNameOf("scenery/" + name, table.columns[i]));
        }
      }
      for (const Pass* other : kPasses) {
        if (other != &table.pass) config += std::string("[") + other->section + "]\r\nDynamicScenery1=untouched\r\n";
      }

      const json ran = PlanAndRun(table.pass.word, config, files);
      const auto after = ran["files after"].get<std::map<std::string, std::string>>();
      for (size_t row = first; row < end; ++row) {
        SCOPED_TRACE(std::string(table.pass.section) + " " + table.rows[row].before + " -> " + table.rows[row].after);
        const std::string path = "scenery/group" + std::to_string(row) + ".bgl";
        // Each file holds the name it started under; the letter of that name's column is the file.
        std::string layout;
        for (Role name : table.columns) {
          const auto found = after.find(VariantNameOf(path, name));
          if (found == after.end()) {
            layout += '-';
            continue;
          }
          for (size_t i = 0; i < table.columns.size(); ++i) {
            if (VariantNameOf(path, table.columns[i]) == found->second) layout += table.rows[row].before[i];
          }
        }
        EXPECT_EQ(layout, table.rows[row].after);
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

TEST(Korvanel, ExitStatuses) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"});
  sandbox.Write("sim/modules/Korvanel.ini", "[PathSwap3]\nDynamicScenery1=b\n");
  sandbox.Write("sim/b", "b");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* out;  // words the standard output holds; none at all when null
    const char* err;  // words the standard error holds; none at all when null
  };
  const Case cases[] = {
      {{"check"}, 0, "Nothing needs attention", nullptr},
      {{"check", "-C", "sim"}, 1, "Only \"b\" exists", nullptr},
      {{"-C", "sim", "check"}, 1, "Only \"b\" exists", nullptr},
      {{"plan", "start", "--folder", "sim"}, 0, "0 renames of 15 will succeed", nullptr},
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
  for (const Case& c : cases) {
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
  // Nothing was renamed by any of them but the run in the wrong place, which did not run.
  EXPECT_EQ(sandbox.Files().at("a"), "a");
}

TEST(Korvanel, ShowsControlCharactersEscapedAndNoColourWhenNotATerminal) {
  Sandbox sandbox;
  const std::string path = "bell\x07" "and\x1b" "[31mred";
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=" + path + "\n");
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"check"}, {"plan", "start"}}) {
    const ProgramResult text = RunTool(arguments);
    EXPECT_NE(text.out.find("bell\\x07and\\x1B[31mred"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find_first_of("\x07\x1b"), std::string::npos) << text.out;
  }
  const ProgramResult result = RunTool({"check", "--json"});
  EXPECT_EQ(result.out.find_first_of("\x07\x1b"), std::string::npos);
  EXPECT_EQ(Parsed(result)["sections"][0]["positions"][0]["path"], path);
}

#ifdef _WIN32
// A file held open by another program cannot be renamed: the run says so, and that the system refused.
TEST(Korvanel, RunTellsWhatTheSystemRefused) {
  Sandbox sandbox;
  Lay(sandbox, "[PathSwap2]\nDynamicScenery1=a\n", {"a", "a2"});
  HANDLE held = CreateFileA("a2", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ProgramResult result = RunTool({"run", "start", "--json"});
  CloseHandle(held);
  EXPECT_EQ(result.status, 1);
  const json report = Parsed(result);
  EXPECT_EQ(report["renames"][1]["outcome"], "refused");
  EXPECT_NE(report["renames"][1]["reason"], "");
}
#endif

}  // namespace
