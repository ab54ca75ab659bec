/*
 * Builds the short phrases that the companion's sentences are put together from: quoted names,
 * lists, counts, key names and limits. The functions keep no state and return new strings, and the
 * limits are read from the constants, so the wording follows a changed constant.
 */
#include "lib/companion/words/companion_words.h"

#include <iterator>

std::string Quoted(const std::string& name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  quoted += name;
  quoted += '"';
  return quoted;
}

std::string CountWord(unsigned count) {
  static const char* const kWords[] = {"no", "one", "two", "three", "four", "five"};
  // The table holds the words for 0 to 5, so 5 gives "five" and 6 gives the digits "6".
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::string ListInWords(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // With three items, i = 1 puts ", " and i = 2, the last, puts " and "; a single item gets
    // neither.
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string PositionName(const Pass& pass, unsigned position) {
  return std::string("[") + pass.section + "] " + PositionKey(position);
}

std::string PositionRange() { return std::to_string(kFirstPosition) + " to " + std::to_string(kLastPosition); }

std::string KeyRange() { return std::string(PositionKey(kFirstPosition)) + " to " + PositionKey(kLastPosition); }

std::string ShortenAdvice() {
  return "Shorten it to " + std::to_string(kLongestPath) +
         " bytes or less (a path relative to the simulator's folder is shorter than a full one).";
}

std::string GroupKeys(const std::vector<unsigned>& positions) {
  std::string keys;
  for (unsigned position : positions) keys += keys.empty() ? PositionKey(position) : ", " + std::to_string(position);
  return keys;
}

std::string Plural(unsigned count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
