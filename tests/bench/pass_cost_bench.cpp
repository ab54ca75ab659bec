// The cost of a pass against the bare platform calls it must make, natively, with Google Benchmark.
// One benchmark for each pass: each iteration makes a whole cycle on the same files (two exchanges,
// or three rotations) with the passes and another with their calls alone, the two in turns, and
// times each, so that both meet the same state of the machine. The time reported is the passes'
// (the CPU time, which Google Benchmark takes over the whole iteration, covers both); the counters
// give the bare calls' time and the ratio of the two over the repetition. Without arguments it runs
// 200 short repetitions and prints the median ratio at the end; Google Benchmark's own flags given
// on the command line take precedence.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/bench/pass_cost.h"
#include "variants/routines.h"

namespace {

// The console report, followed by the median ratio of each pass to its bare calls.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // The median of the repetitions, or the one run there is.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const auto ratio = run.counters.find("ratio");
      if ((median || run.repetitions <= 1) && ratio != run.counters.end()) {
        ratios_[run.run_name.function_name] = ratio->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    for (const auto& [pass, ratio] : ratios_) {
      char line[128];
      std::snprintf(line, sizeof line, "%s / its bare calls: %.3f (median of the repetitions' ratios)\n",
                    pass.c_str(), ratio);
      GetOutputStream() << line;
    }
  }

 private:
  std::map<std::string, double> ratios_;
};

// Seconds taken by one cycle of `cycle` runs of `run`.
template <class Run>
double CycleSeconds(int cycle, const Run& run) {
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < cycle; ++pass) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Register(const BareCalls& bare) {
  const int cycle = static_cast<int>(bare.pass().variantCount);
  const ModuleRoutine pass = bare.pass().routine;
  benchmark::RegisterBenchmark(bare.Name().c_str(), [cycle, pass, &bare](benchmark::State& state) {
    const auto bareRun = [&bare] { bare.Run(); };
    double passSeconds = 0;
    double bareSeconds = 0;
    bool passFirst = true;
    for (auto _ : state) {
      const double before = passFirst ? 0 : CycleSeconds(cycle, bareRun);
      const double passTime = CycleSeconds(cycle, pass);
      const double after = passFirst ? CycleSeconds(cycle, bareRun) : 0;
      passSeconds += passTime;
      bareSeconds += before + after;
      passFirst = !passFirst;
      state.SetIterationTime(passTime);
    }
    state.SetItemsProcessed(state.iterations() * cycle);
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = passSeconds / bareSeconds;
  })->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  char repetitions[] = "--benchmark_repetitions=200";
  char minTime[] = "--benchmark_min_time=0.01";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args = {argv[0], repetitions, minTime, aggregatesOnly};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  PassCostFiles files;
  const auto before = files.Files();
  std::vector<BareCalls> bares;
  for (const Pass* pass : kPasses) bares.emplace_back(*pass);
  for (const BareCalls& bare : bares) Register(bare);

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (files.Files() != before) {
    std::fprintf(stderr, "The files are not where they started: a cycle did not bring them back.\n");
    return 1;
  }
  return 0;
}
