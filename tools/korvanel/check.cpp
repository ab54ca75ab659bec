#include "check.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "advice.h"
#include "edit.h"
#include "groups.h"
#include "name_model.h"
#include "name_problem.h"
#include "pass_report.h"
#include "pass_words.h"
#include "platform_api.h"
#include "profile_lines.h"
#include "variant_list.h"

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
    {"one-file", "one file"},
    {"incomplete", "incomplete"},
};
static_assert(std::size(kVerdictTexts) == static_cast<size_t>(Verdict::kCount), "a verdict without its text");

// In the order of FindingCode.
const CodeText kFindingTexts[] = {
    {"config-missing", "the configuration file is missing, or is no file the module can read"},
    {"key-missing", "keys not set, which read as the path \"1\""},
    {"key-empty", "keys set to nothing, which act on the bare suffix names"},
    {"too-long", "a path the module passes over, 199 bytes or longer"},
    {"interrupted", "a holding name left by a pass that was cut off"},
    {"stuck", "a holding name beside every variant name: nothing moves"},
    {"no-files", "no name of a group exists"},
    {"one-file", "only one name of a group exists"},
    {"incomplete", "a three-way group lacks a variant"},
    {"duplicate-path", "the same path under two keys of a section"},
    {"in-both-sections", "the same path in both sections"},
    {"unread-section", "a section the module never reads"},
    {"unread-key", "a key the module never reads"},
    {"unreadable-line", "a line that is neither a section nor a key"},
    {"overlap", "one group's name is a name of another group"},
    {"nested", "a name inside a folder that another group renames"},
    {"name-changed", "a path that Windows reads otherwise: dots or blanks at the end of a name"},
    {"not-writable", "a folder in which this user may not rename"},
    {"read-otherwise", "a value that the system's reader gives otherwise than its line holds it"},
    {"nothing-listed", "no file is listed yet"},
    {"edit-leftover", "a temporary file left by an edit of the configuration that was cut off"},
};
static_assert(std::size(kFindingTexts) == static_cast<size_t>(FindingCode::kCount), "a finding without its text");

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// "one", "two", "three" ... for small counts.
std::string CountWord(unsigned count) {
  static const char* const kWords[] = {"no", "one", "two", "three", "four", "five"};
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

// "a, b, c".
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

class Checker {
 public:
  CheckReport Run() {
    report_.folder = CurrentFolder();
    ScanConfiguration();
    for (const Pass* pass : kPasses) ReadSection(*pass);
    if (!report_.configFound) ConfigMissing();
    for (SectionReport& section : report_.sections) {
      for (PositionReport& position : section.positions) CheckPosition(section, position);
      if (report_.configFound) {
        if (!NothingListed()) UnsetKeys(section, KeyState::kMissing);
        UnsetKeys(section, KeyState::kEmpty);
      }
      SamePathTwice(section);
    }
    PathInBothSections();
    GroupsThatMeet();
    if (report_.configFound && NothingListed()) {
      std::string sections;
      for (const Pass* pass : kPasses) {
        sections += std::string(sections.empty() ? "" : " or ") + "[" + pass->section + "] (switched at each " +
                    WordsOf(*pass).word + ")";
      }
      Add(Level::kNote, FindingCode::kNothingListed, {}, 0,
          "No file is listed yet, so the module switches nothing. To add one, " + std::string(Advice().addFile) +
              ", or write DynamicScenery1=PATH under " + sections + " in " + kConfigFileName + "; then check again.");
    }
    EditLeftover();
    FlushLineFindings();
    for (const Finding& finding : report_.findings) {
      if (finding.level != Level::kWarning) continue;
      for (const Place& place : finding.places) {
        if (PositionReport* position = Find(place)) position->needsAttention = true;
      }
    }
    return report_;
  }

 private:
  void ReadSection(const Pass& pass) {
    // What the next run of the pass does is told from its plan, the very one `plan` shows.
    SectionReport section{&pass, {}, PlanPass(pass, paths_)};
    for (const PositionNames& read : ReadPositions(pass, paths_)) {
      // What the file holds for the key comes from its lines, under the reader's own rules; what the
      // module uses comes from the profile reader, as the module reads it.
      const ProfileLine* line = TakenLine(pass, read.position);
      const KeyState state = line == nullptr || !line->hasEquals ? KeyState::kMissing
                             : line->value.empty()               ? KeyState::kEmpty
                                                                 : KeyState::kSet;
      PositionReport position{read.position, state, read.names.names[kActive],
                              state == KeyState::kMissing ? std::strlen(read.names.names[kActive]) : line->value.size(),
                              read.actedOn, {}, Verdict::kOk, false};
      if (line != nullptr && line->hasEquals) ReadOtherwise(pass, *line, position);
      if (read.actedOn) {
        for (Role role : RolesOf(pass)) {
          position.names.push_back({role, read.names.names[role], LookUpName(read.names.names[role])});
        }
      }
      section.positions.push_back(position);
    }
    report_.sections.push_back(section);
  }

  // The line that the reader takes for the key of `position` in the section of `pass`: with "="
  // or without; null when it takes none.
  const ProfileLine* TakenLine(const Pass& pass, unsigned position) const {
    for (const Search& search : searches_) {
      if (search.pass == &pass && search.position == position) return search.search.line() == 0 ? nullptr : &search.line;
    }
    return nullptr;
  }

  // Reads the configuration file once, line by line as the reader takes its lines: the line the
  // reader takes for each position, and what the other lines are. A file of any size costs only
  // its longest line.
  void ScanConfiguration() {
    for (const Pass* pass : kPasses) {
      for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
        searches_.push_back({pass, position, ProfileSearch(pass->section, PositionKey(position)), false, {}});
      }
    }
    ProfileLineReader reader([this](const ProfileLine& line) {
      for (Search& search : searches_) {
        if (search.done || search.search.Take(line)) continue;
        search.done = true;
        if (search.search.line() != 0) search.line = line;
      }
      CheckLine(line);
      return true;
    });
    report_.configState = ReadFileInChunks(
        kConfigFileName, [&](const char* bytes, size_t size) { return reader.Feed(bytes, size); },
        report_.configProblem);
    reader.Finish();
    report_.configFound = report_.configState == FileState::kRead;
    if (!report_.configFound) lineFindings_.clear();
  }

  // A value that the system's profile reader gives otherwise than its line holds it (Wine's
  // reader, for one, cuts a quoted value of 199 bytes to 198): the module acts on what the reader
  // gives, a path the line does not name.
  void ReadOtherwise(const Pass& pass, const ProfileLine& line, const PositionReport& position) {
    const std::string held = line.value.substr(0, kPathBufferSize - 1);
    if (held == position.path) return;
    Add(Level::kWarning, FindingCode::kReadOtherwise, {{&pass, position.position}}, line.number,
        "Line " + std::to_string(line.number) + " holds a value of " + std::to_string(line.value.size()) +
            " bytes, but this system's profile reader gives the module " + Quoted(position.path) + " (" +
            std::to_string(position.path.size()) + " bytes), and the module acts on that, a path the line does not "
            "name. " + (line.value.size() > kLongestPath ? "Shorten the path to 198 bytes or less."
                                                          : "Write the path without quotes around it."));
  }

  PositionReport* Find(const Place& place) {
    for (SectionReport& section : report_.sections) {
      if (section.pass != place.pass) continue;
      for (PositionReport& position : section.positions) {
        if (position.position == place.position) return &position;
      }
    }
    return nullptr;
  }

  void Add(Level level, FindingCode code, std::vector<Place> places, unsigned line, const std::string& message) {
    report_.findings.push_back({level, code, std::move(places), line, message});
  }

  // The names of a position that exist on disk, quoted for a message; the holding name among them
  // unless `holding` is false.
  static std::vector<std::string> Existing(const PositionReport& position, bool holding = true) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) {
      if (name.facts.exists && (holding || name.role != kHolding)) names.push_back(Quoted(name.name));
    }
    return names;
  }
  // Its variant names (the holding name aside) that do not exist.
  static std::vector<std::string> Missing(const PositionReport& position) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) {
      if (!name.facts.exists && name.role != kHolding) names.push_back(Quoted(name.name));
    }
    return names;
  }
  // All its variant names, the holding name aside.
  static std::vector<std::string> Variants(const PositionReport& position) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) {
      if (name.role != kHolding && !name.name.empty()) names.push_back(Quoted(name.name));
    }
    return names;
  }

  // What the planned pass does with the files under `names`: "puts the file now under "a" under
  // "a2" and ...", or "leaves every file where it is".
  static std::string Moves(const PassReport& plan, const std::vector<std::string>& names) {
    const auto among = [&](const std::string& name) {
      for (const std::string& listed : names) {
        if (SameName(listed, name)) return true;
      }
      return false;
    };
    std::vector<std::string> moves;
    for (const auto& [identity, entry] : plan.after.entries()) {
      if (SameName(entry.name, entry.label) || !(among(entry.name) || among(entry.label))) continue;
      moves.push_back("the file now under " + Quoted(entry.label) + " under " + Quoted(entry.name));
    }
    return moves.empty() ? "leaves every file where it is" : "puts " + Listed(moves);
  }

  // The names of a position, as they stand in the configuration.
  static std::vector<std::string> NamesOf(const PositionReport& position) {
    std::vector<std::string> names;
    for (const NameReport& name : position.names) names.push_back(name.name);
    return names;
  }

  // Whether a pass that acts on a full group `times` in one run leaves it as it began.
  static bool EndsAsItBegan(const Pass& pass, const PositionReport& position, size_t times) {
    NameModel model;
    for (const NameReport& name : position.names) {
      if (name.role != kHolding) model.Set(name.name, name.name);
    }
    const NameModel before = model;
    for (size_t i = 0; i < times; ++i) ModelSteps(pass, position.path, model);
    return model == before;
  }

  // How often a lone file of a group stands under the active name: once in so many runs as the
  // group has variant names.
  static std::string EveryNthRun(const Pass& pass) {
    static const char* const kOrdinals[] = {"", "", "other", "third", "fourth"};
    return std::string("every ") + kOrdinals[pass.variantCount] + " run";
  }

  static const NameReport& Holding(const PositionReport& position) {
    for (const NameReport& name : position.names) {
      if (name.role == kHolding) return name;
    }
    return position.names.back();
  }

  // An edit writes the new configuration under a temporary name first; one cut off before it put
  // that file in place leaves it there, while the configuration itself stays whole.
  void EditLeftover() {
    if (!LookUpName(kEditTemporaryName).exists) return;
    Add(Level::kNote, FindingCode::kEditLeftover, {}, 0,
        Quoted(kEditTemporaryName) + " was left by an edit (" + Advice().edits + ") that was cut off. The "
        "module never reads it: it reads " + Quoted(kConfigFileName) + ", which holds the configuration from "
        "before or after that edit, whole. The next edit removes it; or delete it.");
  }

  void ConfigMissing() {
    std::vector<std::string> existing;
    std::vector<std::string> passes;
    std::vector<std::string> moves;
    for (const SectionReport& section : report_.sections) {
      const PositionReport& first = section.positions.front();
      passes.push_back(std::string("at each ") + WordsOf(*section.pass).word + " it " + WordsOf(*section.pass).verb + " " +
                       Listed(Variants(first)) + " five times");
      for (const std::string& name : Existing(first)) {
        if (std::find(existing.begin(), existing.end(), name) == existing.end()) existing.push_back(name);
      }
      const std::string move = Moves(section.plan, NamesOf(first));
      moves.push_back(std::string("The next ") + WordsOf(*section.pass).word + " " + move + ".");
    }
    const std::string config = std::string(kConfigFileName);
    std::string message;
    std::string advice;
    switch (report_.configState) {
      case FileState::kFolder:
        message = config + " in the simulator's folder is a folder, not a file";
        advice = "Move that folder away and put the configuration file in its place.";
        break;
      case FileState::kUnreadable:
        message = config + " in the simulator's folder cannot be read (" + report_.configProblem + ")";
        advice = "Let the user who runs the simulator read it, or close the program that holds it open.";
        break;
      default:
        message = config + " is not in the simulator's folder";
        advice = std::string("Put Korvanel.ini into the modules folder, or ") + Advice().otherFolder + ".";
        break;
    }
    message += ". Without it the module reads every position as the path " + Quoted(kDefaultPath) + ": " +
               Listed(passes) + ", all in the simulator's folder. ";
    if (existing.empty()) {
      message += "None of those files exists, so nothing changes. ";
    } else {
      message += Listed(existing) + (existing.size() == 1 ? " exists." : " exist.");
      for (const std::string& move : moves) message += " " + move;
      message += " ";
    }
    Add(Level::kWarning, FindingCode::kConfigMissing, {}, 0, message + advice);
  }

  void CheckPosition(const SectionReport& section, PositionReport& position) {
    const Pass& pass = *section.pass;
    const Place place{&pass, position.position};
    if (position.keyState != KeyState::kSet) {
      position.verdict = position.keyState == KeyState::kMissing ? Verdict::kNotSet : Verdict::kEmpty;
      return;
    }
    if (!position.actedOn) {
      position.verdict = Verdict::kTooLong;
      const std::string length = std::to_string(position.length);
      Add(Level::kWarning, FindingCode::kTooLong, {place}, 0,
          "The path is " + length + " bytes long" +
              (position.length > kLongestPath + 1 ? ", and the module reads only its first 199" : "") +
              ". A path needs room for a suffix in the module's 200-byte buffers, so one of 199 bytes or more is "
              "passed over: no rename is made for it. Shorten it to 198 bytes or less (a path relative to the "
              "simulator's folder is shorter than a full one).");
      return;
    }
    NameChanged(place, position);
    NotWritable(place, position);
    const std::string active = Quoted(position.path);
    const NameReport& holding = Holding(position);
    const size_t variants = position.names.size() - 1;
    const size_t present = Existing(position, false).size();
    if (holding.facts.exists && present == variants) {
      position.verdict = Verdict::kStuck;
      const std::string listed = ListedElsewhere(place, holding.name);
      Add(Level::kWarning, FindingCode::kStuck, {place}, 0,
          Quoted(holding.name) + " stands beside every variant name, so no rename can be made for this group: "
              "nothing moves at any " + WordsOf(pass).word + " until " + Quoted(holding.name) + " is cleared. " +
              (listed.empty() ? "Look at what it holds, then move it out of the way or delete it."
                              : "It is a name of the group of " + listed + " too, so do not delete it: list the "
                                "two groups under names that do not meet."));
    } else if (holding.facts.exists) {
      position.verdict = Verdict::kInterrupted;
      Add(Level::kWarning, FindingCode::kInterrupted, {place}, 0,
          Quoted(holding.name) + " was left by a pass that was cut off (did the simulator stop in the middle of "
              "one?). Nothing is lost: the next " + WordsOf(pass).word + " " + Moves(section.plan, NamesOf(position)) + ".");
    } else if (present == 0) {
      position.verdict = Verdict::kNoFiles;
      // Where the system itself cannot reach the name (under Wine: a drive that leads nowhere, a
      // device), that is why, and no spelling would help.
      const std::string why = NameProblem(position.path);
      Add(Level::kWarning, FindingCode::kNoFiles, {place}, 0,
          "None of " + Listed(Variants(position)) + " exists" +
              (why.empty() ? " in the simulator's folder: is the path spelt right? A relative path starts at the "
                             "simulator's folder."
                           : ": " + Quoted(position.path) + " names no file here, as " + why + "."));
    } else if (present == 1 && variants > 1) {
      position.verdict = Verdict::kOneFile;
      Add(Level::kWarning, FindingCode::kOneFile, {place}, 0,
          "Only " + Listed(Existing(position, false)) + " exists, so a file stands under " + active + " only " +
              EveryNthRun(pass) + ". Add " + Listed(Missing(position)) + " if the group should always show one.");
    } else if (present < variants) {
      position.verdict = Verdict::kIncomplete;
      Add(Level::kWarning, FindingCode::kIncomplete, {place}, 0,
          Listed(Missing(position)) + " is missing, so no file stands under " + active + " one run in " +
              CountWord(pass.variantCount) + ". Add it if the group should always show one.");
    }
  }

  // Whether the file lists nothing at all, as a fresh install's does: no key of any position is
  // there, and no file of the names that the missing keys then give exists.
  bool NothingListed() const {
    for (const SectionReport& section : report_.sections) {
      for (const PositionReport& position : section.positions) {
        if (position.keyState != KeyState::kMissing) return false;
        for (const NameReport& name : position.names) {
          if (name.facts.exists) return false;
        }
      }
    }
    return true;
  }

  // A path whose last part ends in dots or blanks: Windows drops them from a name, but not from the
  // variant names, where a suffix follows them.
  void NameChanged(const Place& place, const PositionReport& position) {
    const std::string& path = position.path;
    size_t end = path.size();
    while (end > 0 && (path[end - 1] == '.' || path[end - 1] == ' ')) --end;
    const size_t part = path.find_last_of("\\/", end == 0 ? 0 : end - 1);
    const size_t start = part == std::string::npos ? 0 : part + 1;
    const std::string last = path.substr(start);
    if (end == path.size() || end <= start || last == "." || last == "..") return;
    const std::string kept = path.substr(0, end);
    const std::string dropped = path.substr(end);
    std::vector<std::string> variants;
    for (const NameReport& name : position.names) {
      if (name.role != kActive) variants.push_back(Quoted(name.name));
    }
    Add(Level::kWarning, FindingCode::kNameChanged, {place}, 0,
        "The path ends in " + Quoted(dropped) + ", which Windows drops from the end of a name: the module renames " +
            Quoted(kept) + " and the variants " + Listed(variants) + ", with " + Quoted(dropped) +
            " before each suffix, not " + Quoted(kept + "2") + ". Remove the " +
            (dropped.find(' ') == std::string::npos   ? "dots"
             : dropped.find('.') == std::string::npos ? "blanks"
                                                      : "dots and blanks") +
            " at the end of the path.");
  }

  // A folder in which this user may not rename: every rename of the group there fails.
  void NotWritable(const Place& place, const PositionReport& position) {
    bool anyExists = false;
    for (const NameReport& name : position.names) anyExists = anyExists || name.facts.exists;
    std::string problem;
    if (!anyExists || MayRenameIn(position.path, problem)) return;
    Add(Level::kWarning, FindingCode::kNotWritable, {place}, 0,
        "This user may not rename in the folder of " + Quoted(position.path) + " (" + problem +
            "), so every rename of the group there fails. Run the simulator as a user who may change that "
            "folder, or give the simulator's user that right.");
  }

  // Keys not set, or set to nothing, of one section: one finding for them all, a warning only where
  // files of the names they give exist.
  void UnsetKeys(SectionReport& section, KeyState state) {
    std::vector<Place> places;
    const PositionReport* example = nullptr;
    for (const PositionReport& position : section.positions) {
      if (position.keyState != state) continue;
      places.push_back({section.pass, position.position});
      example = &position;
    }
    if (example == nullptr) return;
    const std::vector<std::string> existing = Existing(*example);
    const bool one = places.size() == 1;
    std::string message;
    if (state == KeyState::kMissing) {
      message += std::string("Not set, so the module reads ") + (one ? "it" : "each") + " as the path " +
                 Quoted(kDefaultPath) + " and at each " + WordsOf(*section.pass).word + " " + WordsOf(*section.pass).verb + " " +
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
      message += Listed(existing) + (existing.size() == 1 ? " exists" : " exist") + ": the next " +
                 WordsOf(*section.pass).word + " " + Moves(section.plan, NamesOf(*example)) + ". " +
                 (state == KeyState::kMissing ? "Set the keys, or move those files away."
                                              : "Give the keys a path, or delete their lines.");
    }
    Add(existing.empty() ? Level::kNote : Level::kWarning,
        state == KeyState::kMissing ? FindingCode::kKeyMissing : FindingCode::kKeyEmpty,
        places, 0, message);
  }

  // Every position that acts on a group, with the names of its group.
  struct Acting {
    Place place;
    const PositionReport* position;
  };
  std::vector<Acting> ActingPositions() const {
    std::vector<Acting> acting;
    for (const SectionReport& section : report_.sections) {
      for (const PositionReport& position : section.positions) {
        if (position.keyState == KeyState::kSet && position.actedOn) acting.push_back({{section.pass, position.position}, &position});
      }
    }
    return acting;
  }

  static std::string WhereIs(const Place& place) {
    return std::string("[") + place.pass->section + "] " + PositionKey(place.position);
  }

  // Groups that meet: a name of one is a name of another (a file listed beside its own variant, say),
  // or lies inside a folder that another renames. Groups of one path are told apart above.
  void GroupsThatMeet() {
    const std::vector<Acting> acting = ActingPositions();
    for (size_t one = 0; one < acting.size(); ++one) {
      for (size_t other = 0; other < acting.size(); ++other) {
        if (one != other && !SameName(acting[one].position->path, acting[other].position->path)) {
          Meet(acting[one], acting[other], one < other);
        }
      }
    }
  }

  // One finding, the first that applies, for the groups of `a` and `b`: a name of both (told once
  // for the pair, when `first`), or a name of `b` inside a folder that `a` renames.
  void Meet(const Acting& a, const Acting& b, bool first) {
    for (const NameReport& outer : a.position->names) {
      for (const NameReport& inner : b.position->names) {
        if (first && SameName(outer.name, inner.name)) {
          Add(Level::kWarning, FindingCode::kOverlap, {a.place, b.place}, 0,
              Quoted(outer.name) + " is the " + RoleName(outer.role) + " name of " + Quoted(a.position->path) + " (" +
                  WhereIs(a.place) + ") and the " + RoleName(inner.role) + " name of " + Quoted(b.position->path) +
                  " (" + WhereIs(b.place) + "), so both groups rename the same file and neither switches as it "
                  "should. List only a group's active file: its variants are found by their names.");
          return;
        }
        if (IsInside(NameIdentity(inner.name), NameIdentity(outer.name))) {
          Add(Level::kWarning, FindingCode::kNested, {a.place, b.place}, 0,
              Quoted(inner.name) + " lies inside " + Quoted(outer.name) + ", which " + WhereIs(a.place) +
                  " renames: what stands under " + Quoted(b.position->path) + " then comes from inside whichever "
                  "folder stands under " + Quoted(outer.name) + " at that moment (" + Advice().showPlan + "). List "
                  "the folder or the files inside it, not both.");
          return;
        }
      }
    }
  }

  // Whether a group's name is also a name of another group: then it is no stray file to delete.
  std::string ListedElsewhere(const Place& self, const std::string& name) const {
    for (const Acting& other : ActingPositions()) {
      if (other.place.pass == self.pass && other.place.position == self.position) continue;
      for (const NameReport& theirs : other.position->names) {
        if (SameName(theirs.name, name)) return WhereIs(other.place);
      }
    }
    return "";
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
        places.push_back({section.pass, positions[j].position});
      }
      if (seenBefore || places.size() < 2) continue;
      const std::string times = places.size() == 2 ? "twice" : std::to_string(places.size()) + " times";
      Add(Level::kWarning, FindingCode::kDuplicatePath, places, 0,
          "These keys name the same path " + Quoted(positions[i].path) + ", so each " +
              WordsOf(*section.pass).word + " acts on it " + times +
              (EndsAsItBegan(*section.pass, positions[i], places.size()) ? ", which leaves it as it was" : "") +
              ". Keep one of them.");
    }
  }

  // A path in more than one section: each pass acts on it on its own terms, and they share its
  // holding name.
  void PathInBothSections() {
    for (size_t one = 0; one < report_.sections.size(); ++one) {
      for (const PositionReport& a : report_.sections[one].positions) {
        if (a.keyState != KeyState::kSet || !a.actedOn) continue;
        std::vector<Place> places{{report_.sections[one].pass, a.position}};
        std::vector<std::string> acts{std::string("the ") + WordsOf(*report_.sections[one].pass).word + " " +
                                      WordsOf(*report_.sections[one].pass).verb + " " + Listed(Variants(a))};
        for (size_t other = one + 1; other < report_.sections.size(); ++other) {
          for (const PositionReport& b : report_.sections[other].positions) {
            if (b.keyState != KeyState::kSet || !SameName(a.path, b.path)) continue;
            places.push_back({report_.sections[other].pass, b.position});
            acts.push_back(std::string("the ") + WordsOf(*report_.sections[other].pass).word + " " +
                           WordsOf(*report_.sections[other].pass).verb + " " + Listed(Variants(b)));
            break;
          }
        }
        if (places.size() < 2) continue;
        std::string both;
        for (const std::string& act : acts) both += (both.empty() ? "" : ", ") + act;
        Add(Level::kWarning, FindingCode::kInBothSections, places, 0,
            "Both sections name " + Quoted(a.path) + ": " + both + ", and the two passes share its holding "
                "name " + Quoted(Holding(a).name) + ". List it in one section only.");
      }
    }
  }

  // Advice for a path under a key the module never reads: which of its keys are free.
  std::string FreeKeys(const Pass& pass) const {
    std::vector<std::string> free;
    for (const SectionReport& section : report_.sections) {
      if (section.pass != &pass) continue;
      for (const PositionReport& position : section.positions) {
        if (position.keyState == KeyState::kMissing) free.push_back(PositionKey(position.position));
      }
    }
    if (free.empty()) return "All five are taken: make room for the path, or leave it out.";
    return "Give the path a free one: " + Listed(free) + ".";
  }

  // What the module never reads: other sections, a section's second appearance, keys other than its
  // five (or a key's second appearance), keys before any section, and lines that are no key at all.
  // A finding about a line: kept whole for the first few of its kind, counted for the rest.
  void AddLine(FindingCode code, unsigned line, const std::string& message, const Pass* freeKeysOf = nullptr) {
    LineFindings& kind = lineFindings_[code];
    ++kind.count;
    if (kind.lines.size() < kShownLines) kind.lines.push_back(line);
    if (kind.first.size() <= kWholeLines) kind.first.push_back({{Level::kWarning, code, {}, line, message}, freeKeysOf});
  }

  // The line findings, in the order of their lines; findings of one kind about many lines (a file
  // of junk, say) become one: how many, the first few line numbers, and the first of them in full.
  void FlushLineFindings() {
    std::vector<Finding> findings;
    for (auto& [code, kind] : lineFindings_) {
      for (LineFinding& line : kind.first) {
        if (line.freeKeysOf != nullptr) line.finding.message += " " + FreeKeys(*line.freeKeysOf);
      }
      if (kind.count <= kWholeLines) {
        for (const LineFinding& line : kind.first) findings.push_back(line.finding);
        continue;
      }
      std::vector<std::string> numbers;
      for (unsigned number : kind.lines) numbers.push_back(std::to_string(number));
      const size_t more = kind.count - numbers.size();
      Finding first = kind.first.front().finding;
      first.message = std::to_string(kind.count) + " lines are of this kind: " + TextOf(code).words + " (lines " +
                      (more > 0 ? Joined(numbers) + " and " + std::to_string(more) + " more" : Listed(numbers)) +
                      "). The first, line " + std::to_string(first.line) + ": " + first.message;
      findings.push_back(first);
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    report_.findings.insert(report_.findings.end(), findings.begin(), findings.end());
  }

  // What the module never reads: other sections, a section's second appearance, keys other than its
  // five (or a key's second appearance), keys before any section, and lines that are no key at all.
  void CheckLine(const ProfileLine& line) {
    std::vector<std::string> sectionNames;
    for (const Pass* pass : kPasses) sectionNames.push_back(std::string("[") + pass->section + "]");
    if (line.kind == ProfileLine::kSection) {
      inAnySection_ = true;
      lineSection_ = nullptr;
      keysSeen_.clear();
      const Pass* read = nullptr;
      for (const Pass* pass : kPasses) {
        if (SameProfileName(line.name, pass->section)) read = pass;
      }
      if (read == nullptr) {
        AddLine(FindingCode::kUnreadSection, line.number,
                "The module never reads section [" + line.name + "]; it reads only " + Listed(sectionNames) + ".");
        return;
      }
      unsigned first = 0;
      for (const auto& [seen, seenAt] : sectionsSeen_) first = seen == read ? seenAt : first;
      if (first != 0) {
        AddLine(FindingCode::kUnreadSection, line.number,
                "[" + std::string(read->section) + "] appears a second time; only the first one (line " +
                    std::to_string(first) + ") is read, so the keys below this line are never read. Move them "
                    "into the first.");
        return;
      }
      sectionsSeen_.emplace_back(read, line.number);
      lineSection_ = read;
      return;
    }
    if (line.kind != ProfileLine::kKey) return;
    const Pass* section = lineSection_;
    if (!line.hasEquals && section == nullptr) {
      NoKeyValue(line);
    } else if (!inAnySection_) {
      std::string under;
      for (size_t i = 0; i < sectionNames.size(); ++i) under += (i == 0 ? "" : " or ") + sectionNames[i];
      AddLine(FindingCode::kUnreadKey, line.number,
              line.name + " stands before any section, so the module never reads it. Put it under " + under + ".");
    } else if (section != nullptr) {
      bool known = false;
      for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
        known = known || SameProfileName(line.name, PositionKey(position));
      }
      unsigned first = 0;
      for (const auto& [seen, seenAt] : keysSeen_) first = SameProfileName(seen, line.name) ? seenAt : first;
      if (!known && !line.hasEquals) {
        NoKeyValue(line);
      } else if (!known) {
        AddLine(FindingCode::kUnreadKey, line.number,
                "The module never reads " + line.name + " of [" + section->section +
                    "]: it reads only DynamicScenery1 to DynamicScenery5.",
                section);
      } else if (first != 0) {
        AddLine(FindingCode::kUnreadKey, line.number,
                line.name + " appears a second time in [" + section->section + "]; only the first one (line " +
                    std::to_string(first) + ") is read.");
      } else {
        keysSeen_.emplace_back(line.name, line.number);
        if (!line.hasEquals) {
          AddLine(FindingCode::kUnreadableLine, line.number,
                  Quoted(line.text) + " has no \"=\": the reader takes it for the key " + line.name +
                      " without a value, so the module reads the position as the path " + Quoted(kDefaultPath) +
                      ". Write " + line.name + "=PATH, or delete the line.");
        }
      }
    }
  }

  void NoKeyValue(const ProfileLine& line) {
    AddLine(FindingCode::kUnreadableLine, line.number,
        Quoted(line.text) + " is neither a [section] nor a key=value line, so the module never reads it.");
  }

  CheckReport report_;
  const PathsRead paths_;

  // The reader's search for each position, and the line it took.
  struct Search {
    const Pass* pass;
    unsigned position;
    ProfileSearch search;
    bool done;
    ProfileLine line;
  };
  std::vector<Search> searches_;

  // Where the line checks stand: the pass whose section is being read, if any, whether any section
  // began, the sections seen with their lines, and the keys seen in the section being read.
  const Pass* lineSection_ = nullptr;
  bool inAnySection_ = false;
  std::vector<std::pair<const Pass*, unsigned>> sectionsSeen_;
  std::vector<std::pair<std::string, unsigned>> keysSeen_;

  static constexpr size_t kWholeLines = 3;  // findings of a kind told one by one, at most
  static constexpr size_t kShownLines = 5;  // line numbers shown for a kind told as one
  struct LineFinding {
    Finding finding;
    const Pass* freeKeysOf;  // the section whose free keys the message ends with, if any
  };
  struct LineFindings {
    size_t count = 0;
    std::vector<unsigned> lines;
    std::vector<LineFinding> first;
  };
  std::map<FindingCode, LineFindings> lineFindings_;
};

}  // namespace

unsigned CheckReport::Count(Level level) const {
  unsigned count = 0;
  for (const Finding& finding : findings) count += finding.level == level;
  return count;
}

CheckReport CheckConfiguration() { return Checker().Run(); }

const CodeText& TextOf(Verdict verdict) { return kVerdictTexts[static_cast<size_t>(verdict)]; }
const CodeText& TextOf(FindingCode code) { return kFindingTexts[static_cast<size_t>(code)]; }
