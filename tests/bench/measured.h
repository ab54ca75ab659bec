// What the benchmarks of time and memory share: each iteration timed and the memory it holds at
// most counted (by this program's own operator new, which measured.cpp puts in place of the global
// one in every program that links it), a failure that makes the figures meaningless, and main.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

// Starts a count from what the program holds now; the most held since then, above that.
void StartHeldCount();
std::size_t MostHeldSinceStart();

// Runs `step` for each of the benchmark's iterations, timed, each after `prepare`, untimed; returns
// the most memory that one step held at once, from just before it to just after it.
template <class Prepare, class Step>
std::size_t TimedAndCounted(benchmark::State& state, Prepare prepare, Step step) {
  std::size_t most = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    StartHeldCount();
    state.ResumeTiming();
    step();
    state.PauseTiming();
    most = std::max(most, MostHeldSinceStart());
    state.ResumeTiming();
  }
  return most;
}

// Says why the benchmark's figures say nothing, and makes the program's exit status 1.
void Failed(benchmark::State& state, const char* why);

// The program's main: runs the benchmarks that the command line names.
int RunMeasuredBenchmarks(int argc, char** argv);
