// What `check` finds: the configuration held against the files on disk, position by position, with a
// finding for everything that needs a user's attention. The data alone: check.h builds it, and the
// faces show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/companion/labels/labels.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/system/system.h"
#include "variants/pass_record.h"

enum class KeyState { kSet, kEmpty, kMissing };

// What `check` says of one position. kCount is no verdict: it counts them.
enum class Verdict {
  kOk, kNotSet, kEmpty, kTooLong, kInterrupted, kStuck, kNoFiles, kNoAccess, kOneFile, kIncomplete, kUnsafe, kNotRead,
  kDevice, kDuplicatePath, kCount,
};

// What a finding is about. kCount is no code: it counts them.
enum class FindingCode {
  kConfigMissing, kKeyMissing, kKeyEmpty, kTooLong, kInterrupted, kStuck, kNoFiles, kNoAccess, kOneFile, kIncomplete,
  kDuplicatePath, kInBothSections, kUnreadSection, kUnreadKey, kUnreadableLine, kOverlap, kNested, kNameChanged,
  kNotWritable, kReadOtherwise, kNothingListed, kEditLeftover, kLetterChanged, kUtf8WithoutBom, kUtf16WithoutBom,
  kCommentInValue, kLinuxPath, kUnsafePath, kDeviceName, kLetterCaseTwin, kLabelLost, kLabelUncertain, kLabelsUnreadable,
  kCount,
};

// A warning needs attention (and makes `check` exit with 1); a note only tells.
enum class Level { kWarning, kNote };

struct Place {
  const Pass* pass;
  unsigned position;
};

struct Finding {
  Level level;
  FindingCode code;
  std::vector<Place> places;
  unsigned line;     // of the configuration file, for a finding about one line; else 0
  std::string message;
};

struct NameReport {
  Role role;
  std::string name;
  NameFacts facts;
  std::optional<std::string> label;  // the label its file carries for sure, if any
};

struct PositionReport {
  unsigned position;
  KeyState keyState;
  std::string path;          // as the module reads it
  std::uint64_t length;      // of the value in the file, which may be longer than the path read
  bool actedOn;              // false: the module passes over the position
  std::vector<NameReport> names;  // the names the pass renames; none when passed over
  Verdict verdict;
  bool needsAttention;       // a warning is about this position
};

struct SectionReport {
  const Pass* pass;
  std::vector<PositionReport> positions;
  PassReport plan;  // what the next run of the pass does, as `plan` shows it
};

struct CheckReport {
  std::string folder;
  bool configFound;          // read: the module reads its values from it
  FileState configState;
  std::string configProblem;  // the system's words, where it cannot be read
  std::vector<SectionReport> sections;
  std::vector<Finding> findings;
  Labels labels;  // the users' labels, each placed on its file among the names above, or not

  unsigned Count(Level level) const;
};
