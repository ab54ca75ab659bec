/*
 * Asks the kernel about this process: getrusage for the peak, the /proc link for the file's name.
 */
#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/bench/own_peak.h"

OwnPeak OwnPeakMemory() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  OwnPeak peak;
  peak.workingSet = static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux counts it in KiB
  return peak;
}

std::string OwnProgram() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path);
  // readlink ends the path with no null, so its count sets the length.
  return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string();
}
