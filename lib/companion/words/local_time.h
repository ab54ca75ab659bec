// The local time of a moment, as the platform tells it.
#pragma once

#include <ctime>

// The parts of `time` in the local time zone, written to `parts`; false where the platform cannot
// tell them.
bool LocalTimeParts(std::time_t time, std::tm& parts);
