// The words of `check`: the code tables behind TextOf (check.h), and the names of a position as its
// findings tell them.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/report/check.h"

// The names of `position` that exist on disk, quoted; the holding name among them unless `holding`
// is false.
std::vector<std::string> Existing(const PositionReport& position, bool holding = true);

// Its variant names (the holding name aside) that do not exist, quoted.
std::vector<std::string> Missing(const PositionReport& position);

// All its variant names, the holding name aside, quoted.
std::vector<std::string> Variants(const PositionReport& position);

const NameReport& Holding(const PositionReport& position);

// What the planned pass does with the files under the names of `position`: "puts the file now
// under "a" under "a2" and ...", or "leaves every file where it is".
std::string Moves(const PassReport& plan, const PositionReport& position);

// How often a lone file of a group stands under the active name: "every other run" for a group of
// two names, "every third run" for one of three.
std::string EveryNthRun(const Pass& pass);
