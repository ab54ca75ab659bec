// The look at a name on disk itself, made by each system's half; LookUpName (system.h) keeps what
// it finds for the length of a check, plan or refresh (name_look.cpp).
#pragma once

#include <string>

#include "lib/companion/system/system.h"

// What stands under `name` now, as LookUpName tells it, looked at on disk every time.
NameFacts LookAtNameOnDisk(const std::string& name);
