// The two profile readers side by side. Every configuration NAME.ini of the corpus folder is copied
// into a sandbox as modules\Korvanel.ini and its ten positions are read exactly as the passes read
// them; each must give what the table (expected.txt) says: the value on its row, or "1" where the
// case has no row for it. A row's value is what the Windows reader gives; where one reader differs,
// the row says what that reader gives instead (wine=... or linux=...) and why. Ours stands in for
// Wine's, so it is held to the wine= value where a row has one and no linux= value. Natively the
// reader is ours, under Wine the real one, so both are held to the one table.
//
// --regenerate writes what this reader gives into the table, keeping its comments, descriptions and
// reasons: under Wine the values (or the wine= value, where a row has one), and a line for each new
// case; natively only the linux= marks, where ours differs from what Wine's gives. Look at the
// change before keeping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "tests/sandbox.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace fs = std::filesystem;

namespace {

bool gRegenerate = false;

const fs::path kFixtures = Beside("profiles");
const fs::path kTable = Beside("expected.txt");

// The reader that serves GetPrivateProfileStringA in this process: "windows", "wine" or "linux".
std::string ReaderName() {
#ifdef _WIN32
  return IsWine() ? "wine" : "windows";
#else
  return "linux";
#endif
}

// ---- Values as the table writes them ----------------------------------------------------------

// Bytes in double quotes: printable ASCII as it stands, backslash and quote escaped with a backslash,
// every other byte as \xHH.
std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      text += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text + "\"";
}

// A value as the table writes it: a run of eight or more of one byte as "v"*199, pieces joined by +.
std::string Written(const std::string& bytes) {
  constexpr size_t kShortestRun = 8;
  std::string text;
  std::string literal;
  auto add = [&text](const std::string& piece) { text += (text.empty() ? "" : " + ") + piece; };
  for (size_t start = 0; start < bytes.size();) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] == bytes[start]) ++end;
    if (end - start >= kShortestRun) {
      if (!literal.empty()) add(Quoted(literal));
      literal.clear();
      add(Quoted(bytes.substr(start, 1)) + "*" + std::to_string(end - start));
    } else {
      literal += bytes.substr(start, end - start);
    }
    start = end;
  }
  if (!literal.empty() || text.empty()) add(Quoted(literal));
  return text;
}

// Reads a value written as above from `line` at `at`, moving `at` past it. False if it is not one.
bool ReadValue(const std::string& line, size_t& at, std::string& value) {
  value.clear();
  for (;;) {
    if (at >= line.size() || line[at] != '"') return false;
    std::string piece;
    for (++at;; ++at) {
      if (at >= line.size()) return false;
      if (line[at] == '"') break;
      if (line[at] != '\\') {
        piece += line[at];
      } else if (at + 1 < line.size() && (line[at + 1] == '\\' || line[at + 1] == '"')) {
        piece += line[++at];
      } else if (at + 3 < line.size() && line[at + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(line[at + 2])) &&
                 std::isxdigit(static_cast<unsigned char>(line[at + 3]))) {
        piece += static_cast<char>(std::stoi(line.substr(at + 2, 2), nullptr, 16));
        at += 3;
      } else {
        return false;
      }
    }
    ++at;
    size_t count = 1;
    if (at < line.size() && line[at] == '*') {
      const size_t digits = line.find_first_not_of("0123456789", ++at);
      if (digits == at) return false;
      count = static_cast<size_t>(std::stoul(line.substr(at, digits - at)));
      at = digits == std::string::npos ? line.size() : digits;
    }
    for (size_t i = 0; i < count; ++i) value += piece;
    const size_t next = line.find_first_not_of(' ', at);
    if (next == std::string::npos || line[next] != '+') return true;
    at = line.find_first_not_of(' ', next + 1);
    if (at == std::string::npos) return false;
  }
}

// ---- The table --------------------------------------------------------------------------------

// The ten positions in the order the passes read them, 0 to 9; ~0u for none of them.
unsigned PositionIndex(const std::string& section, unsigned position) {
  if (position < kFirstPosition || position > kLastPosition) return ~0u;
  constexpr unsigned kPositions = kLastPosition - kFirstPosition + 1;
  for (unsigned i = 0; i < std::size(kPasses); ++i) {
    if (section == kPasses[i]->section) return i * kPositions + position - kFirstPosition;
  }
  return ~0u;
}

struct Row {
  std::string section;
  unsigned position = 0;
  std::string value;                          // what the Windows reader gives
  std::map<std::string, std::string> instead;  // by reader ("wine", "linux"): what it gives instead
  std::string reason;                          // why they differ
  int line = 0;
};

struct Case {
  std::string name;
  std::string description;
  std::vector<Row> rows;
  int line = 0;
};

// The table as lines to write back: each line that is no row as it stands, and in the place of a
// case's rows (where its first row stood, or else after its heading and the comments under it) the
// case's rows.
struct Line {
  std::string text;
  int rowsOf = -1;  // the index of a case whose rows stand here
};

struct Table {
  std::vector<Case> cases;
  std::vector<Line> lines;
  std::vector<std::pair<int, std::string>> errors;  // by line: what is wrong

  Case* Find(const std::string& name) {
    for (Case& c : cases) {
      if (c.name == name) return &c;
    }
    return nullptr;
  }
};

Row* FindRow(Case& c, const std::string& section, unsigned position) {
  for (Row& row : c.rows) {
    if (row.section == section && row.position == position) return &row;
  }
  return nullptr;
}

std::string RowText(const Row& row) {
  std::string text = "  " + row.section + " " + std::to_string(row.position) + " " + Written(row.value);
  for (const auto& [reader, value] : row.instead) text += " " + reader + "=" + Written(value);
  if (!row.reason.empty()) text += "  # " + row.reason;
  return text;
}

// Reads one row from `line`, or says what is wrong with it.
std::string ParseRow(const std::string& line, Row& row) {
  size_t at = line.find_first_not_of(' ');
  const size_t sectionEnd = line.find(' ', at);
  if (sectionEnd == std::string::npos) return "a row is: SECTION POSITION VALUE";
  row.section = line.substr(at, sectionEnd - at);
  at = sectionEnd + 1;
  const size_t positionEnd = line.find(' ', at);
  const std::string position = line.substr(at, positionEnd - at);
  row.position = position.size() == 1 && std::isdigit(static_cast<unsigned char>(position[0]))
                     ? static_cast<unsigned>(position[0] - '0')
                     : 0;
  if (PositionIndex(row.section, row.position) == ~0u) {
    std::string sections;
    for (const Pass* pass : kPasses) sections += std::string(sections.empty() ? "" : " and ") + pass->section;
    return "no such position \"" + row.section + " " + position + "\": the passes read " + sections + ", " + std::to_string(kFirstPosition) +
           " to " + std::to_string(kLastPosition);
  }
  at = positionEnd == std::string::npos ? line.size() : positionEnd + 1;
  if (!ReadValue(line, at, row.value)) return "the value is no quoted text (\"...\", \"v\"*199, pieces joined by +)";
  for (;;) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    if (line[at] == '#') {
      const size_t reason = line.find_first_not_of(' ', at + 1);
      if (reason != std::string::npos) row.reason = line.substr(reason);
      break;
    }
    const size_t equals = line.find('=', at);
    const std::string reader = line.substr(at, equals == std::string::npos ? std::string::npos : equals - at);
    if (equals == std::string::npos || (reader != "wine" && reader != "linux")) {
      return "after the value comes wine=VALUE, linux=VALUE or # why, not \"" + line.substr(at) + "\"";
    }
    at = equals + 1;
    if (!ReadValue(line, at, row.instead[reader])) return "the value after " + reader + "= is no quoted text";
  }
  if (!row.instead.empty() && row.reason.empty()) return "a reader that differs needs its reason: # why, after its value";
  return "";
}

Table ParseTable(const std::string& text) {
  Table table;
  int open = -1;  // the case whose rows have yet to find their place
  auto place = [&] {
    if (open >= 0) table.lines.push_back({"", open});
    open = -1;
  };
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') {
      if (first == std::string::npos) place();
      table.lines.push_back({line});
      continue;
    }
    const size_t colon = line.find(':');
    const size_t blank = line.find(' ');
    if (first == 0 && colon != std::string::npos && colon < blank) {
      place();
      const size_t description = line.find_first_not_of(' ', colon + 1);
      Case heading{line.substr(0, colon), description == std::string::npos ? "" : line.substr(description), {}, number};
      if (heading.description.empty()) table.errors.push_back({number, "say what " + heading.name + " tests after the colon"});
      if (table.Find(heading.name) != nullptr) table.errors.push_back({number, heading.name + " is there twice"});
      table.cases.push_back(heading);
      table.lines.push_back({line});
      open = static_cast<int>(table.cases.size()) - 1;
      continue;
    }
    Row row;
    row.line = number;
    const std::string error = ParseRow(line, row);
    if (table.cases.empty()) {
      table.errors.push_back({number, "a row before any \"NAME: what it tests\" line"});
    } else if (!error.empty()) {
      table.errors.push_back({number, error});
    } else if (FindRow(table.cases.back(), row.section, row.position) != nullptr) {
      table.errors.push_back(
          {number, table.cases.back().name + " has two rows for " + row.section + " " + std::to_string(row.position)});
    } else {
      // Rows belong to the last heading; the first of them marks where they are written back.
      if (open == static_cast<int>(table.cases.size()) - 1) place();
      table.cases.back().rows.push_back(row);
    }
  }
  place();
  return table;
}

std::string TableText(const Table& table) {
  std::string text;
  for (const Line& line : table.lines) {
    if (line.rowsOf < 0) {
      text += line.text + "\n";
      continue;
    }
    std::vector<Row> rows = table.cases[static_cast<size_t>(line.rowsOf)].rows;
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      return PositionIndex(a.section, a.position) < PositionIndex(b.section, b.position);
    });
    for (const Row& row : rows) text += RowText(row) + "\n";
  }
  return text;
}

// What `reader` must give at a position without a value of its own on the row: for ours, Wine's,
// which it stands in for; else the row's value.
std::string BaseValue(const Row& row, const std::string& reader) {
  const auto wine = row.instead.find("wine");
  return reader == "linux" && wine != row.instead.end() ? wine->second : row.value;
}

// What `reader` must give at a position: the row's value for that reader, else its base value, else "1".
std::string ExpectedValue(const Row* row, const std::string& reader) {
  if (row == nullptr) return kDefaultPath;
  const auto instead = row->instead.find(reader);
  return instead != row->instead.end() ? instead->second : BaseValue(*row, reader);
}

// ---- Reading the cases ------------------------------------------------------------------------

struct Reading {
  std::string section;
  unsigned position;
  std::string value;
};

// The ten positions of `config`, read as the passes read them.
std::vector<Reading> ReadAllPositions(const std::string& config) {
  Sandbox sandbox;
  sandbox.WriteConfig(config);
  std::vector<Reading> readings;
  for (const Pass* pass : kPasses) {
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      char buffer[kPathBufferSize];
      std::memset(buffer, '#', sizeof buffer);
      ReadVariantPath(pass->section, position, buffer);
      // An unterminated buffer shows as 200 bytes, which no expected value has.
      readings.push_back({pass->section, position, std::string(buffer, strnlen(buffer, sizeof buffer))});
    }
  }
  return readings;
}

// Puts what `reader` gives for one case into its rows: under Wine (or Windows) the value, or the
// wine= value where the row has one; natively a linux= mark where ours differs from its base value.
void Regenerate(Case& c, const std::vector<Reading>& readings, const std::string& reader) {
  for (const Reading& reading : readings) {
    Row* row = FindRow(c, reading.section, reading.position);
    if (row == nullptr) {
      if (ExpectedValue(nullptr, reader) == reading.value) continue;
      c.rows.push_back({reading.section, reading.position, kDefaultPath, {}, "", 0});
      row = &c.rows.back();
    }
    const bool marked = reader == "linux" || row->instead.count(reader) > 0;
    if (!marked) {
      row->value = reading.value;
    } else if (reading.value == BaseValue(*row, reader)) {
      row->instead.erase(reader);
    } else {
      if (row->instead.count(reader) == 0) {
        std::cerr << c.name << " " << row->section << " " << row->position << ": the " << reader
                  << " reader differs; say why after # on its row\n";
      }
      row->instead[reader] = reading.value;
    }
    if (row->instead.empty() && !row->reason.empty()) {
      std::cerr << c.name << " " << row->section << " " << row->position << ": the readers now agree; dropped \"# "
                << row->reason << "\"\n";
      row->reason.clear();
    }
  }
  c.rows.erase(std::remove_if(c.rows.begin(), c.rows.end(),
                              [](const Row& row) { return row.value == kDefaultPath && row.instead.empty(); }),
               c.rows.end());
}

// A failure at a line of the table, which shows as "expected.txt:LINE".
#define TABLE_FAILURE(line) ADD_FAILURE_AT(kTableName.c_str(), line)
const std::string kTableName = kTable.string();

TEST(ProfileCorpus, EveryFixtureReadsAsExpected) {
  const std::string reader = ReaderName();
  ASSERT_TRUE(fs::exists(kTable)) << kTable << " is missing";
  Table table = ParseTable(ReadFile(kTable));
  for (const auto& [line, error] : table.errors) TABLE_FAILURE(line) << error;
  ASSERT_TRUE(table.errors.empty());

  const std::vector<fs::path> fixtures = CorpusConfigurations(kFixtures);
  ASSERT_FALSE(fixtures.empty()) << "no NAME.ini fixtures in " << kFixtures;
  for (const Case& c : table.cases) {
    if (!fs::exists(kFixtures / (c.name + ".ini"))) TABLE_FAILURE(c.line) << c.name << ".ini is missing from " << kFixtures;
  }
  for (const fs::path& ini : fixtures) {
    const std::string name = ini.stem().string();
    Case* c = table.Find(name);
    if (c == nullptr && gRegenerate && reader != "linux") {
      table.cases.push_back({name, "", {}, 0});
      table.lines.push_back({""});
      table.lines.push_back({name + ":"});
      table.lines.push_back({"", static_cast<int>(table.cases.size()) - 1});
      std::cerr << name << ": added to the table; say what it tests after \"" << name << ":\"\n";
      c = &table.cases.back();
    }
    if (c == nullptr) {
      ADD_FAILURE() << ini << " has no line \"" << name << ": what it tests\" in " << kTable
                    << "; add it, then --regenerate under Wine";
      continue;
    }
    const std::vector<Reading> readings = ReadAllPositions(ReadFile(ini));
    if (gRegenerate) {
      Regenerate(*c, readings, reader);
      continue;
    }
    for (const Reading& reading : readings) {
      const Row* row = FindRow(*c, reading.section, reading.position);
      const std::string expected = ExpectedValue(row, reader);
      if (reading.value == expected) continue;
      TABLE_FAILURE(row != nullptr ? row->line : c->line) << name << " "
                    << reading.section << " " << reading.position << ", read through the " << reader << " reader:\n"
                    << "  expected " << expected.size() << " bytes " << Written(expected) << "\n"
                    << "  read     " << reading.value.size() << " bytes " << Written(reading.value);
    }
  }
  if (gRegenerate) {
    std::ofstream out(kTable, std::ios::binary | std::ios::trunc);
    out << TableText(table);
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--regenerate") == 0) {
      gRegenerate = true;
    } else {
      std::cerr << "unknown argument " << argv[i] << "; the only one besides GoogleTest's is --regenerate\n";
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
