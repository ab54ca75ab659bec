// `check`: the configuration held against the files on disk, position by position, with a finding
// for everything that needs a user's attention.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rename_steps.h"
#include "system.h"

enum class KeyState { kSet, kEmpty, kMissing };

// A warning needs attention (and makes `check` exit with 1); a note only tells.
enum class Level { kWarning, kNote };

struct Place {
  const RenameSequence* sequence;
  unsigned position;
};

struct Finding {
  Level level;
  const char* code;  // stable, for scripts: see the help of `check`
  std::vector<Place> places;
  unsigned line;     // of the configuration file, for a finding about one line; else 0
  std::string message;
};

struct NameReport {
  VariantName role;
  std::string name;
  NameFacts facts;
};

struct PositionReport {
  unsigned position;
  KeyState keyState;
  std::string path;          // as the module reads it
  std::uint64_t length;      // of the value in the file, which may be longer than the path read
  bool actedOn;              // false: the module passes over the position
  std::vector<NameReport> names;  // the names the pass renames; none when passed over
  const char* verdict;       // stable code: see the help of `check`
  bool needsAttention;       // a warning is about this position
};

struct SectionReport {
  const RenameSequence* sequence;
  std::vector<PositionReport> positions;
};

struct CheckReport {
  std::string folder;
  bool configFound;
  std::vector<SectionReport> sections;
  std::vector<Finding> findings;

  unsigned Count(Level level) const;
};

// Checks the configuration in the current folder (the simulator's folder).
CheckReport CheckConfiguration();

// A few words on a verdict, for people.
const char* VerdictWords(const char* verdict);
