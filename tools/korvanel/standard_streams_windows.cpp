#include "tools/korvanel/standard_streams.h"

#include <cerrno>

#include "lib/companion/system/system_windows.h"

void GuardStandardStreams() {}

std::string WriteFailure() { return SystemMessage(errno == EBADF ? ERROR_INVALID_HANDLE : GetLastError()); }
