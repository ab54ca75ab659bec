/*
 * Replaces global new and delete so that Take and Give track the heap bytes held. StartHeldCount
 * sets the baseline from which MostHeldSinceStart later measures the peak. The counters have no
 * lock, so allocations must come from one thread at a time.
 */
#include "tests/bench/measured.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::size_t gHeld = 0;   // bytes the program holds from operator new now
std::size_t gStart = 0;  // what it held when the count was started
std::size_t gMost = 0;   // the most it held since
bool gFailed = false;

void* Take(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  // The usable size, not the size asked for, since Give can find it again from the pointer alone.
  gHeld += malloc_usable_size(block);
  gMost = std::max(gMost, gHeld);
  return block;
}

void Give(void* block) {
  if (block == nullptr) return;
  gHeld -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void StartHeldCount() {
  // Starting with 100 bytes held and peaking at 150 gives 50.
  gStart = gHeld;
  gMost = gHeld;
}

std::size_t MostHeldSinceStart() { return gMost - gStart; }

void Failed(benchmark::State& state, const char* why) {
  // Outlasts this state, so that RunMeasuredBenchmarks can return 1.
  gFailed = true;
  state.SkipWithError(why);
}

int RunMeasuredBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gFailed) std::fprintf(stderr, "A benchmark failed: its figures say nothing.\n");
  return gFailed ? 1 : 0;
}

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, std::size_t) noexcept { Give(block); }
void operator delete[](void* block, std::size_t) noexcept { Give(block); }
