// The companion's ways of putting things into words, for `check`, the edits and their help alike:
// names in quotes, lists, counts, where a position stands, and the module's limits, each number
// made from its constant.
#pragma once

#include <string>
#include <vector>

#include "variants/pass_record.h"

// The positions of a section.
constexpr unsigned kPositionCount = kLastPosition - kFirstPosition + 1;

// "name", in double quotes.
std::string Quoted(const std::string& name);

// "no", "one", "two" ... "five" for small counts; digits for larger ones.
std::string CountWord(unsigned count);

// "a, b, c".
std::string Joined(const std::vector<std::string>& items);

// "a", "a and b", "a, b and c".
std::string ListInWords(const std::vector<std::string>& items);

// "[PathSwap2] DynamicScenery1".
std::string PositionName(const Pass& pass, unsigned position);

// "1 to 5": the positions of a section.
std::string PositionRange();

// "DynamicScenery1 to DynamicScenery5": the keys of a section.
std::string KeyRange();

// What to do with a path the module passes over: "Shorten it to 198 bytes or less (...)."
std::string ShortenAdvice();

// The keys of the positions that name one group: "DynamicScenery3, 4, 5".
std::string GroupKeys(const std::vector<unsigned>& positions);

// `count` and the word for it: "1 note", "2 notes".
std::string Plural(unsigned count, const char* one, const char* many);
