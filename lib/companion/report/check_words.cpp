/*
 * Holds the codes and words for verdicts and findings, and builds the phrases that describe a
 * position's names and planned moves. Both tables are indexed by enum value, so a new enumerator
 * needs its row at the same place in the table; the static_asserts catch a wrong number of rows
 * but not a wrong order. The helpers go through a position's names in their stored order and tell
 * the holding name from the variants by its role.
 */
#include "lib/companion/report/check_words.h"

#include <iterator>

#include "lib/companion/words/companion_words.h"
#include "variants/variant_list.h"

namespace {

// In the order of Verdict.
const CodeText kVerdictTexts[] = {
    {"ok", "ok"},
    {"not-set", "not set"},
    {"empty", "empty"},
    {"too-long", "too long"},
    {"interrupted", "interrupted"},
    {"stuck", "stuck"},
    {"no-files", "no files"},
    {"no-access", "no access"},
    {"one-file", "one file"},
    {"incomplete", "incomplete"},
    {"unsafe", "unsafe"},
    {"not-read", "not read"},
    {"device", "device"},
    {"duplicate-path", "duplicate"},
};
static_assert(std::size(kVerdictTexts) == static_cast<size_t>(Verdict::kCount), "a verdict without its text");

}  // namespace

// The verdict has to be a real one: kCount would index one past the last row.
const CodeText& TextOf(Verdict verdict) { return kVerdictTexts[static_cast<size_t>(verdict)]; }

const CodeText& TextOf(FindingCode code) {
  // These strings are static because the table below keeps only their c_str() pointers; as locals
  // they would be gone after the first call and leave those rows dangling. They also have to be
  // initialised before the table that points into them.
  static const std::string keyMissing = "keys not set, which read as the path " + Quoted(kDefaultPath);
  static const std::string tooLong =
      "a path the module passes over, " + std::to_string(kLongestPath + 1) + " bytes or longer";
  // In the order of FindingCode.
  static const CodeText kFindingTexts[] = {
      {"config-missing", "the configuration file is missing, or is no file the module can read"},
      {"key-missing", keyMissing.c_str()},
      {"key-empty", "keys set to nothing, which act on the bare suffix names"},
      {"too-long", tooLong.c_str()},
      {"interrupted", "a holding name left by a pass that did not finish"},
      {"stuck", "a holding name beside every variant name: nothing moves"},
      {"no-files", "no name of a group exists"},
      {"no-access", "names this user may not look at: a folder on the way may not be entered"},
      {"one-file", "only one name of a group exists"},
      {"incomplete", "a three-way group lacks a variant"},
      {"duplicate-path", "the same path under two keys of a section"},
      {"in-both-sections", "the same path in both sections"},
      {"unread-section", "a section the module never reads, or one that only looks like its own"},
      {"unread-key", "a key the module never reads, or one that only looks like its own"},
      {"unreadable-line", "a line that is neither a section nor a key"},
      {"overlap", "one group's name is a name of another group"},
      {"nested", "a name inside a folder that another group renames"},
      {"name-changed", "a path that Windows reads otherwise: dots or blanks at the end of a name"},
      {"not-writable", "a folder in which this user may not rename"},
      {"read-otherwise", "a value that the system's reader gives otherwise than its line holds it"},
      {"nothing-listed", "no file is listed yet"},
      {"edit-leftover", "a temporary file left by an edit of the configuration that was cut off"},
      {"letter-changed", "a letter the ANSI code page lacks, which the module reads as another or not at all"},
      {"utf8-without-bom", "a UTF-8 file without its byte-order mark, which the module reads as ANSI text"},
      {"utf16-without-bom", "a UTF-16 file without its byte-order mark, which the module reads as ANSI text"},
      {"comment-in-value", "a comment after a value, which the module reads as part of the path"},
      {"linux-path", "a path that begins with \"/\": a Linux path under Wine, not on Windows"},
      {"unsafe-path", "a path whose renames would move the simulator's own files"},
      {"device-name", "a name that Windows takes for a device, which no rename reaches"},
      {"letter-case-twin", "names on a Linux disk that differ in letter case only, which Wine takes for one"},
      {"label-lost", "a label whose file is gone from the groups listed (replaced by a copy, say)"},
      {"label-uncertain", "a label whose file cannot be told for sure (its size or time changed, or its disk is FAT)"},
      {"labels-unreadable", "a line of the labels file that the tools cannot use, or a labels file they cannot read"},
  };
  static_assert(std::size(kFindingTexts) == static_cast<size_t>(FindingCode::kCount), "a finding without its text");
  return kFindingTexts[static_cast<size_t>(code)];
}

std::vector<std::string> Existing(const PositionReport& position, bool holding) {
  std::vector<std::string> names;
  names.reserve(position.names.size());
  for (const NameReport& name : position.names) {
    if (name.facts.exists && (holding || name.role != kHolding)) names.push_back(Quoted(name.name));
  }
  return names;
}

std::vector<std::string> Missing(const PositionReport& position) {
  std::vector<std::string> names;
  for (const NameReport& name : position.names) {
    // An absent holding name is no lack: it is its presence that the interrupted and stuck
    // findings tell of.
    if (!name.facts.exists && name.role != kHolding) names.push_back(Quoted(name.name));
  }
  return names;
}

std::vector<std::string> Variants(const PositionReport& position) {
  std::vector<std::string> names;
  for (const NameReport& name : position.names) {
    // Existence plays no part here: for a and a2 both are listed even when neither is on disk. An
    // empty name is left out, as it would tell the reader nothing.
    if (name.role != kHolding && !name.name.empty()) names.push_back(Quoted(name.name));
  }
  return names;
}

// The reference points into `position.names`, so it holds only while that vector lives and is not
// changed.
const NameReport& Holding(const PositionReport& position) {
  for (const NameReport& name : position.names) {
    if (name.role == kHolding) return name;
  }
  // Without a name in the holding role the last name is returned. The list must therefore not be
  // empty, as it is for a position passed over: back() would then be undefined.
  return position.names.back();
}

// Reads the plan's outcome rather than its single steps: an entry's label is the name its file has
// now, and its name the one it has after the pass.
std::string WhatPlanMoves(const PassReport& plan, const PositionReport& position) {
  const auto among = [&](const std::string& name) {
    for (const NameReport& listed : position.names) {
      if (SameName(listed.name, name)) return true;
    }
    return false;
  };
  std::vector<std::string> moves;
  for (const auto& [identity, entry] : plan.after.entries()) {
    // An entry that ends under the name it began with is no move. One matching end is enough, so a
    // file that comes from or goes to a name outside this position is told too. With the names a
    // and a2, entries from a to a2 and from a2 to a give two phrases, and one from b to b2 gives
    // none.
    if (SameName(entry.name, entry.label) || !(among(entry.name) || among(entry.label))) continue;
    moves.push_back("the file now under " + Quoted(entry.label) + " under " + Quoted(entry.name));
  }
  return moves.empty() ? "leaves every file where it is" : "puts " + ListInWords(moves);
}

std::string EveryNthRun(const Pass& pass) {
  // Indexed by the number of variants, so 2 gives "every other run" and 3 "every third run". The
  // first two slots are fillers, and a count above 4 would read past the end.
  static const char* const kOrdinals[] = {"", "", "other", "third", "fourth"};
  return std::string("every ") + kOrdinals[pass.variantCount] + " run";
}
