#include "check.h"

#include <cstring>
#include <vector>

#include "config_lines.h"
#include "groups.h"
#include "name_model.h"
#include "platform_api.h"
#include "variant_path.h"

namespace {

struct VerdictText {
  const char* code;
  const char* words;
};

const VerdictText kVerdicts[] = {
    {"ok", "ok"},
    {"not-set", "not set"},
    {"empty", "empty"},
    {"too-long", "too long"},
    {"holding-left", "interrupted"},
    {"stuck", "stuck"},
    {"no-files", "no files"},
    {"one-file", "one file"},
    {"incomplete", "incomplete"},
};

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// Whether the key of a position is set, set to nothing, or missing (with its file or section), told
// by asking the profile reader twice with two different defaults: only a missing key gives them back.
KeyState ReadKeyState(const RenameSequence& sequence, unsigned position) {
  char first[kPathBufferSize];
  char second[kPathBufferSize];
  const char* key = PositionKey(position);
  GetPrivateProfileStringA(sequence.section, key, "\x01", first, sizeof first, kConfigFileName);
  GetPrivateProfileStringA(sequence.section, key, "\x02", second, sizeof second, kConfigFileName);
  if (std::strcmp(first, second) != 0) return KeyState::kMissing;
  return first[0] == '\0' ? KeyState::kEmpty : KeyState::kSet;
}

// The length of the value read for a position, counted in full where the reader cuts it to 199
// bytes for the module: the reader is asked again with a buffer big enough for any line.
std::uint64_t ValueLength(const RenameSequence& sequence, unsigned position, const std::string& path) {
  if (path.size() < kLongestPath + 1) return path.size();
  std::vector<char> value(1 << 16);
  return GetPrivateProfileStringA(sequence.section, PositionKey(position), "", value.data(),
                                  static_cast<DWORD>(value.size()), kConfigFileName);
}

class Checker {
 public:
  CheckReport Run() {
    report_.folder = CurrentFolder();
    std::string bytes;
    report_.configFound = ReadWholeFile(kConfigFileName, bytes);
    for (const RenameSequence* sequence : {&kSwap2Sequence, &kSwap3Sequence}) ReadSection(*sequence);
    if (!report_.configFound) ConfigMissing();
    for (SectionReport& section : report_.sections) {
      for (PositionReport& position : section.positions) CheckPosition(*section.sequence, position);
      if (report_.configFound) {
        UnsetKeys(section, KeyState::kMissing);
        UnsetKeys(section, KeyState::kEmpty);
      }
      SamePathTwice(section);
    }
    PathInBothSections();
    if (report_.configFound) CheckLines(SplitConfigLines(bytes));
    for (const Finding& finding : report_.findings) {
      if (finding.level != Level::kWarning) continue;
      for (const Place& place : finding.places) {
        if (PositionReport* position = Find(place)) position->needsAttention = true;
      }
    }
    return report_;
  }

 private:
  void ReadSection(const RenameSequence& sequence) {
    SectionReport section{&sequence, {}};
    for (const PositionNames& read : ReadPositions(sequence)) {
      PositionReport position{read.position, ReadKeyState(sequence, read.position), read.names.names[kActiveName], 0,
                              read.actedOn, {}, "ok", false};
      position.length = ValueLength(sequence, read.position, position.path);
      if (read.actedOn) {
        for (VariantName role : NamesUsedBy(sequence)) {
          position.names.push_back({role, read.names.names[role], LookUpName(read.names.names[role])});
        }
      }
      section.positions.push_back(position);
    }
    report_.sections.push_back(section);
  }

  PositionReport* Find(const Place& place) {
    for (SectionReport& section : report_.sections) {
      if (section.sequence != place.sequence) continue;
      for (PositionReport& position : section.positions) {
        if (position.position == place.position) return &position;
      }
    }
    return nullptr;
  }

  void Add(Level level, const char* code, std::vector<Place> places, unsigned line, const std::string& message) {
    report_.findings.push_back({level, code, std::move(places), line, message});
  }

  // The names of a position that exist on disk, quoted for a message; the holding name among them
  // unless `holding` is false.
  static std::vector<std::string> Existing(const PositionReport& position, bool holding = true) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) {
      if (name.facts.exists && (holding || name.role != kHoldingName)) names.push_back(Quoted(name.name));
    }
    return names;
  }
  // Its variant names (the holding name aside) that do not exist.
  static std::vector<std::string> Missing(const PositionReport& position) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) {
      if (!name.facts.exists && name.role != kHoldingName) names.push_back(Quoted(name.name));
    }
    return names;
  }
  // All its variant names, the holding name aside.
  static std::vector<std::string> Variants(const PositionReport& position) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) {
      if (name.role != kHoldingName && !name.name.empty()) names.push_back(Quoted(name.name));
    }
    return names;
  }

  // What the next run of the pass does with the files of one group, from the model of its names.
  static std::string NextMoves(const RenameSequence& sequence, const PositionReport& position) {
    NameModel model;
    for (const NameReport& name : position.names) {
      if (name.facts.exists) model.entries.emplace(name.name, name.name);
    }
    ModelSteps(sequence, position.path, model);
    std::vector<std::string> moves;
    for (const auto& [name, before] : model.entries) {
      if (name != before) moves.push_back("the file now under " + Quoted(before) + " under " + Quoted(name));
    }
    return moves.empty() ? "leaves every file where it is" : "puts " + Listed(moves);
  }

  // Whether a pass that acts on a full group `times` in one run leaves it as it began.
  static bool EndsAsItBegan(const RenameSequence& sequence, const PositionReport& position, size_t times) {
    NameModel model;
    for (const NameReport& name : position.names) {
      if (name.role != kHoldingName) model.entries.emplace(name.name, name.name);
    }
    const NameModel before = model;
    for (size_t i = 0; i < times; ++i) ModelSteps(sequence, position.path, model);
    return model.entries == before.entries;
  }

  static std::string EveryNthRun(const RenameSequence& sequence) {
    return NamesUsedBy(sequence).size() - 1 == 2 ? "every other run" : "every third run";
  }

  void ConfigMissing() {
    std::vector<std::string> existing;
    std::vector<std::string> all;
    for (const SectionReport& section : report_.sections) {
      for (const NameReport& name : section.positions.front().names) {
        bool seen = false;
        for (const std::string& listed : all) seen = seen || listed == Quoted(name.name);
        if (seen) continue;
        all.push_back(Quoted(name.name));
        if (name.facts.exists) existing.push_back(Quoted(name.name));
      }
    }
    const PositionReport& two = report_.sections[0].positions.front();
    const PositionReport& three = report_.sections[1].positions.front();
    std::string message = std::string(kConfigFileName) + " is not in " + report_.folder +
                          ". Without it the module reads every position as the path " + Quoted(kDefaultPath) +
                          ": at each start it exchanges " + Listed(Variants(two)) + " five times, at each stop it "
                          "rotates " + Listed(Variants(three)) + " five times, all in the simulator's folder. ";
    message += existing.empty() ? "None of " + Listed(all) + " exists, so nothing changes. "
                                : Listed(existing) + (existing.size() == 1 ? " exists" : " exist") +
                                      " and would be renamed. ";
    message += "Put Korvanel.ini into the modules folder, or give the simulator's folder with --folder.";
    Add(Level::kWarning, "config-missing", {}, 0, message);
  }

  void CheckPosition(const RenameSequence& sequence, PositionReport& position) {
    const Place place{&sequence, position.position};
    if (position.keyState != KeyState::kSet) {
      position.verdict = position.keyState == KeyState::kMissing ? "not-set" : "empty";
      return;
    }
    if (!position.actedOn) {
      position.verdict = "too-long";
      const std::string length = std::to_string(position.length);
      Add(Level::kWarning, "too-long", {place}, 0,
          "The path is " + length + " bytes long" +
              (position.length > kLongestPath + 1 ? ", and the module reads only its first 199" : "") +
              ". A path needs room for a suffix in the module's 200-byte buffers, so one of 199 bytes or more is "
              "passed over: no rename is made for it. Shorten it to 198 bytes or less (a path relative to the "
              "simulator's folder is shorter than a full one).");
      return;
    }
    const std::string active = Quoted(position.path);
    const NameReport& holding = position.names.back();
    const size_t variants = position.names.size() - 1;
    const size_t present = Existing(position, false).size();
    if (holding.facts.exists && present == variants) {
      position.verdict = "stuck";
      Add(Level::kWarning, "stuck", {place}, 0,
          Quoted(holding.name) + " stands beside every variant name, so no rename can be made for this group: "
              "nothing moves at any " + PassName(sequence) + " until " + Quoted(holding.name) +
              " is cleared. Look at what it holds, then move it out of the way or delete it.");
    } else if (holding.facts.exists) {
      position.verdict = "holding-left";
      Add(Level::kWarning, "holding-left", {place}, 0,
          Quoted(holding.name) + " was left by a pass that was cut off (did the simulator stop in the middle of "
              "one?). Nothing is lost: the next " + PassName(sequence) + " " + NextMoves(sequence, position) + ".");
    } else if (present == 0) {
      position.verdict = "no-files";
      Add(Level::kWarning, "no-files", {place}, 0,
          "None of " + Listed(Variants(position)) + " exists in " + report_.folder +
              ": is the path spelt right? A relative path starts at the simulator's folder.");
    } else if (present == 1 && variants > 1) {
      position.verdict = "one-file";
      Add(Level::kWarning, "one-file", {place}, 0,
          "Only " + Listed(Existing(position, false)) + " exists, so a file stands under " + active + " only " +
              EveryNthRun(sequence) + ". Add " + Listed(Missing(position)) + " if the group should always show one.");
    } else if (present < variants) {
      position.verdict = "incomplete";
      Add(Level::kWarning, "incomplete", {place}, 0,
          Listed(Missing(position)) + " is missing, so no file stands under " + active +
              " one run in three. Add it if the group should always show one.");
    }
  }

  // Keys not set, or set to nothing, of one section: one finding for them all, a warning only where
  // files of the names they give exist.
  void UnsetKeys(SectionReport& section, KeyState state) {
    std::vector<Place> places;
    const PositionReport* example = nullptr;
    for (const PositionReport& position : section.positions) {
      if (position.keyState != state) continue;
      places.push_back({section.sequence, position.position});
      example = &position;
    }
    if (example == nullptr) return;
    const std::vector<std::string> existing = Existing(*example);
    const bool one = places.size() == 1;
    std::string message;
    if (state == KeyState::kMissing) {
      message += std::string("Not set, so the module reads ") + (one ? "it" : "each") + " as the path " +
                 Quoted(kDefaultPath) + " and at each " + PassName(*section.sequence) + " " +
                 (section.sequence == &kSwap2Sequence ? "exchanges" : "rotates") + " " +
                 Listed(Variants(*example)) + " in the simulator's folder" + (one ? "" : ", once for each") + ". ";
    } else {
      std::vector<std::string> bare;
      for (const NameReport& name : example->names) {
        if (!name.name.empty()) bare.push_back(Quoted(name.name));
      }
      message += std::string("Set to nothing, so every rename to or from the empty name fails, and the module ") +
                 "acts on the bare names " + Listed(bare) + " in the simulator's folder. ";
    }
    if (existing.empty()) {
      message += "None of those files exists, so nothing happens.";
    } else {
      message += Listed(existing) + (existing.size() == 1 ? " exists" : " exist") + " and will be renamed. " +
                 (state == KeyState::kMissing ? "Set the keys, or move those files away."
                                              : "Give the keys a path, or delete their lines.");
    }
    Add(existing.empty() ? Level::kNote : Level::kWarning, state == KeyState::kMissing ? "key-missing" : "key-empty",
        places, 0, message);
  }

  void SamePathTwice(const SectionReport& section) {
    const auto& positions = section.positions;
    for (size_t i = 0; i < positions.size(); ++i) {
      if (positions[i].keyState != KeyState::kSet || !positions[i].actedOn) continue;
      std::vector<Place> places;
      bool seenBefore = false;
      for (size_t j = 0; j < positions.size(); ++j) {
        if (positions[j].keyState != KeyState::kSet || !SameName(positions[i].path, positions[j].path)) continue;
        seenBefore = seenBefore || j < i;
        places.push_back({section.sequence, positions[j].position});
      }
      if (seenBefore || places.size() < 2) continue;
      const std::string times = places.size() == 2 ? "twice" : std::to_string(places.size()) + " times";
      Add(Level::kWarning, "duplicate-path", places, 0,
          "These keys name the same path " + Quoted(positions[i].path) + ", so each " +
              PassName(*section.sequence) + " acts on it " + times +
              (EndsAsItBegan(*section.sequence, positions[i], places.size()) ? ", which leaves it as it was" : "") +
              ". Keep one of them.");
    }
  }

  void PathInBothSections() {
    const SectionReport& two = report_.sections[0];
    const SectionReport& three = report_.sections[1];
    for (const PositionReport& a : two.positions) {
      if (a.keyState != KeyState::kSet || !a.actedOn) continue;
      for (const PositionReport& b : three.positions) {
        if (b.keyState != KeyState::kSet || !SameName(a.path, b.path)) continue;
        Add(Level::kWarning, "in-both-sections", {{two.sequence, a.position}, {three.sequence, b.position}}, 0,
            "Both sections name " + Quoted(a.path) + ": the start exchanges it with " + Quoted(a.names[1].name) +
                ", the stop rotates it through " + Quoted(b.names[1].name) + " and " + Quoted(b.names[2].name) +
                ", and the two passes share its holding name " + Quoted(a.names.back().name) +
                ". List it in one section only.");
        break;
      }
    }
  }

  // Advice for a path under a key the module never reads: which of its keys are free.
  std::string FreeKeys(const RenameSequence& sequence) const {
    std::vector<std::string> free;
    for (const SectionReport& section : report_.sections) {
      if (section.sequence != &sequence) continue;
      for (const PositionReport& position : section.positions) {
        if (position.keyState == KeyState::kMissing) free.push_back(PositionKey(position.position));
      }
    }
    if (free.empty()) return "All five are taken: make room for the path, or leave it out.";
    return "Give the path a free one: " + Listed(free) + ".";
  }

  // What the module never reads: other sections, a section's second appearance, keys other than its
  // five (or a key's second appearance), keys before any section, and lines that are no key at all.
  void CheckLines(const std::vector<ConfigLine>& lines) {
    const RenameSequence* section = nullptr;  // the section being read, if any
    bool inAnySection = false;
    std::vector<std::pair<const RenameSequence*, unsigned>> sectionsSeen;          // and their lines
    std::vector<std::pair<std::string, unsigned>> keysSeen;                        // of `section`
    for (const ConfigLine& line : lines) {
      if (line.kind == ConfigLine::kSection) {
        inAnySection = true;
        section = nullptr;
        keysSeen.clear();
        const RenameSequence* read = nullptr;
        for (const RenameSequence* sequence : {&kSwap2Sequence, &kSwap3Sequence}) {
          if (SameConfigName(line.name, sequence->section)) read = sequence;
        }
        if (read == nullptr) {
          Add(Level::kWarning, "unread-section", {}, line.number,
              "The module never reads section [" + line.name + "]; it reads only [PathSwap2] and [PathSwap3].");
          continue;
        }
        unsigned first = 0;
        for (const auto& [seen, seenAt] : sectionsSeen) first = seen == read ? seenAt : first;
        if (first != 0) {
          Add(Level::kWarning, "unread-section", {}, line.number,
              "[" + std::string(read->section) + "] appears a second time; only the first one (line " +
                  std::to_string(first) + ") is read, so the keys below this line are never read. Move them into "
                  "the first.");
          continue;
        }
        sectionsSeen.emplace_back(read, line.number);
        section = read;
      } else if (line.kind == ConfigLine::kKey && !inAnySection) {
        Add(Level::kWarning, "unread-key", {}, line.number,
            line.name + " stands before any section, so the module never reads it. Put it under [PathSwap2] "
                             "or [PathSwap3].");
      } else if (line.kind == ConfigLine::kKey && section != nullptr) {
        bool known = false;
        for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
          known = known || SameConfigName(line.name, PositionKey(position));
        }
        unsigned first = 0;
        for (const auto& [seen, seenAt] : keysSeen) first = SameConfigName(seen, line.name) ? seenAt : first;
        if (!known) {
          Add(Level::kWarning, "unread-key", {}, line.number,
              "The module never reads " + line.name + " of [" + section->section +
                  "]: it reads only DynamicScenery1 to DynamicScenery5. " + FreeKeys(*section));
        } else if (first != 0) {
          Add(Level::kWarning, "unread-key", {}, line.number,
              line.name + " appears a second time in [" + section->section + "]; only the first one (line " +
                  std::to_string(first) + ") is read.");
        } else {
          keysSeen.emplace_back(line.name, line.number);
        }
      } else if (line.kind == ConfigLine::kUnreadable) {
        Add(Level::kWarning, "unreadable-line", {}, line.number,
            Quoted(line.text) + " is neither a [section] nor a key=value line, so the module never reads it.");
      }
    }
  }

  CheckReport report_;
};

}  // namespace

unsigned CheckReport::Count(Level level) const {
  unsigned count = 0;
  for (const Finding& finding : findings) count += finding.level == level;
  return count;
}

CheckReport CheckConfiguration() { return Checker().Run(); }

const char* VerdictWords(const char* verdict) {
  for (const VerdictText& text : kVerdicts) {
    if (std::strcmp(text.code, verdict) == 0) return text.words;
  }
  return verdict;
}
