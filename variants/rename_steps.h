// The one description of each pass's rename sequence, and the loop that runs it.
//
// A pass visits positions 1 to 5 of its section. For each it reads one path, derives the variant
// names from it, and makes its renames in the order of its step table, every one attempted whatever
// became of the one before. A position is finished before the next is read; nothing is carried over.
// The module runs these tables against the disk; the companion and the tests run the very same
// tables against a model of which names exist.
#pragma once

#include "variant_path.h"

// The names of one group of variants, each the path with one character appended at its very end.
enum VariantName : unsigned char {
  kActiveName,   // the path itself
  kSecondName,   // path + "2"
  kThirdName,    // path + "3"
  kHoldingName,  // path + "x": taken only in the middle of a pass, or after one was cut off
};
constexpr unsigned kVariantNameCount = 4;

// The character appended to the path for `name`; '\0' for the active name.
char VariantSuffix(VariantName name);

struct RenameStep {
  VariantName from;
  VariantName to;
};

struct RenameSequence {
  const char* section;  // the configuration section that the pass reads
  const RenameStep* steps;
  unsigned stepCount;
};

// Start of the simulator: the active file and the second variant trade places.
extern const RenameSequence kSwap2Sequence;
// Stop of the simulator: active -> second -> third -> active.
extern const RenameSequence kSwap3Sequence;

// Derived names longer than this do not fit a 200-byte buffer with their suffix.
constexpr unsigned kLongestPath = kPathBufferSize - 2;

// The names of one position, each in its own 200-byte buffer; names[kActiveName] holds the path.
struct VariantNames {
  char names[kVariantNameCount][kPathBufferSize];
};

// Fills in the derived names from the path in names[kActiveName]. Returns false, leaving them
// unset, for a path of 199 bytes or more: that is the most the reader returns and what every
// longer value is cut to, so it may name a file the user never wrote, and its derived names would
// not fit. The position is then passed over, no rename at all.
bool BuildVariantNames(VariantNames& names);

// Makes the renames of `sequence` for the names of one position, in the order of its steps, by
// calling `visitor.Rename(step, fromName, toName)` for each.
template <class Visitor>
void RunSteps(const RenameSequence& sequence, const VariantNames& names, Visitor& visitor) {
  for (unsigned i = 0; i < sequence.stepCount; ++i) {
    const RenameStep& step = sequence.steps[i];
    visitor.Rename(step, names.names[step.from], names.names[step.to]);
  }
}

// Runs `sequence` over its five positions, reading each path afresh. For each position
// `visitor.Position(position, names, actedOn)` is called once, then its steps run, unless the
// path was passed over (actedOn false).
template <class Visitor>
void RunSequence(const RenameSequence& sequence, Visitor& visitor) {
  for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
    VariantNames names;
    ReadVariantPath(sequence.section, position, names.names[kActiveName]);
    const bool actedOn = BuildVariantNames(names);
    visitor.Position(position, names, actedOn);
    if (actedOn) RunSteps(sequence, names, visitor);
  }
}
