// Labels: a user's name for one file of a group ("Harbour: winter"), kept in a file of the tools'
// own beside the configuration (kLabelsFile, configuration_files.h), which the module never reads.
// A label is keyed by the identity of its file (device and inode natively, volume serial number and
// file index on Windows: NameFacts, system.h), which a rename keeps, with its size and last-write
// time as a cross-check; so it follows its file through every pass and every rename of the tools.
// Size and time alone cannot tell variants apart (variants of one texture are often of one size and
// one time), and creation time and short names move to the next file renamed to a name within
// seconds (Windows' file-name tunnelling), so neither keys a label. Where a label's file cannot be
// found for sure, the label is said to be lost or uncertain, and is never put on another file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/companion/system/system.h"
#include "variants/pass_record.h"

// One line of the labels file: a label and the file it was given to, as that file was when the label
// was last written.
struct LabelEntry {
  std::uint64_t volume = 0;  // the file's identity (NameFacts::volume, NameFacts::file)
  std::uint64_t file = 0;
  std::uint64_t size = 0;     // its size and last-write time then, the cross-check
  std::int64_t modified = 0;
  std::string name;   // the name it stood under then, for people (as the configuration spells it)
  std::string label;  // in the system's code page, as names are
  unsigned line = 0;  // of the labels file
  // Which system's numbers `volume` and `file` are (kIdentitySystem, system.h): a label given by
  // the native tools is found by korvanel.exe under Wine, and the other way round, by the file
  // index, which is the inode under Wine too, as the two give the volume otherwise.
  std::string system;
};

// A line of the labels file that the reader cannot use, with why in words.
struct BadLabelLine {
  unsigned line;
  std::string text;
  std::string why;
};

// The labels file as read.
struct LabelsRead {
  FileState state = FileState::kMissing;  // kMissing: no labels yet, which is no fault
  std::string problem;                    // the system's words, where it cannot be read
  std::vector<LabelEntry> entries;
  std::vector<BadLabelLine> bad;
};

// The labels file's text read: its entries, and the lines that cannot be used. Blank lines and
// those that begin with ";" are comments. Each other line is label=TEXT and, after a tab each,
// file=SYSTEM:VOLUME:INDEX (SYSTEM: windows or linux), size=BYTES, modified=SECONDS (since 1970,
// UTC) and name=NAME, which takes the rest of the line. A second line for one file is not used (one
// label a file).
LabelsRead ParseLabels(const std::string& text);

// The labels file's text for `entries`: a comment that says what the file is, then a line each.
std::string LabelsText(const std::vector<LabelEntry>& entries);

// Reads the labels file below the current folder (the simulator's folder).
LabelsRead ReadLabels();

// Whether a label was found on its file. kLost: no name of the configuration's groups holds a file
// of that identity now (the file was replaced by a copy, deleted, or its entry was taken out).
// kUncertain: a file of that identity stands there, but its size or last-write time changed (it may
// be another file that the system gave the same number), or its disk gives no stable identity (FAT).
enum class LabelPlace { kPlaced, kLost, kUncertain };

struct PlacedLabel {
  LabelEntry entry;
  LabelPlace place = LabelPlace::kLost;
  std::string name;  // the name of a group that its file stands under now (placed or uncertain)
  NameFacts facts;   // that file now
  std::string why;   // for a label lost or uncertain: why, in a sentence for people
};

// A file of a group that carries a label for sure: where it stands now.
struct LabelledName {
  const Pass* pass;
  unsigned position;  // the first position that names its group
  Role role;          // the name of the group it stands under now
  std::string name;
};

// A name of a group as the labels were looked for: the file that stands under it, if any.
struct LookedName {
  LabelledName where;
  NameFacts facts;
};

// The labels, each looked for among the names of every group of both sections as they stand on
// disk now (active, second, third and holding).
struct Labels {
  LabelsRead read;
  std::vector<PlacedLabel> placed;  // one for each entry, in the file's order
  std::vector<LookedName> looked;   // every name of every group acted on, in the order of the
                                    // sections, their positions and the roles

  // The label of the file `facts` (as LookUpName gives it), where one is placed on it for sure; null
  // where none is (none given, or lost or uncertain).
  const std::string* LabelOf(const NameFacts& facts) const;
};

// Each of `entries` looked for among `looked`, as LookUpLabels does: placed where a file of its
// identity stands under one of them with its size and time, on a disk that keeps identities
// (`keeps` says which disk does, by the name); else lost or uncertain, and why.
std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelEntry>& entries, const std::vector<LookedName>& looked,
                                     const std::function<bool(const std::string&)>& keeps);

// Reads the labels file and places each label, in the current folder (the simulator's folder).
Labels LookUpLabels();

// The same among `looked`, names that the caller looked at already (check, which has them all).
Labels LookUpLabels(std::vector<LookedName> looked);

// Every file that carries `label` for sure, one for each group that holds one (a set), in the order
// of the sections and their positions; none where no file carries it. A label lost or uncertain is
// in `labels.placed` with its place, so that a caller can refuse to act on a set it cannot find
// whole (LabelsInDoubt).
std::vector<LabelledName> FilesOfLabel(const Labels& labels, const std::string& label);

// The labels of `label` that are lost or uncertain.
std::vector<const PlacedLabel*> LabelsInDoubt(const Labels& labels, const std::string& label);

// Why `label` cannot be a label (empty, a line break or another control character, a tab, or too
// long), in a sentence; empty where it can.
std::string LabelRefusal(const std::string& label);

// `korvanel label`: gives the file that stands under `role` of `position` of `pass` the label
// `label`, or with `clear` takes its label off. One label a file: a new one replaces the old.
struct LabelRequest {
  const Pass* pass = nullptr;
  unsigned position = 0;
  Role role = kActive;
  std::string label;  // in the system's code page; unused with `clear`
  bool clear = false;
};

struct LabelResult {
  bool done = false;     // false: refused, and the labels file is as it was
  bool changed = false;  // the labels file was rewritten
  std::string message;   // what was done, or why it was refused and what to do
  std::string name;      // the name of the file labelled, where there was one
  std::string previous;  // the label it carried before, if any
};

// Writes the labels file through the same safe replace as the configuration (safe_replace.h),
// under the edits' lock (kEditLockFile), so that an edit of either at once keeps the other's change.
// Refused, with the file left as it was: a position out of range or passed over, no file under that
// name, a disk that gives no stable identity, a label that LabelRefusal refuses, and a labels file
// that holds a line the reader cannot use (it would be dropped).
LabelResult SetLabel(const LabelRequest& request);
