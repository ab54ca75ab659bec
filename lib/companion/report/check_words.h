// The words of `check`: a code and a few words for each verdict and finding, and the names of a
// position as its findings tell them.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/report/check_report.h"

// A stable code for scripts and a few words for people; every list of codes (the help of `check`
// among them) is made from the tables of these.
struct CodeText {
  const char* code;
  const char* words;
};

const CodeText& TextOf(Verdict verdict);
const CodeText& TextOf(FindingCode code);

// Every code of `Code` (Verdict or FindingCode), in the order of the enum.
template <class Code>
std::vector<CodeText> AllCodes() {
  std::vector<CodeText> codes;
  for (unsigned i = 0; i < static_cast<unsigned>(Code::kCount); ++i) codes.push_back(TextOf(static_cast<Code>(i)));
  return codes;
}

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
std::string WhatPlanMoves(const PassReport& plan, const PositionReport& position);

// How often a lone file of a group stands under the active name: "every other run" for a group of
// two names, "every third run" for one of three.
std::string EveryNthRun(const Pass& pass);
