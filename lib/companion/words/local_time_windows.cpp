#include "lib/companion/words/local_time.h"

// std::localtime, as the tools run on Windows XP, whose C runtime offers no localtime_s.
bool LocalTimeParts(std::time_t time, std::tm& parts) {
  const std::tm* local = std::localtime(&time);
  if (local != nullptr) parts = *local;
  return local != nullptr;
}
