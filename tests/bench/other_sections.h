// A large configuration as a real file may hold it: the lists of the passes amid the sections of
// other programs, for the benchmarks of what a check costs on many lines.
#pragma once

#include <string>

// Each section of another program's takes this many lines: its name, a comment, six keys and a
// blank line, about 150 bytes.
constexpr unsigned kOtherSectionLines = 8;

// `lists` (whole lines, each ended) amid `sections` sections of other programs', half of them
// before the lists and half after, after a comment and a blank line.
std::string AmidOtherSections(const std::string& lists, unsigned sections);
