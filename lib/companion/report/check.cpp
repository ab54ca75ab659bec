#include "lib/companion/report/check.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check_groups.h"
#include "lib/companion/report/check_labels.h"
#include "lib/companion/report/check_lines.h"
#include "lib/companion/report/check_positions.h"
#include "lib/companion/report/check_reading.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/model/kept_look_ups.h"
#include "lib/reader/profile_lines.h"
#include "variants/variant_list.h"

namespace {

// The reader's search for one position, and the line it took.
struct Search {
  const Pass* pass;
  unsigned position;
  ProfileSearch search;
  bool done;
  ProfileLine line;
};

// What the reading of the whole file told of its text: its encoding, and whether 8-bit text looks
// like UTF-8 or UTF-16.
struct FileText {
  ProfileEncoding encoding = ProfileEncoding::kBytes;
  Utf8Look look;
  Utf16Look utf16;
};

// Reads the configuration file once, line by line as the reader takes its lines: the line the
// reader takes for each position, and what the other lines are. A file of any size costs only its
// longest line.
std::vector<Search> ScanConfiguration(CheckReport& report, LineFindings& lines, FileText& text) {
  std::vector<Search> searches;
  for (const Pass* pass : kPasses) {
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      searches.push_back({pass, position, ProfileSearch(pass->section, PositionKey(position)), false, {}});
    }
  }
  ProfileLineReader reader([&](ProfileLine& line) {
    Search* taken = nullptr;  // the search that took the line, the key of one position
    for (Search& search : searches) {
      if (search.done || search.search.Look(line)) continue;
      search.done = true;
      if (search.search.line() != 0) taken = &search;
    }
    lines.Judge(line);
    text.look.Weigh(line);
    text.utf16.Weigh(line);
    // Kept whole, and taken from the reader once all have looked at it: it may be long.
    if (taken != nullptr) taken->line = std::move(line);
    return true;
  });
  report.configState = ReadFileInChunks(
      kConfigFileName, [&](const char* bytes, size_t size) { return reader.Feed(bytes, size); }, report.configProblem);
  reader.Finish();
  text.encoding = reader.encoding();
  report.configFound = report.configState == FileState::kRead;
  return searches;
}

// The line that the reader takes for the key of `position` in the section of `pass`: with "=" or
// without; null when it takes none.
const ProfileLine* TakenLine(const std::vector<Search>& searches, const Pass& pass, unsigned position) {
  for (const Search& search : searches) {
    if (search.pass == &pass && search.position == position) return search.search.line() == 0 ? nullptr : &search.line;
  }
  return nullptr;
}

SectionReport ReadSection(CheckReport& report, const Pass& pass, const PathsRead& paths, NameModel onDisk,
                          const std::vector<Search>& searches) {
  // What the next run of the pass does is told from its plan, the very one `plan` shows.
  SectionReport section{&pass, {}, PlanPass(pass, paths, std::move(onDisk))};
  for (const PositionNames& read : ReadPositions(pass, paths)) {
    // What the file holds for the key comes from its lines, under the reader's own rules; what the
    // module uses comes from the profile reader, as the module reads it.
    const ProfileLine* line = TakenLine(searches, pass, read.position);
    const KeyState state = line == nullptr || !line->hasEquals ? KeyState::kMissing
                           : line->value.empty()               ? KeyState::kEmpty
                                                               : KeyState::kSet;
    PositionReport position{read.position, state, read.names.names[kActive],
                            state == KeyState::kMissing ? std::strlen(read.names.names[kActive]) : line->value.size(),
                            read.actedOn, {}, Verdict::kOk, false};
    if (line != nullptr && line->hasEquals) ReadOtherwise(report, pass, *line, position);
    if (read.actedOn) {
      const std::vector<Role> roles = RolesOf(pass);
      position.names.reserve(roles.size());
      for (Role role : roles) {
        position.names.push_back({role, read.names.names[role], LookUpName(read.names.names[role]), std::nullopt});
      }
    }
    section.positions.push_back(std::move(position));
  }
  return section;
}

// What check finds in how the module reads each value that the file sets, told before what that
// does to the position's group, as its cause.
void ReadingFindings(CheckReport& report, const std::vector<Search>& searches, const FileText& text) {
  std::vector<ValueRead> values;
  for (const SectionReport& section : report.sections) {
    for (const PositionReport& position : section.positions) {
      const ProfileLine* line = TakenLine(searches, *section.pass, position.position);
      if (position.keyState != KeyState::kSet || line == nullptr) continue;
      values.push_back({{section.pass, position.position}, line, &position});
    }
  }
  for (const ValueRead& value : values) {
    LettersReadOtherwise(report, value);
    CommentInValue(report, value);
    LinuxPath(report, value);
  }
  Utf8WithoutMark(report, text.look, text.encoding, values);
  Utf16WithoutMark(report, text.utf16, text.encoding);
}

const PassReport* PlanOf(const CheckReport& report, const Pass& pass) {
  for (const SectionReport& section : report.sections) {
    if (section.pass == &pass) return &section.plan;
  }
  return nullptr;
}

PositionReport* PositionAt(CheckReport& report, const Place& place) {
  for (SectionReport& section : report.sections) {
    if (section.pass != place.pass) continue;
    for (PositionReport& position : section.positions) {
      if (position.position == place.position) return &position;
    }
  }
  return nullptr;
}

}  // namespace

unsigned CheckReport::Count(Level level) const {
  unsigned count = 0;
  for (const Finding& finding : findings) count += finding.level == level;
  return count;
}

CheckReport CheckConfiguration() {
  // The names on disk are looked up once for the whole check: it asks of each several times.
  const KeptLookUps kept;
  CheckReport report;
  report.folder = CurrentFolder();
  const PathsRead paths;
  LineFindings lines;
  FileText text;
  const std::vector<Search> searches = ScanConfiguration(report, lines, text);
  // The names that matter, as they stand on disk, are the same for the plans of both passes.
  // The plan of the last pass takes them for its own, the one before it a copy.
  NameModel onDisk = LoadNamesFromDisk(NamesThatMatter(paths));
  for (const Pass* pass : kPasses) {
    const bool last = pass == kPasses[std::size(kPasses) - 1];
    report.sections.push_back(
        ReadSection(report, *pass, paths, last ? std::move(onDisk) : NameModel(onDisk), searches));
  }
  if (!report.configFound) ConfigMissing(report);
  ReadingFindings(report, searches, text);
  for (SectionReport& section : report.sections) {
    for (PositionReport& position : section.positions) JudgePosition(report, section, position);
    if (report.configFound) {
      if (!NothingListed(report)) UnsetKeys(report, section, KeyState::kMissing);
      UnsetKeys(report, section, KeyState::kEmpty);
    }
    SamePathTwice(report, section);
  }
  PathInBothSections(report);
  GroupsThatMeet(report);
  if (report.configFound && NothingListed(report)) NothingListedNote(report);
  EditLeftover(report);
  if (report.configFound) lines.AddTo(report);
  CheckLabels(report);
  for (const Finding& finding : report.findings) {
    if (finding.level != Level::kWarning) continue;
    for (const Place& place : finding.places) {
      if (PositionReport* position = PositionAt(report, place)) position->needsAttention = true;
    }
  }
  return report;
}

std::string WhatNowHappens(const Pass& pass, unsigned position) {
  const CheckReport report = CheckConfiguration();
  std::string message;
  for (const SectionReport& section : report.sections) {
    if (section.pass != &pass) continue;
    for (const PositionReport& read : section.positions) {
      if (read.position != position) continue;
      message = PositionName(pass, position) +
                (read.keyState == KeyState::kMissing ? " is not set" : " now reads " + Quoted(read.path)) +
                " (verdict: " + TextOf(read.verdict).words + ").";
    }
  }
  for (const Finding& finding : report.findings) {
    for (const Place& place : finding.places) {
      if (place.pass == &pass && place.position == position) {
        const std::string lead = !Face().findingCodes
                                     ? LevelInWords(finding.level)
                                     : std::string(finding.level == Level::kWarning ? "Warning" : "Note") + " (" +
                                           TextOf(finding.code).code + ")";
        message += " " + lead + ": " + finding.message;
        break;
      }
    }
  }
  return message;
}

const char* LevelInWords(Level level) { return level == Level::kWarning ? "Needs attention" : "Note"; }

std::vector<ActiveFile> NextFlight(const CheckReport& report, const Pass& pass) {
  const PassReport* start = PlanOf(report, kStartPass);
  const PassReport* own = PlanOf(report, pass);
  if (start == nullptr || own == nullptr) return {};
  return ActiveFilesAfter(*start, pass, own->positions);
}
