// What `check` finds in the lines of the configuration that the module never reads: other
// sections, a section's second appearance, keys other than its five (or a key's second appearance),
// keys before any section, lines that are no key at all, and sections and keys that only look like
// its own. Which lines the reader takes is the reader's rule (MatchLine, profile_lines.h).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/companion/report/check_report.h"
#include "lib/reader/profile_lines.h"

class LineFindings {
 public:
  // Judges the file's next line, as the reader takes it.
  void Judge(const ProfileLine& line);
  // Adds the findings to `report` (whose sections are read by then), in the order of their lines;
  // findings of one kind about many lines (a file of junk, say) become one: how many, the first few
  // line numbers, and the first of them in full.
  void AddTo(CheckReport& report) const;

 private:
  void Section(const ProfileLine& line);
  void Key(const ProfileLine& line);
  void NoKeyValue(const ProfileLine& line);
  // A finding about a line: kept whole for the first few of its kind, counted for the rest, whose
  // message (what `words()` makes) is never made, as a file may hold a million lines of one kind.
  template <class Words>
  void Add(FindingCode code, unsigned line, const Words& words, const Pass* freeKeysOf = nullptr);

  // Where the lines stand: the pass whose section is being read, if any, whether any section began,
  // the sections seen with their lines, and the line of each key seen in the section being read.
  const Pass* section_ = nullptr;
  bool inAnySection_ = false;
  std::vector<std::pair<const Pass*, unsigned>> sectionsSeen_;
  std::map<unsigned, unsigned> keysSeen_;  // by position

  static constexpr size_t kWholeLines = 3;  // findings of a kind told one by one, at most
  static constexpr size_t kShownLines = 5;  // line numbers shown for a kind told as one
  struct LineFinding {
    Finding finding;
    const Pass* freeKeysOf;  // the section whose free keys the message ends with, if any
  };
  struct Kind {
    size_t count = 0;
    std::vector<unsigned> lines;
    std::vector<LineFinding> first;
  };
  std::map<FindingCode, Kind> kinds_;
};
