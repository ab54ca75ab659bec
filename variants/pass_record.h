// The two passes, each one record of data, and the loop that runs a pass.
//
// A pass visits positions 1 to 5 of its section. For each it reads one path, derives the variant
// names from it, and makes its renames in the order of its step table, every one attempted whatever
// became of the one before. A position is finished before the next is read; nothing is carried over.
// The module runs these tables against the disk; the companion and the tests run the very same
// tables against a model of which names exist, and ask the record everything else about a pass.
// The words for people about each pass live with the tools (tools/pass_words.h), keyed by record.
#pragma once

#include "platform/routine.h"
#include "variants/variant_list.h"

// The role a name plays in one group of variants; each is the path with one character appended at
// its very end.
enum Role : unsigned char {
  kActive,   // the path itself
  kSecond,   // path + "2"
  kThird,    // path + "3"
  kHolding,  // path + "x": taken only in the middle of a pass, or after one was cut off
};
constexpr unsigned kRoleCount = 4;

// The character appended to the path for `role`; '\0' for the active name.
char RoleSuffix(Role role);

struct RenameStep {
  Role from;
  Role to;
};

struct Pass {
  const char* section;      // the configuration section it reads
  const RenameStep* steps;  // the one description of its rename sequence
  unsigned stepCount;
  unsigned variantCount;    // the names a file moves through, the active one included; so many runs
                            // of the pass bring a full group back to where it began
  ModuleRoutine routine;    // the module's routine that runs it
};

// At the simulator's start: the active file and the second variant trade places.
extern const Pass kStartPass;
// At its stop: third -> active, active -> second, second -> third.
extern const Pass kStopPass;
// Both, in the order the simulator runs them.
extern const Pass* const kPasses[2];

// Derived names longer than this do not fit a 200-byte buffer with their suffix.
constexpr unsigned kLongestPath = kPathBufferSize - 2;

// Whether a pass acts on a path of `length` bytes: one longer than kLongestPath it passes over
// (BuildVariantNames). Every tool that foretells or refuses a path asks this.
constexpr bool ActedOn(unsigned long long length) { return length <= kLongestPath; }

// The names of one position, each in its own 200-byte buffer, indexed by role; names[kActive]
// holds the path.
struct VariantNames {
  char names[kRoleCount][kPathBufferSize];
};

// Fills in the derived names from the path in names[kActive]. Returns false, leaving them unset,
// for a path of 199 bytes or more: that is the most the reader returns and what every longer value
// is cut to, so it may name a file the user never wrote, and its derived names would not fit. The
// position is then passed over, no rename at all.
bool BuildVariantNames(VariantNames& names);

// Makes the renames of `pass` for the names of one position, in the order of its steps, by calling
// `visitor.Rename(step, fromName, toName)` for each; `stepCount` limits them to the first few.
template <class Visitor>
void RunSteps(const Pass& pass, const VariantNames& names, Visitor& visitor, unsigned stepCount = ~0u) {
  for (unsigned i = 0; i < pass.stepCount && i < stepCount; ++i) {
    const RenameStep& step = pass.steps[i];
    visitor.Rename(step, names.names[step.from], names.names[step.to]);
  }
}

// Reads a position's path as the module does: afresh from the configuration file.
struct ReadFromFile {
  void operator()(const char* section, unsigned position, char* buffer) const {
    ReadVariantPath(section, position, buffer);
  }
};

// Runs `pass` over its five positions, reading each path with `read`. For each position
// `visitor.Position(position, names, actedOn)` is called once, then its steps run, unless the
// path was passed over (actedOn false).
template <class Visitor, class Read = ReadFromFile>
void RunSequence(const Pass& pass, Visitor& visitor, const Read& read = Read()) {
  for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
    VariantNames names;
    read(pass.section, position, names.names[kActive]);
    const bool actedOn = BuildVariantNames(names);
    visitor.Position(position, names, actedOn);
    if (actedOn) RunSteps(pass, names, visitor);
  }
}
