// The cost of a pass against the bare platform calls it must make, under Wine, where Google
// Benchmark is not at hand. As natively, it times whole cycles on the same files (two exchanges, or
// three rotations), made by the passes and by their calls alone. Each round times a cycle of each,
// the two one after the other and changing which goes first, so that both meet the same state of
// the machine; it prints the median time of a cycle of each and the median of the rounds' ratios.
// It takes no arguments.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/bench/pass_cost.h"
#include "tests/bench/timing.h"
#include "variants/routines.h"

namespace {

constexpr int kRounds = 61;  // after one round to warm up


// Microseconds taken by one cycle of `cycle` runs of `run`.
template <class Run>
double MicrosecondsPerCycle(int cycle, Run run) {
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < cycle; ++pass) run();
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

struct Subject {
  const BareCalls& bare;
  std::vector<double> passTimes;
  std::vector<double> bareTimes;
  std::vector<double> ratios;
};

}  // namespace

int main() {
  PassCostFiles files;
  const auto before = files.Files();
  std::vector<BareCalls> bares;
  for (const Pass* pass : kPasses) bares.emplace_back(*pass);
  std::vector<Subject> subjects;
  for (const BareCalls& bare : bares) subjects.push_back({bare, {}, {}, {}});

  for (int round = -1; round < kRounds; ++round) {
    for (Subject& s : subjects) {
      const auto passes = [&s] { s.bare.pass().routine(); };
      const int cycle = static_cast<int>(s.bare.pass().variantCount);
      const auto bare = [&s] { s.bare.Run(); };
      double passTime;
      double bareTime;
      if (round % 2 == 0) {
        passTime = MicrosecondsPerCycle(cycle, passes);
        bareTime = MicrosecondsPerCycle(cycle, bare);
      } else {
        bareTime = MicrosecondsPerCycle(cycle, bare);
        passTime = MicrosecondsPerCycle(cycle, passes);
      }
      if (round < 0) continue;
      s.passTimes.push_back(passTime);
      s.bareTimes.push_back(bareTime);
      s.ratios.push_back(passTime / bareTime);
    }
  }

  std::printf("%d rounds of one cycle of each; times are medians per cycle\n", kRounds);
  for (const Subject& s : subjects) {
    std::printf("%s: %.1f us, its bare calls %.1f us, ratio %.3f (median of the rounds' ratios)\n", s.bare.Name().c_str(),
                Median(s.passTimes), Median(s.bareTimes), Median(s.ratios));
  }
  if (files.Files() != before) {
    std::fprintf(stderr, "The files are not where they started: a cycle did not bring them back.\n");
    return 1;
  }
  return 0;
}
