/*
 * Reads the labels file into entries, finds each entry's file among the names of the
 * configuration's groups, and rewrites the file when a label is given or taken off. For a lookup,
 * ReadLabels parses the text, LookAtGroups looks at the disk, and PlaceLabels joins the two by
 * file identity into a Labels, which FilesOfLabel and LabelsInDoubt then search. SetLabel does no
 * such placing: it reads the file itself within an EditTurn, filters the entries and hands the new
 * text to ReplaceFileSafely. Both ways share ParseLabels and SameFile, so whatever LabelsText
 * writes must be readable by ParseLine.
 */
#include "lib/companion/labels/labels.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/edit/edit_turn.h"
#include "lib/companion/edit/safe_replace.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_model.h"

namespace {

// The longest label taken: enough for a name a person gives ("Harbour: winter, snow on the
// quays"), short enough for a table's column.
constexpr std::size_t kLongestLabel = 80;

// Each line must begin with ";": ParseLabels would report any other as a bad line, and SetLabel
// refuses to rewrite a file that has one.
const char kLabelsHeader[] =
    "; Korvanel.labels: the labels that korvanel label gives files of the groups listed in Korvanel.ini.\n"
    "; The module never reads this file; it renames the files, and each label follows its file by the\n"
    "; file's identity on its disk (file=SYSTEM:VOLUME:INDEX), with its size in bytes and its last-write\n"
    "; time (seconds since 1970, UTC) as a cross-check; name= is the name the file stood under when it\n"
    "; was labelled. Change labels with `korvanel label`, not by hand.\n";

std::string LabelsFileName() { return BesideConfiguration(kLabelsFile); }

// Whether `text` is a decimal number of 64 bits and nothing else, written to `number`.
bool NumberIn(const std::string& text, std::uint64_t& number) {
  // The largest 64-bit number, 18446744073709551615, has 20 digits, so a longer text is refused
  // even where it only has leading zeros.
  if (text.empty() || text.size() > 20) return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, which would otherwise wrap unseen. After
    // 1844674407370955161 a digit 5 still fits, as (max - 5) / 10 is that same number; a digit 6
    // gives a limit one lower and is refused.
    if (number > (~std::uint64_t{0} - digit) / 10) return false;
    number = number * 10 + digit;
  }
  return true;
}

// The value of the field `key` of `fields`, where it is the field at `index`; else false.
bool Field(const std::vector<std::string>& fields, std::size_t index, const std::string& key, std::string& value) {
  // The "=" is compared along with the key, so a field "labels=x" is not taken for "label".
  if (index >= fields.size() || fields[index].compare(0, key.size() + 1, key + "=") != 0) return false;
  value = fields[index].substr(key.size() + 1);
  return true;
}

// One line of the file, or why it cannot be used.
std::string ParseLine(const std::string& line, LabelEntry& entry) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // The name is the fifth field and takes the rest of the line.
  while (fields.size() < 4) {
    // At most four tabs are cut at, so a tab inside the name stays part of it. A line with fewer
    // tabs ends up with fewer than five fields and is refused below.
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) break;
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  std::string identity;
  std::string size;
  std::string modified;
  if (fields.size() != 5 || !Field(fields, 0, "label", entry.label) || !Field(fields, 1, "file", identity) ||
      !Field(fields, 2, "size", size) || !Field(fields, 3, "modified", modified) ||
      !Field(fields, 4, "name", entry.name)) {
    return "it is not label=TEXT, file=SYSTEM:VOLUME:INDEX, size=BYTES, modified=SECONDS and name=NAME, each after "
           "a tab";
  }
  // In "linux:2049:77" the colons stand at 5 and 10, so the volume is the four characters from 6
  // and the index is what follows 10. A third colon would fall into the index, where NumberIn
  // refuses it.
  const std::size_t first = identity.find(':');
  const std::size_t colon = first == std::string::npos ? first : identity.find(':', first + 1);
  if (colon == std::string::npos) return "its file is not SYSTEM:VOLUME:INDEX";
  entry.system = identity.substr(0, first);
  if (entry.system != "windows" && entry.system != "linux") return "its file's system is neither windows nor linux";
  // A time before 1970 is written with a minus sign.
  const bool before1970 = !modified.empty() && modified[0] == '-';
  // The sign is taken off before NumberIn, which knows only digits: "-5" is read as 5 and negated
  // afterwards. The limit of INT64_MAX keeps both the cast and the negation within range.
  std::uint64_t seconds = 0;
  if (!NumberIn(identity.substr(first + 1, colon - first - 1), entry.volume) ||
      !NumberIn(identity.substr(colon + 1), entry.file) || !NumberIn(size, entry.size) ||
      !NumberIn(modified.substr(before1970 ? 1 : 0), seconds) || seconds > static_cast<std::uint64_t>(INT64_MAX)) {
    return "its file, size or modified is not a number as Korvanel writes it";
  }
  entry.modified = before1970 ? -static_cast<std::int64_t>(seconds) : static_cast<std::int64_t>(seconds);
  // The same test as when a label is given, so a line edited by hand cannot bring in a label that
  // SetLabel would have refused.
  const std::string refusal = LabelRefusal(entry.label);
  if (!refusal.empty()) return refusal;
  if (entry.file == 0) return "its file has no identity (file=...:0)";
  return "";
}

// Whether `facts` are of the file of `entry`: its index, and its volume where the entry's numbers are
// this system's own.
bool SameFile(const LabelEntry& entry, const NameFacts& facts) {
  // An index of 0 means that the file has no identity, so two such files must not count as one.
  // Where the entry comes from the other system the index alone decides here, and PlaceLabels
  // still compares size and time afterwards.
  return facts.exists && facts.file != 0 && entry.file == facts.file &&
         (entry.system != kIdentitySystem || entry.volume == facts.volume);
}

// Whether two entries are of one file, as SameFile tells it.
bool SameFile(const LabelEntry& entry, const LabelEntry& other) {
  // No test for an index of 0 is needed: ParseLabels asks this only for lines that ParseLine
  // accepted, and that refuses 0.
  return entry.file == other.file && (entry.system != other.system || entry.volume == other.volume);
}

// The values go in by position, in the order in which LabelEntry declares its fields. Several
// neighbours are of one type, so a changed order there would still compile and mix them up. The
// line is 0 because the entry was not read from the file.
LabelEntry EntryFor(const NameFacts& facts, const std::string& name, const std::string& label) {
  return {facts.volume, facts.file, facts.size, facts.modified, name, label, 0, kIdentitySystem};
}

// Every name of every group that a pass acts on, as the configuration reads now.
std::vector<LookedName> LookAtGroups() {
  std::vector<LookedName> looked;
  const PathsRead paths;
  for (const Pass* pass : kPasses) {
    for (const PositionNames& read : ReadPositions(*pass, paths)) {
      // An empty active name means that the position lists nothing. For the positions that remain
      // every role is recorded, even where no file stands under the name; SameFile passes over
      // those by `exists`.
      if (!read.actedOn || read.names.names[kActive][0] == '\0') continue;
      for (Role role : RolesOf(*pass)) {
        const std::string name = read.names.names[role];
        looked.push_back({{pass, read.position, role, name}, LookUpName(name)});
      }
    }
  }
  return looked;
}

// Where a label was refused: nothing was changed.
LabelResult Refused(const std::string& why) { return {false, false, why, "", ""}; }

// Why the labels file as read cannot be rewritten without losing something; empty where it can.
std::string ReadRefusal(const LabelsRead& read) {
  // A missing file is no reason to refuse, since SetLabel then creates it. An unreadable one must
  // be refused, because its entries would look like none and the rewrite would lose them.
  const std::string file = Quoted(LabelsFileName());
  if (read.state == FileState::kFolder) return file + " is a folder, not a file. Move that folder away, then label again.";
  if (read.state == FileState::kNotAFile) {
    return file + " is " + read.problem + ", not a file, so it is neither read nor written. Move it away, then label "
           "again.";
  }
  if (read.state == FileState::kUnreadable) {
    return file + " cannot be read (" + read.problem + "). Close the program that holds it open, or let this user "
           "read it, then label again.";
  }
  if (!read.bad.empty()) {
    // Only the first bad line is named; once it is mended, the next attempt names the next one.
    const BadLabelLine& bad = read.bad.front();
    return file + " line " + std::to_string(bad.line) + " cannot be used (" + bad.why + "), so no label was "
           "changed: a rewrite would drop it. Mend or delete that line, then label again.";
  }
  return "";
}

}  // namespace

// The pointer leads into `placed`, so it holds only as long as this Labels lives and its `placed`
// is not changed.
const std::string* Labels::LabelOf(const NameFacts& facts) const {
  for (const PlacedLabel& label : placed) {
    if (label.place == LabelPlace::kPlaced && SameFile(label.entry, facts)) return &label.entry.label;
  }
  return nullptr;
}

LabelsRead ParseLabels(const std::string& text) {
  LabelsRead read;
  read.state = FileState::kRead;
  unsigned number = 0;
  // A last line without a line break gets `end` = size, which puts `start` past the end and stops
  // the loop. Blank lines and comments are counted too, so `number` is the line that an editor
  // shows.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Accepts a file saved with Windows line ends; otherwise the carriage return would become part
    // of the name, the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == ';') continue;
    LabelEntry entry;
    entry.line = number;
    std::string why = ParseLine(line, entry);
    // The first line for a file wins and the later one goes to `bad`. Only accepted entries are
    // compared, so a bad line does not block a good one for the same file.
    for (const LabelEntry& earlier : read.entries) {
      if (why.empty() && SameFile(earlier, entry)) {
        why = "line " + std::to_string(earlier.line) + " labels that file already, and a file has one label";
      }
    }
    if (why.empty()) {
      read.entries.push_back(entry);
    } else {
      read.bad.push_back({number, line, why});
    }
  }
  return read;
}

std::string LabelsText(const std::vector<LabelEntry>& entries) {
  std::string text = kLabelsHeader;
  for (const LabelEntry& entry : entries) {
    // The name goes last because ParseLine gives it the rest of the line, so it is the one field
    // that may hold a tab.
    text += "label=" + entry.label + "\tfile=" + entry.system + ":" + std::to_string(entry.volume) + ":" +
            std::to_string(entry.file) +
            "\tsize=" + std::to_string(entry.size) + "\tmodified=" + std::to_string(entry.modified) +
            "\tname=" + entry.name + "\n";
  }
  return text;
}

LabelsRead ReadLabels() {
  std::string text;
  std::string problem;
  const FileState state = ReadWholeFile(LabelsFileName(), text, 0, problem);
  // The text is parsed only when it was read whole. In any other state the entries stay empty, and
  // the state and problem set below tell the caller why.
  LabelsRead read = state == FileState::kRead ? ParseLabels(text) : LabelsRead{};
  read.state = state;
  read.problem = problem;
  return read;
}

std::vector<PlacedLabel> PlaceLabels(const std::vector<LabelEntry>& entries, const std::vector<LookedName>& looked,
                                     const std::function<bool(const std::string&)>& keeps) {
  std::vector<PlacedLabel> placed;
  for (const LabelEntry& entry : entries) {
    // Each label starts as lost, so the branch that finds no file has only to explain; the other
    // branch must set the place itself.
    PlacedLabel label{entry, LabelPlace::kLost, "", {}, ""};
    const auto same = std::find_if(looked.begin(), looked.end(),
                                   [&](const LookedName& name) { return SameFile(entry, name.facts); });
    if (same == looked.end()) {
      // A copy is another file, however like the first: its identity tells them apart.
      const auto alike = std::find_if(looked.begin(), looked.end(), [&](const LookedName& name) {
        // This match by size and time serves only the message, as a hint to the user. The label
        // stays lost, because a copy can have both in common with the first file.
        return name.facts.exists && name.facts.size == entry.size && name.facts.modified == entry.modified;
      });
      label.why = "no file of the groups listed is the file it was given to (under " + Quoted(entry.name) +
                  ") now: it was replaced by a copy, deleted, or its entry was taken out of " + kConfigFileName;
      if (alike != looked.end()) {
        label.why += "; " + Quoted(alike->where.name) + " has its size and time, but is another file (a copy, say)";
      }
    } else {
      label.name = same->where.name;
      label.facts = same->facts;
      // Asked before size and time are compared: on a disk that hands out identities anew, even a
      // match in both would not show that this is the same file.
      if (!keeps(same->where.name)) {
        label.place = LabelPlace::kUncertain;
        label.why = "the disk that holds " + Quoted(same->where.name) + " (FAT, say) keeps no lasting identity of a "
                    "file, so the file that stands there now may be another one";
      } else if (same->facts.size != entry.size || same->facts.modified != entry.modified) {
        label.place = LabelPlace::kUncertain;
        label.why = "the file under " + Quoted(same->where.name) + " has its identity, but its size or last-write "
                    "time changed since it was labelled: it may have been written over, or be another file that "
                    "the system numbered so";
      } else {
        label.place = LabelPlace::kPlaced;
      }
    }
    placed.push_back(label);
  }
  return placed;
}

Labels LookUpLabels() { return LookUpLabels(LookAtGroups()); }

Labels LookUpLabels(std::vector<LookedName> looked) {
  Labels labels;
  labels.read = ReadLabels();
  labels.looked = std::move(looked);
  // Takes `labels.looked`, not the parameter, which was moved from on the line before.
  labels.placed = PlaceLabels(labels.read.entries, labels.looked, KeepsIdentity);
  return labels;
}

std::vector<LabelledName> FilesOfLabel(const Labels& labels, const std::string& label) {
  std::vector<const LookedName*> found;
  for (const LookedName& name : labels.looked) {
    const std::string* carried = labels.LabelOf(name.facts);
    if (carried == nullptr || *carried != label) continue;
    // A group named by several positions holds its file once.
    const bool listed = std::any_of(found.begin(), found.end(), [&](const LookedName* other) {
      return other->where.pass == name.where.pass && other->facts.volume == name.facts.volume &&
             other->facts.file == name.facts.file;
    });
    if (!listed) found.push_back(&name);
  }
  std::vector<LabelledName> files;
  for (const LookedName* name : found) files.push_back(name->where);
  return files;
}

std::vector<const PlacedLabel*> LabelsInDoubt(const Labels& labels, const std::string& label) {
  std::vector<const PlacedLabel*> doubts;
  for (const PlacedLabel& placed : labels.placed) {
    // Together with FilesOfLabel this covers each entry of the label: that one reports the placed
    // ones, this one the rest. The pointers lead into `labels.placed`, so `labels` must outlive
    // them.
    if (placed.place != LabelPlace::kPlaced && placed.entry.label == label) doubts.push_back(&placed);
  }
  return doubts;
}

std::string LabelRefusal(const std::string& label) {
  // Must come first, as `front()` and `back()` below need a label that is not empty. A label of
  // blanks alone is refused here as well.
  if (label.find_first_not_of(' ') == std::string::npos) return "a label cannot be empty";
  for (char c : label) {
    // Where `char` is signed, a byte from 0x80 up is negative and would pass for a control
    // character below 0x20, so accented letters would be refused.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\n' || byte == '\r') return "a label is one line: it cannot hold a line break";
    if (byte < 0x20 || byte == 0x7f) return "a label cannot hold a control character (a tab, say)";
  }
  if (label.front() == ' ' || label.back() == ' ') return "a label cannot begin or end with a blank";
  // Counts bytes in the system's code page, so where a character takes two bytes, fewer than 80
  // characters may fit.
  if (label.size() > kLongestLabel) return "a label is at most " + std::to_string(kLongestLabel) + " bytes long";
  return "";
}

// Works in two stages. The request is first checked against the configuration and the disk,
// without touching the labels file; then, within the edit turn, the file is read, its entries
// filtered and the whole text replaced. Every refusal returns before the replace or because it
// failed, so the old file still stands.
LabelResult SetLabel(const LabelRequest& request) {
  const Pass& pass = *request.pass;
  if (!request.clear) {
    const std::string refusal = LabelRefusal(request.label);
    if (!refusal.empty()) return Refused("The label " + Quoted(request.label) + " was not given: " + refusal + ".");
  }
  // Must come before ReadPositions is indexed below with `position - kFirstPosition`, which would
  // otherwise run outside the list.
  if (request.position < kFirstPosition || request.position > kLastPosition) {
    return Refused("There is no position " + std::to_string(request.position) + " in [" + pass.section +
                   "]: its positions are " + PositionRange() + ".");
  }
  const std::vector<Role> roles = RolesOf(pass);
  if (request.role == kHolding || std::find(roles.begin(), roles.end(), request.role) == roles.end()) {
    return Refused("The groups of [" + std::string(pass.section) + "] have no " + RoleName(request.role) +
                   " name: only those of the stop pass have three names.");
  }
  const PositionNames read = ReadPositions(pass, PathsRead())[request.position - kFirstPosition];
  const std::string where = PositionName(pass, request.position);
  if (read.names.names[kActive][0] == '\0') {
    return Refused(where + " lists no file, so there is nothing to label. To list one, " + Face().addFile + ".");
  }
  if (!read.actedOn) return Refused(where + " is too long for the module, which passes over it. " + ShortenAdvice());
  const std::string name = read.names.names[request.role];
  const NameFacts facts = LookUpName(name);
  if (!facts.exists) {
    return Refused("Nothing stands under " + Quoted(name) + " (the " + RoleName(request.role) + " name of " + where +
                   "), so there is no file to label. Label a name that holds one.");
  }
  // Clearing is let through on such a disk, since it needs no identity that lasts. Where the index
  // is 0, SameFile matches no entry, so only a label recorded under this very name can be taken
  // off.
  if (!request.clear && (facts.file == 0 || !KeepsIdentity(name))) {
    return Refused("The disk that holds " + Quoted(name) + " (FAT, say) keeps no lasting identity of a file, so a "
                   "label could not follow it through the module's renames, and none was given.");
  }
  // From before the labels are read until they are replaced, no other edit comes between.
  const std::string file = LabelsFileName();
  std::string busy;
  // `turn` is a local object, so it lasts until the function returns, past the replace. In a
  // narrower scope it would end between the read and the write.
  EditTurn turn(file, busy);
  if (!busy.empty()) return Refused(busy);
  std::string before;
  std::string problem;
  // Reads the text itself and does not call ReadLabels, because `before` is needed again to tell
  // whether the file changed before the replace.
  const FileState state = ReadWholeFile(file, before, 0, problem);
  LabelsRead labels = state == FileState::kRead ? ParseLabels(before) : LabelsRead{};
  labels.state = state;
  labels.problem = problem;
  const std::string refusal = ReadRefusal(labels);
  if (!refusal.empty()) return Refused(refusal);
  LabelResult result{true, false, "", name, ""};
  // The file's own label goes. So does one found on no file of this group now that was recorded
  // under a name of it: with --clear, one recorded under this very name; with a label, one of the
  // same label, whose place the label given again takes.
  std::vector<NameFacts> group;
  for (Role role : roles) group.push_back(LookUpName(read.names.names[role]));
  std::vector<LabelEntry> kept;
  bool changed = false;
  for (const LabelEntry& entry : labels.entries) {
    const bool own = SameFile(entry, facts);
    if (own) result.previous = entry.label;
    bool recordedHere = SameName(entry.name, name);
    // When a label is given, any name of the group counts, because the module's renames may have
    // moved the file since the label was written.
    for (Role role : roles) recordedHere = recordedHere || (!request.clear && SameName(entry.name, read.names.names[role]));
    // Protects the label of another file of this group, which may well have been recorded under
    // the name that this file has now.
    const bool onNoFile = std::none_of(group.begin(), group.end(), [&](const NameFacts& member) {
      return SameFile(entry, member);
    });
    // Say a file of index 10, labelled "winter", was replaced by a copy of index 20. Labelling the
    // copy "winter" drops the entry of 10, so the label is not left in doubt; labelling it
    // "summer" keeps that entry.
    const bool stale = recordedHere && onNoFile && (request.clear || entry.label == request.label);
    if (own || stale) {
      changed = true;
    } else {
      kept.push_back(entry);
    }
  }
  if (!request.clear) {
    // Written even when the file already has this label: the entry then takes today's name, size
    // and time, which settles a label that was uncertain only because the file had been written
    // over.
    kept.push_back(EntryFor(facts, name, request.label));
    changed = true;
  }
  if (!changed) {
    result.message = Quoted(name) + " carries no label, so nothing was changed.";
    return result;
  }
  const bool created = state == FileState::kMissing;
  // A file that was missing must still be missing, or the replace would wipe out one that appeared
  // meanwhile. The callback ignores the content, as only the state matters here.
  const auto unchanged = [&]() {
    std::string why;
    return created ? ReadFileInChunks(file, [](const char*, size_t) { return false; }, why) == FileState::kMissing
                   : FileStillHolds(file, before);
  };
  // A random start makes it unlikely to meet a file left by another run. The attempts count up
  // from it, and the unsigned sum simply wraps to 0 past its largest value.
  const std::uint32_t number = std::random_device()();
  const auto temporary = [&](unsigned attempt) { return EditTemporaryName(number + attempt, kLabelsTemporaryStart); };
  SystemRefusal why;
  if (!ReplaceFileSafely(file, temporary, LabelsText(kept), unchanged, why)) {
    return Refused(file + " was not changed: " + why.words + ". " + WriteAdvice(why.cause));
  }
  result.changed = true;
  // A label is never empty, so an empty `previous` means that the file had none of its own. When
  // clearing, the change can then only have been a stale entry, which the last message reports.
  if (!request.clear) {
    result.message = Quoted(name) + " now carries the label " + Quoted(request.label) +
                     (result.previous.empty() || result.previous == request.label
                          ? "."
                          : ", in place of " + Quoted(result.previous) + ".");
  } else if (!result.previous.empty()) {
    result.message = Quoted(name) + " no longer carries the label " + Quoted(result.previous) + ".";
  } else {
    result.message = "The label recorded under " + Quoted(name) + ", which was on no file now, was taken off.";
  }
  return result;
}
