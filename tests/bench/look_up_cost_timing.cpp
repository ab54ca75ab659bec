// What `korvanel check` and the manager's refresh cost against their bare calls, natively and under
// Wine alike: the same profile reads (each position of both sections, as the module reads them),
// one reading of the configuration's lines, and one bare look at each name that matters
// (bare_look.h). Each round times one
// of each, in turns and changing which goes first, so that all meet the same state of the machine;
// it prints the median time of each and the median of the rounds' ratios, in a folder of a few
// files and in one of 10,000 more, how many looks at the disk a check made for each name and how
// many names it opened, what the first check costs, which lists each folder, and what a check costs
// with every name already looked up. It takes no arguments but the number of rounds (31 where none
// is given).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check.h"
#include "lib/companion/report/check_text.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "lib/reader/profile_lines.h"
#include "tests/bench/bare_look.h"
#include "tests/bench/timing.h"
#include "tests/sandbox.h"
#include "tools/korvanel/check_table.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace {



double Microseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Five groups in each section, in one folder of scenery, every variant of each on disk, and
// `others` more files in that folder.
void LayOut(const Sandbox& sandbox, unsigned others) {
  std::string config;
  for (const Pass* pass : kPasses) {
    config += std::string("[") + pass->section + "]\n";
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      const std::string name = std::string(pass->section) + "_" + std::to_string(position) + ".bgl";
      config += "DynamicScenery" + std::to_string(position) + "=Addon Scenery\\scenery\\" + name + "\n";
      for (const char* suffix : {"", "2", "3"}) sandbox.Write("Addon Scenery/scenery/" + name + suffix, name);
    }
  }
  sandbox.WriteConfig(config);
  for (unsigned other = 0; other < others; ++other) {
    sandbox.Write("Addon Scenery/scenery/other" + std::to_string(other) + ".bgl", "");
  }
}

void Measure(const char* folder, unsigned others, int rounds) {
  Sandbox sandbox;
  LayOut(sandbox, others);
  SimulatorFolder found;
  found.origin = FolderOrigin::kCurrentFolder;
  found.folder = ".";
  const std::vector<std::string> names = NamesThatMatter(PathsRead());
  Nowhere out;
  const auto check = [&] { PrintCheck(CheckConfiguration(), found, out, false); };
  // What the manager's refresh asks of the core: the check and each list's next flight, with one
  // look at each name for both (tools/manager/main_lists.cpp), and the summary.
  const auto refresh = [&] {
    const KeptLookUps kept;
    const CheckReport report = CheckConfiguration();
    for (const Pass* pass : kPasses) NextFlight(report, *pass);
    out << CheckSummary(report, false);
  };
  const auto bare = [&] {
    char path[kPathBufferSize];
    for (const Pass* pass : kPasses) {
      for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
        ReadVariantPath(pass->section, position, path);
      }
    }
    ProfileLineReader reader([](const ProfileLine&) { return true; });
    std::string problem;
    ReadFileInChunks(kConfigFileName, [&](const char* bytes, std::size_t size) { return reader.Feed(bytes, size); },
                     problem);
    reader.Finish();
    for (const std::string& name : names) BareLook(name);
  };
  const std::uint64_t before = NamesLookedUpOnDisk();
  const std::uint64_t openedBefore = NamesOpenedToLook();
  // The first check reads each folder's listing; later ones read again only a folder that changed.
  const double first = Microseconds(check);
  const double looks = static_cast<double>(NamesLookedUpOnDisk() - before) / static_cast<double>(names.size());
  const std::uint64_t opened = NamesOpenedToLook() - openedBefore;

  // The same check again and again inside one KeptLookUps, so that it finds every name already
  // looked up: what is left is its own work and its profile reads, no look-up at all.
  std::vector<double> kept;
  {
    const KeptLookUps keep;
    check();
    for (int round = 0; round < rounds; ++round) kept.push_back(Microseconds(check));
  }
  const std::function<void()> subjects[] = {check, refresh, bare};
  std::vector<double> times[3];
  std::vector<double> ratios[2];
  for (int round = -1; round < rounds; ++round) {
    double took[3];
    for (int at = 0; at < 3; ++at) {
      const int which = (at + round + 3) % 3;
      took[which] = Microseconds(subjects[which]);
    }
    if (round < 0) continue;
    for (int which = 0; which < 3; ++which) times[which].push_back(took[which]);
    for (int which = 0; which < 2; ++which) ratios[which].push_back(took[which] / took[2]);
  }
  std::printf("%s (%zu names, %.2f looks at the disk for each in a check, %llu of them opened)\n", folder,
              names.size(), looks, static_cast<unsigned long long>(opened));
  std::printf("  check: %.0f us, refresh: %.0f us, their bare calls: %.0f us\n", Median(times[0]), Median(times[1]),
              Median(times[2]));
  std::printf("  check / bare calls %.2f, refresh / bare calls %.2f (medians of the rounds' ratios)\n",
              Median(ratios[0]), Median(ratios[1]));
  std::printf("  the first check, which lists each folder: %.0f us; a check with every name already looked up: %.0f us\n",
              first, Median(kept));
}

}  // namespace

int main(int argc, char** argv) {
  // A median needs one round at least: a count of none, or one that is no whole number, is refused.
  char* end = nullptr;
  const long asked = argc > 1 ? std::strtol(argv[1], &end, 10) : 31;
  if (argc > 2 || (argc > 1 && (end == argv[1] || *end != '\0')) || asked < 1 || asked > 100000) {
    std::fprintf(stderr,
                 "look_up_cost_timing: the number of rounds must be a whole number from 1 to 100000, not \"%s\"; "
                 "give one such number, or none for 31\n",
                 argc > 2 ? argv[2] : argv[1]);
    return 2;
  }
  const int rounds = static_cast<int>(asked);
  std::printf("%d rounds; times are medians\n", rounds);
  Measure("small folder", 0, rounds);
  Measure("folder of 10,000 more", 10000, rounds);
  return 0;
}
