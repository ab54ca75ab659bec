/*
 * Asks Windows about this process through its memory counters and its module name.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

#include "tests/bench/own_peak.h"

OwnPeak OwnPeakMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  OwnPeak peak;
  // If the query fails, both figures stay 0.
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    peak.workingSet = counters.PeakWorkingSetSize;
    peak.committed = counters.PeakPagefileUsage;
  }
  return peak;
}

std::string OwnProgram() {
  char path[MAX_PATH];
  const DWORD size = GetModuleFileNameA(nullptr, path, sizeof path);
  // The returned length leaves out the terminating null.
  return std::string(path, size);
}
