// How long a name on this disk may be: every name the rules here write fits in kUnixPathSize bytes,
// its terminating null included.
#pragma once

#include <limits.h>

constexpr unsigned kUnixPathSize = PATH_MAX;
