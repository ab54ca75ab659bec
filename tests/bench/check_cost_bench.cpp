// What `check` costs on long lines and large files, natively, with Google Benchmark, and what the
// look for the simulator's folder costs where the registry's variables each double the one before.
//
// Check: the configuration checked and printed as korvanel prints it, as text and, beside it, as
// JSON, on files of 1 KB to 100 MB that are all one long section name, key or unreadable line, or
// letters outside Windows-1252 in UTF-16 (in one line, in one value, or in lines of 80 bytes), or
// many short lines of other programs' sections around both lists; and as the floor, the file's
// lines read once, which every check does at the least, and for the many short lines also the ten
// reads of the positions as the module makes them, a check's floor under Windows. For each it
// reports the time per MB of the file and the memory held at most (counted by this program's own
// operator new, measured.h) as a multiple of the file's size. Both stay flat as the file grows
// where check is linear in it.
//
// The registry: user.reg of a made-up Wine prefix whose environment key holds V00 and then each
// variable twice the one before, up to V26, and the simulator's value "%V26%": the time and memory
// of the look, and the length of what it says, which stay the same however many variables there are
// once their expansion reaches the limit that Windows expands a value to.
#include <algorithm>
#include <filesystem>
#include <string>

#include "lib/companion/report/check.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/reader/profile_lines.h"
#include "tests/bench/measured.h"
#include "tests/bench/other_sections.h"
#include "tests/sandbox.h"
#include "tools/korvanel/check_table.h"
#include "tools/korvanel/json_output.h"
#include "variants/variant_list.h"

namespace {

// A sink that counts what is written to it and keeps none of it.
class CountingSink final : public Sink {
 public:
  std::size_t count() const { return count_; }

 private:
  void Put(const char*, std::size_t size) override { count_ += size; }
  std::size_t count_ = 0;
};

// The lists that every file ends with, so that check has groups to look at.
const char kLists[] = "[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n";

// `size` bytes of `piece` over and over.
std::string Repeated(const std::string& piece, std::size_t size) {
  std::string text;
  text.reserve(size);
  while (text.size() < size) text.append(piece, 0, std::min(piece.size(), size - text.size()));
  return text;
}

// Text in UTF-16, little-endian, with its byte-order mark.
std::string Utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * text.size());
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// Letters outside Windows-1252, which the reader hands over as their best fit ("A" for "Ā") or as
// "?": Latin with a macron, Cyrillic, Chinese.
std::u16string Letters(std::size_t units) {
  std::u16string letters;
  letters.reserve(units);
  const char16_t kLetters[] = u"\u0100\u0101\u0410\u4e2d";
  while (letters.size() < units) letters += kLetters[letters.size() % 4];
  return letters;
}

// The configurations, of about `size` bytes each. An 8-bit long word is a path of folders, which
// breaks after its separators.
std::string LongSectionName(std::size_t size) { return "[" + Repeated("scenery\\", size) + "]\r\n" + kLists; }
std::string LongKey(std::size_t size) { return "[PathSwap2]\r\n" + Repeated("scenery\\", size) + "=a.bgl\r\n" + kLists; }
std::string LongUnreadableLine(std::size_t size) {
  return "[PathSwap2]\r\n" + Repeated("scenery\\", size) + "\r\n" + kLists;
}
std::string Utf16Line(std::size_t size) {
  std::u16string text = Letters(size / 2) + u"\r\n";
  for (const char* c = kLists; *c != '\0'; ++c) text += static_cast<char16_t>(*c);
  return Utf16(text);
}
std::string Utf16Value(std::size_t size) {
  std::u16string text = u"[PathSwap2]\r\nDynamicScenery1=" + Letters(size / 2) + u"\r\n";
  return Utf16(text);
}
std::string Utf16Lines(std::size_t size) {
  const std::u16string line = Letters(38) + u"\r\n";
  std::u16string text;
  text.reserve(size / 2 + 64);
  while (text.size() * 2 < size) text += line;
  for (const char* c = kLists; *c != '\0'; ++c) text += static_cast<char16_t>(*c);
  return Utf16(text);
}

// Both lists amid the other sections of a large real file (other_sections.h), in lines of 19 bytes
// on average: 1,000,000 lines at 19 MB.
std::string ManyLines(std::size_t size) {
  std::string lists;
  for (const char* section : {"PathSwap2", "PathSwap3"}) {
    lists += std::string("[") + section + "]\r\n";
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      lists += PositionKey(position) + std::string("=Addon Scenery\\scenery\\") + section + "_" +
               std::to_string(position) + ".bgl\r\n";
    }
    lists += "\r\n";
  }
  return AmidOtherSections(lists, static_cast<unsigned>(size / 150));
}

enum class Output { kText, kJson, kLinesOnly, kTenReads };

// The check of the configuration that `make` makes in state.range(0) bytes, as `output`.
void Check(benchmark::State& state, std::string (*make)(std::size_t), Output output) {
  Sandbox sandbox;
  const std::string config = make(static_cast<std::size_t>(state.range(0)));
  sandbox.WriteConfig(config);
  SimulatorFolder found;
  found.origin = FolderOrigin::kCurrentFolder;
  found.folder = ".";
  std::size_t printed = 0;
  const std::size_t most = TimedAndCounted(state, [] {}, [&] {
    CountingSink out;
    if (output == Output::kTenReads) {
      char path[kPathBufferSize];
      for (const char* section : {"PathSwap2", "PathSwap3"}) {
        for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
          ReadVariantPath(section, position, path);
        }
      }
    } else if (output == Output::kLinesOnly) {
      ProfileLineReader reader([](const ProfileLine&) { return true; });
      std::string problem;
      ReadFileInChunks(kConfigFileName, [&](const char* bytes, std::size_t size) { return reader.Feed(bytes, size); },
                       problem);
      reader.Finish();
    } else {
      const CheckReport report = CheckConfiguration();
      if (!report.configFound) Failed(state, "check found no configuration");
      output == Output::kText ? PrintCheck(report, found, out, false) : PrintCheckJson(report, found, out);
    }
    printed = out.count();
  });
  const double megabytes = static_cast<double>(config.size()) / 1e6;
  state.counters["file_bytes"] = static_cast<double>(config.size());
  state.counters["per_MB"] =
      benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["held_per_file"] = static_cast<double>(most) / static_cast<double>(config.size());
  state.counters["printed_per_file"] = static_cast<double>(printed) / static_cast<double>(config.size());
}

void CheckText(benchmark::State& state, std::string (*make)(std::size_t)) { Check(state, make, Output::kText); }
void CheckJson(benchmark::State& state, std::string (*make)(std::size_t)) { Check(state, make, Output::kJson); }
void ReadLines(benchmark::State& state, std::string (*make)(std::size_t)) { Check(state, make, Output::kLinesOnly); }
void TenReads(benchmark::State& state, std::string (*make)(std::size_t)) { Check(state, make, Output::kTenReads); }

// 1 KB to 100 MB, ten times larger each.
void Sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)->Range(1000, 100000000)->Unit(benchmark::kMillisecond);
}

#define KORVANEL_CHECK_BENCHMARKS(shape)                \
  BENCHMARK_CAPTURE(CheckText, shape, shape)->Apply(Sizes); \
  BENCHMARK_CAPTURE(CheckJson, shape, shape)->Apply(Sizes); \
  BENCHMARK_CAPTURE(ReadLines, shape, shape)->Apply(Sizes)

KORVANEL_CHECK_BENCHMARKS(LongSectionName);
KORVANEL_CHECK_BENCHMARKS(LongKey);
KORVANEL_CHECK_BENCHMARKS(LongUnreadableLine);
KORVANEL_CHECK_BENCHMARKS(Utf16Line);
KORVANEL_CHECK_BENCHMARKS(Utf16Value);
KORVANEL_CHECK_BENCHMARKS(Utf16Lines);
// And a file of many short lines, against the floor of a check under Windows: the ten reads of the
// positions, as the module makes them (natively through our stand-in for the profile reader).
KORVANEL_CHECK_BENCHMARKS(ManyLines);
BENCHMARK_CAPTURE(TenReads, ManyLines, ManyLines)->Apply(Sizes);

// The look for the simulator's folder, from a folder without one, where user.reg holds
// state.range(0) variables that each double the one before.
void DoublingVariables(benchmark::State& state) {
  Sandbox sandbox;
  const SandboxWinePrefix prefix(sandbox);
  const auto name = [](long i) { return std::string(i < 10 ? "V0" : "V") + std::to_string(i); };
  std::string user = "WINE REGISTRY Version 2\n\n[Environment] 1700000000\n\"V00\"=\"abcd\"\n";
  for (long i = 1; i <= state.range(0); ++i) {
    user += "\"" + name(i) + "\"=str(2):\"%" + name(i - 1) + "%%" + name(i - 1) + "%\"\n";
  }
  user += "\n[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\9.0] 1700000000\n\"EXE Path\"=str(2):\"%" +
          name(state.range(0)) + "%\"\n";
  sandbox.Write("modules/wineprefix/user.reg", user);
  sandbox.Write("modules/wineprefix/system.reg", "WINE REGISTRY Version 2\n\n");
  // Started from a folder that holds no modules folder, by a program in no Modules folder.
  sandbox.Write("elsewhere/a.txt", "");
  const std::string elsewhere = (sandbox.root() / "elsewhere").string();
  std::filesystem::current_path(elsewhere);
  std::size_t said = 0;
  const std::size_t most = TimedAndCounted(state, [] {}, [&] {
    const SimulatorFolder found = FindSimulatorFolder("korvanel", elsewhere);
    said = found.whyNone.size();
    if (found.origin != FolderOrigin::kNone) Failed(state, "the look found a simulator's folder");
  });
  std::filesystem::current_path(sandbox.root());
  state.counters["variables"] = static_cast<double>(state.range(0));
  state.counters["held_KB"] = static_cast<double>(most) / 1e3;
  state.counters["said_bytes"] = static_cast<double>(said);
}
BENCHMARK(DoublingVariables)->DenseRange(10, 26, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunMeasuredBenchmarks(argc, argv); }
