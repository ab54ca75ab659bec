#include "lib/companion/words/local_time.h"

// localtime_r reads the time zone once for the process, where std::localtime looks at
// /etc/localtime again at every call, and a check prints the date of every file it lists.
bool LocalTimeParts(std::time_t time, std::tm& parts) { return localtime_r(&time, &parts) != nullptr; }
