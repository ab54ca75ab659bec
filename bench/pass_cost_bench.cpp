// The cost of a pass against the bare platform calls it must make, natively, with Google Benchmark.
// Each iteration is a whole cycle on the same files (two exchanges, or three rotations), made once
// by the passes and once by their calls alone ("items" are passes); the figure that matters is the
// ratio of the two medians, printed at the end. Without arguments it runs 50 short repetitions of each, interleaved
// at random so that a slow spell of the machine falls on all alike; Google Benchmark's own flags
// given on the command line take precedence.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "pass_cost.h"
#include "passes.h"

namespace {

const char kSwap2Name[] = "PathSwap2Pass";
const char kSwap2BareName[] = "PathSwap2Pass bare calls";
const char kSwap3Name[] = "PathSwap3Pass";
const char kSwap3BareName[] = "PathSwap3Pass bare calls";

// The console report, followed by the ratio of each pass to its bare calls.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The median of the repetitions, or the one run there is.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || run.repetitions <= 1) medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    for (const auto& [pass, bare] : {std::pair(kSwap2Name, kSwap2BareName), std::pair(kSwap3Name, kSwap3BareName)}) {
      if (medians_.count(pass) == 0 || medians_.count(bare) == 0) continue;
      char line[128];
      std::snprintf(line, sizeof line, "%s / its bare calls: %.3f (median real time per cycle)\n", pass,
                    medians_[pass] / medians_[bare]);
      GetOutputStream() << line;
    }
  }

 private:
  std::map<std::string, double> medians_;
};

// A benchmark whose iteration is one cycle of `cycle` runs of `run`.
template <class Run>
void Register(const char* name, int cycle, Run run) {
  benchmark::RegisterBenchmark(name, [cycle, run](benchmark::State& state) {
    for (auto _ : state) {
      for (int pass = 0; pass < cycle; ++pass) run();
    }
    state.SetItemsProcessed(state.iterations() * cycle);
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  char repetitions[] = "--benchmark_repetitions=50";
  char minTime[] = "--benchmark_min_time=0.05";
  char interleaving[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args = {argv[0], repetitions, minTime, interleaving};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  PassCostFiles files;
  const auto before = files.Files();
  const BareCalls bare2(kSwap2Sequence);
  const BareCalls bare3(kSwap3Sequence);
  Register(kSwap2Name, kSwap2Cycle, [] { PathSwap2Pass(); });
  Register(kSwap2BareName, kSwap2Cycle, [&bare2] { bare2.Run(); });
  Register(kSwap3Name, kSwap3Cycle, [] { PathSwap3Pass(); });
  Register(kSwap3BareName, kSwap3Cycle, [&bare3] { bare3.Run(); });

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (files.Files() != before) {
    std::fprintf(stderr, "The files are not where they started: a cycle did not bring them back.\n");
    return 1;
  }
  return 0;
}
