// The bare look at a name that a check's floor makes once for each name: the one platform call
// that tells whether anything stands under it, on the name as the platform takes it.
#pragma once

#include <string>

// Natively the name found as Wine finds it (ResolveWindowsName) and lstat; on Windows
// GetFileAttributesExA. True where something stands there.
bool BareLook(const std::string& name);
