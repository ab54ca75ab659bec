// The words for people about each pass, for every tool that shows or takes one: the module's pass
// records (variants/pass_record.h) hold only what the module runs, so what the tools say of a pass
// lives here, one entry for each record.
#pragma once

#include <string>
#include <vector>

#include "variants/pass_record.h"

struct PassWords {
  const Pass* pass;
  const char* word;         // when the host runs it, "start" or "stop": the tools' word for it
  const char* description;  // what it does to each group, in a few words
  const char* verb;         // what it does to one group in a word: "exchanges" or "rotates"
  const char* after;        // when what it leaves under the active names is used: the start's is
                            // what the next flight uses
};

// The words of `pass`, one of kPasses.
const PassWords& WordsOf(const Pass& pass);

// The pass whose word is `word` ("start" or "stop"); null for any other word.
const Pass* PassNamed(const std::string& word);

// The words of every pass, in the order of kPasses, for a command line.
std::vector<std::string> PassWordList();
