// The files of the configuration as the tools name them: the one the module reads, kConfigFileName
// (variants/variant_list.h), and the one an edit writes first, which is the tools' alone.
#pragma once

#include "variant_list.h"

// The name the new configuration is written under before it replaces the old one. One left behind
// by an edit that was cut off is removed by the next edit, and `check` mentions it.
inline constexpr char kEditTemporaryName[] = "modules\\Korvanel.ini.new";
