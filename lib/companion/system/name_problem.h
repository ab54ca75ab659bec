// Why the module cannot reach a name on this system, told before any file is looked at, so that
// `check` can say why a name stands for no file where the user sees the file on disk.
#pragma once

#include <string>

#ifdef _WIN32
// On Windows the names mean what the system's own calls make of them, and there is nothing to add.
inline std::string NameProblem(const std::string&) { return {}; }
#else
// Why `name`, as the module hands it to the platform, stands for no file on this Linux disk under
// Wine, in a sentence ("drive C: is not set up in the Wine prefix /root/.wine (no dosdevices/c:)"):
// its drive is not set up in the Wine prefix or leads nowhere, its last part is a device of
// Windows, or it holds a character that Windows forbids. Empty when nothing stands in the way.
std::string NameProblem(const std::string& name);
#endif
