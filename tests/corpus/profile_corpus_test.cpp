// The two profile readers side by side. Every configuration NAME.ini of the corpus folder is copied
// into a sandbox as modules\Korvanel.ini and its ten positions are read exactly as the passes read
// them; the bytes must be those of NAME.expected, which holds what the Windows reader gives. Natively
// that is our reader, under Wine the real one, so both are held to the same bytes.
//
// Where one reader differs on purpose, NAME.linux.expected (our reader) or NAME.wine.expected (Wine's)
// takes the place of NAME.expected for that reader, and its comment says why.
//
// Run with --regenerate under Wine to write what Wine's reader gives into the files it is held to,
// keeping their comment lines; then look at the change before keeping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform_api.h"
#include "pass.h"
#include "sandbox.h"
#include "variant_path.h"

namespace fs = std::filesystem;

namespace {

bool gRegenerate = false;

const fs::path kFixtures = KORVANEL_PROFILE_FIXTURES;

// The reader that serves GetPrivateProfileStringA in this process.
std::string ReaderName() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr ? "wine" : "windows";
#else
  return "linux";
#endif
}

// The bytes of a value in quotes, printable ASCII as it stands, backslash and quote escaped with a
// backslash, every other byte as \xHH.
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

// One line for each of the ten positions: section, position, length of the value and the value.
std::vector<std::string> ReadAllPositions(const std::string& config) {
  Sandbox sandbox;
  sandbox.WriteConfig(config);
  std::vector<std::string> lines;
  for (const Pass* pass : kPasses) {
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      char buffer[kPathBufferSize];
      std::memset(buffer, '#', sizeof buffer);
      ReadVariantPath(pass->section, position, buffer);
      // An unterminated buffer shows as 200 bytes, which no expected value has.
      const std::string value(buffer, strnlen(buffer, sizeof buffer));
      lines.push_back(std::string(pass->section) + " " + std::to_string(position) + " " + std::to_string(value.size()) + " " +
                      Quoted(value));
    }
  }
  return lines;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool IsComment(const std::string& line) { return line.empty() || line[0] == '#'; }

std::vector<std::string> ValueLines(const std::string& text) {
  std::vector<std::string> values;
  for (const std::string& line : Lines(text)) {
    if (!IsComment(line)) values.push_back(line);
  }
  return values;
}

// The file of expected values that this reader is held to for `ini`.
fs::path ExpectedFile(const fs::path& ini) {
  fs::path own = ini;
  own.replace_extension("." + ReaderName() + ".expected");
  if (fs::exists(own)) return own;
  fs::path common = ini;
  common.replace_extension(".expected");
  return common;
}

// Rewrites `file` with `values`, keeping the comment lines at its head.
void Rewrite(const fs::path& file, const std::vector<std::string>& values) {
  std::string text;
  if (fs::exists(file)) {
    for (const std::string& line : Lines(ReadFile(file))) {
      if (!IsComment(line)) break;
      text += line + "\n";
    }
  }
  for (const std::string& value : values) text += value + "\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<fs::path> Fixtures() {
  std::vector<fs::path> fixtures;
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    if (entry.path().extension() == ".ini") fixtures.push_back(entry.path());
  }
  std::sort(fixtures.begin(), fixtures.end());
  return fixtures;
}

TEST(ProfileCorpus, EveryFixtureReadsAsExpected) {
  const std::vector<fs::path> fixtures = Fixtures();
  ASSERT_FALSE(fixtures.empty()) << "no NAME.ini fixtures in " << kFixtures;
  for (const fs::path& ini : fixtures) {
    SCOPED_TRACE(ini.filename().string() + " through the " + ReaderName() + " reader");
    const fs::path expectedFile = ExpectedFile(ini);
    const std::vector<std::string> actual = ReadAllPositions(ReadFile(ini));
    if (gRegenerate) {
      Rewrite(expectedFile, actual);
      continue;
    }
    ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing: write it with --regenerate under Wine";
    const std::vector<std::string> expected = ValueLines(ReadFile(expectedFile));
    ASSERT_EQ(expected.size(), actual.size()) << expectedFile << " must hold one line for each of ten positions";
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "as " << expectedFile << " has it";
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
  if (gRegenerate && ReaderName() == "linux") {
    std::cerr << "--regenerate writes what the Windows reader gives: run it under Wine, from the win32 build\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
