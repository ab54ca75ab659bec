// What an edit of the configuration costs, natively, with Google Benchmark: `set start 1` on a file
// whose [PathSwap2] holds many copies of DynamicScenery1, every one of which the edit takes out, the
// new file written and put in place as the command does. For each length of file it reports the
// time per line of the file, and the memory the edit holds at its most, per line and as a multiple
// of the file's size: counted by this program's own operator new (measured.h), from just before the
// edit to just after its result is let go. Both stay flat as the file grows when an edit is linear in
// the file.
#include <string>

#include "lib/companion/edit/edit.h"
#include "tests/bench/measured.h"
#include "tests/sandbox.h"
#include "variants/pass_record.h"

namespace {

// Many copies of one key, as a configuration written by hand and pasted into again and again might hold.
std::string Configuration(unsigned copies) {
  std::string text = "[PathSwap2]\r\n";
  for (unsigned i = 0; i < copies; ++i) text += "DynamicScenery1=Addon Scenery\\Harbour\\scenery\\harbour.bgl\r\n";
  return text + "[PathSwap3]\r\nDynamicScenery1=Addon Scenery\\Seasons\\texture\\trees.bmp\r\n";
}

void SetOnDuplicateKeys(benchmark::State& state) {
  const auto copies = static_cast<unsigned>(state.range(0));
  const std::string config = Configuration(copies);
  const EditRequest request{&kStartPass, EditAction::kSet, kFirstPosition, "Addon Scenery\\Harbour\\harbour.bgl", false, {}};
  Sandbox sandbox;
  const std::size_t most = TimedAndCounted(
      state, [&] { sandbox.WriteConfig(config); },
      [&] {
        const EditResult result = EditConfiguration(request);
        if (result.status != EditResult::Status::kChanged || result.removed.count() != copies) {
          Failed(state, "the edit did not take out every copy of the key");
        }
      });
  const double lines = copies + 3.0;
  state.counters["lines"] = lines;
  state.counters["per_line"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
  state.counters["held_per_line"] = static_cast<double>(most) / lines;
  state.counters["held_per_file"] = static_cast<double>(most) / static_cast<double>(config.size());
}
BENCHMARK(SetOnDuplicateKeys)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunMeasuredBenchmarks(argc, argv); }
