/*
 * Ties each pass record to its wording and finds one from the other.
 */
#include "lib/companion/words/pass_words.h"

namespace {

const PassWords kWords[] = {
    {&kStartPass, "start", "every file trades places with its second variant", "exchanges", "In the next flight"},
    {&kStopPass, "stop", "every file rotates: third to active, active to second, second to third", "rotates",
     "After the next stop"},
};
static_assert(sizeof kWords / sizeof kWords[0] == sizeof kPasses / sizeof kPasses[0], "a pass without its words");

}  // namespace

const PassWords& WordsOf(const Pass& pass) {
  for (const PassWords& words : kWords) {
    // Compares addresses, not contents: a copy of a pass record matches nothing here and gets the
    // words of the first entry.
    if (words.pass == &pass) return words;
  }
  return kWords[0];
}

const Pass* PassNamed(const std::string& word) {
  for (const PassWords& words : kWords) {
    // The match is exact, so "Start" gives null.
    if (word == words.word) return words.pass;
  }
  return nullptr;
}

std::vector<std::string> PassWordList() {
  std::vector<std::string> list;
  for (const Pass* pass : kPasses) list.push_back(WordsOf(*pass).word);
  return list;
}
