// What `korvanel check` costs on a large configuration against its floor, natively and under Wine
// alike: the check as korvanel makes and prints it (into nothing, as `check > NUL`) against the ten
// bare reads of the positions that any check makes, one for each position of both sections as the
// module reads them (ReadVariantPath: under Windows the platform's GetPrivateProfileStringA,
// natively our stand-in for it). The configuration has 1,000,000 lines: both lists of five groups,
// every variant on disk, amid the other sections, keys and comments of a large real file, half of
// them before the lists and half after.
//
// The profile reader under Wine keeps the last files it read, and reads one again only once its
// time has changed: so before each timed check or reading the file is given a new time, and each
// starts as a fresh process would, with the file not yet read. Each round times one of each, in
// turns and changing which goes first, and beside them one reading of the file's lines as the
// check makes it (lib/reader); it prints the median of each, the median of the first of the ten
// reads (the one that reads the file where the reader keeps it), and the medians of the rounds'
// ratios. Then it runs itself anew for each (`peak check`, `peak bare`, and `peak none`,
// which does nothing) and prints the most memory that process held.
//
// check_cost_timing [ROUNDS [LINES]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/companion/report/check.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/reader/profile_lines.h"
#include "tests/bench/other_sections.h"
#include "tests/bench/own_peak.h"
#include "tests/bench/timing.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "tools/korvanel/check_table.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace {



using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The path of the group at `position` of the list of `pass`.
std::string GroupPath(const Pass& pass, unsigned position) {
  return std::string("Addon Scenery\\scenery\\") + pass.section + "_" + std::to_string(position) + ".bgl";
}

// Lays out a configuration of about `lines` lines, with every variant of its groups on disk; returns
// its number of lines.
unsigned LayOut(const Sandbox& sandbox, unsigned lines) {
  std::string lists;
  unsigned count = 2;  // the comment and the blank line before everything
  for (const Pass* pass : kPasses) {
    lists += std::string("[") + pass->section + "]\r\n";
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      const std::string path = GroupPath(*pass, position);
      lists += PositionKey(position) + ("=" + path) + "\r\n";
      std::string name = path;
      std::replace(name.begin(), name.end(), '\\', '/');
      for (const char* suffix : {"", "2", "3"}) sandbox.Write(name + suffix, name);
    }
    lists += "\r\n";
    count += 2 + kLastPosition;
  }
  const unsigned others = lines > count ? (lines - count) / kOtherSectionLines : 0;
  sandbox.WriteConfig(AmidOtherSections(lists, others));
  return count + others * kOtherSectionLines;
}

// Gives the configuration a new time, so that a reader that keeps the files it read reads it anew.
void Touch() {
  static unsigned touches = 0;
  const std::filesystem::path config = std::filesystem::path(kModulesFolderName) / "Korvanel.ini";
  std::filesystem::last_write_time(config,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) +
                                       std::chrono::seconds(++touches));
}

void Fail(const char* why) {
  std::fprintf(stderr, "check_cost_timing: %s\n", why);
  std::exit(1);
}

// The check as `korvanel check > NUL` makes it.
void Check() {
  SimulatorFolder found;
  found.origin = FolderOrigin::kCurrentFolder;
  found.folder = ".";
  Nowhere out;
  const CheckReport report = CheckConfiguration();
  if (!report.configFound) Fail("the check found no configuration");
  PrintCheck(report, found, out, false);
}

// One reading of the file's lines, as the check makes it beside its ten reads, and nothing done
// with them.
void Lines() {
  ProfileLineReader reader([](const ProfileLine&) { return true; });
  std::string problem;
  if (ReadFileInChunks(kConfigFileName, [&](const char* bytes, std::size_t size) { return reader.Feed(bytes, size); },
                       problem) != FileState::kRead) {
    Fail("the lines could not be read");
  }
  reader.Finish();
}

// The ten bare reads; returns the microseconds that the first took.
double Bare() {
  char path[kPathBufferSize];
  double first = 0;
  for (const Pass* pass : kPasses) {
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      const Clock::time_point start = Clock::now();
      ReadVariantPath(pass->section, position, path);
      if (first == 0) first = MicrosecondsSince(start);
      if (GroupPath(*pass, position) != path) Fail("a read gave another path than the file holds");
    }
  }
  return first;
}

// The child's part: runs `subject` once and prints the most memory this process held.
int Peak(const std::string& subject) {
  if (subject == "check") Check();
  if (subject == "bare") Bare();
  const OwnPeak peak = OwnPeakMemory();
  std::printf("%zu %zu\n", peak.workingSet, peak.committed);
  return 0;
}

void PrintPeaks() {
  OwnPeak peaks[3];
  const char* subjects[] = {"none", "check", "bare"};
  for (int which = 0; which < 3; ++which) {
    const ProgramResult run = RunProgram(OwnProgram(), {"peak", subjects[which]});
    if (run.status != 0 || std::sscanf(run.out.c_str(), "%zu %zu", &peaks[which].workingSet,
                                       &peaks[which].committed) != 2) {
      Fail(("a run of itself to measure its memory failed: " + run.err).c_str());
    }
  }
  const auto mib = [](std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
  const auto ratio = [](std::size_t a, std::size_t b) { return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b); };
  std::printf("  peak working set: check %.1f MiB, bare reads %.1f MiB, a process that does nothing %.1f MiB; "
              "check / bare reads %.2f\n",
              mib(peaks[1].workingSet), mib(peaks[2].workingSet), mib(peaks[0].workingSet),
              ratio(peaks[1].workingSet, peaks[2].workingSet));
  if (peaks[0].committed != 0) {
    std::printf("  peak committed: check %.1f MiB, bare reads %.1f MiB, a process that does nothing %.1f MiB; "
                "check / bare reads %.2f\n",
                mib(peaks[1].committed), mib(peaks[2].committed), mib(peaks[0].committed),
                ratio(peaks[1].committed, peaks[2].committed));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "peak") == 0) return Peak(argv[2]);
  const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 15);
  const unsigned wanted = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 1000000;
  Sandbox sandbox;
  const unsigned lines = LayOut(sandbox, wanted);
  const auto bytes = std::filesystem::file_size(std::filesystem::path(kModulesFolderName) / "Korvanel.ini");

  std::vector<double> checks, bares, firsts, lineReadings, ratios, lineRatios;
  for (int round = -1; round < rounds; ++round) {
    double took[3];
    double first = 0;
    for (int at = 0; at < 3; ++at) {
      const int which = (at + round + 3) % 3;
      Touch();
      const Clock::time_point start = Clock::now();
      if (which == 0) Check();
      if (which == 1) first = Bare();
      if (which == 2) Lines();
      took[which] = MicrosecondsSince(start);
    }
    if (round < 0) continue;
    checks.push_back(took[0]);
    bares.push_back(took[1]);
    firsts.push_back(first);
    lineReadings.push_back(took[2]);
    ratios.push_back(took[0] / took[1]);
    lineRatios.push_back(took[2] / took[1]);
  }
  std::printf("%d rounds on a configuration of %u lines, %.1f MB; times are medians\n", rounds, lines,
              static_cast<double>(bytes) / 1e6);
  std::printf("  check: %.1f ms, its ten bare reads: %.1f ms (the first of them %.1f ms)\n", Median(checks) / 1e3,
              Median(bares) / 1e3, Median(firsts) / 1e3);
  std::printf("  one reading of its lines, as the check makes it: %.1f ms\n", Median(lineReadings) / 1e3);
  std::printf("  check / bare reads %.2f, one reading of the lines / bare reads %.2f (medians of the rounds' ratios)\n",
              Median(ratios), Median(lineRatios));
  PrintPeaks();
  return 0;
}
