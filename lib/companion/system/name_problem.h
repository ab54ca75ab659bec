// Why the module cannot reach a name on this system, told before any file is looked at, so that
// `check` can say why a name stands for no file where the user sees the file on disk.
#pragma once

#include <string>

// Why `name`, as the module hands it to the platform, stands for no file on this system, in a
// sentence; empty when nothing stands in the way. On Windows the names mean what the system's own
// calls make of them, and there is nothing to add. Natively, on a Linux disk under Wine: its drive
// is not set up in the Wine prefix or leads nowhere ("drive C: is not set up in the Wine prefix
// /root/.wine (no dosdevices/c:)"), its last part is a device of Windows, or it holds a character
// that Windows forbids.
std::string NameProblem(const std::string& name);
