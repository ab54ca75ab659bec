/*
 * Finds values that reach the module as something other than what the user seems to have meant,
 * and adds a finding with a remedy. The two Look classes gather evidence line by line through
 * Weigh, so all lines must be weighed before their answer is passed to Utf8WithoutMark or
 * Utf16WithoutMark, which judge the file as a whole. The other checks take one ValueRead at a time
 * and go by its line, its path and, for a comment, the files on disk.
 */
#include "lib/companion/report/check_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lib/companion/edit/stored_path.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/text/utf8.h"

namespace {

constexpr size_t kShownItems = 5;  // letters or values told one by one, at most

void Add(CheckReport& report, Level level, FindingCode code, const std::vector<Place>& places,
         const std::string& message) {
  report.findings.push_back({level, code, places, 0, message});
}

// "a", "a and b", up to a few, then "and 3 more".
std::string ListedFew(const std::vector<std::string>& items) {
  // Five items are listed in full; seven give the first five and "and 2 more".
  if (items.size() <= kShownItems) return ListInWords(items);
  std::vector<std::string> shown(items.begin(), items.begin() + kShownItems);
  return Joined(shown) + " and " + std::to_string(items.size() - kShownItems) + " more";
}

// A letter of the file as the message names it, "U+0100": the code page cannot show it.
std::string LetterName(unsigned letter) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", letter);
  return name;
}

// What a stand-in stood for, in words: a letter, bytes that are no UTF-8, or half a UTF-16 pair.
std::string StoodFor(unsigned letter) {
  if (letter == ProfileLine::kNoLetter) return "bytes that are no UTF-8";
  const bool half = letter >= 0xD800 && letter <= 0xDFFF;
  return half ? "the lone UTF-16 half " + LetterName(letter) : LetterName(letter);
}

// UTF-8 text in the code page, each letter that the code page lacks named as U+XXXX; `whole` is
// false where one is.
std::string InCodePage(const std::string& text, bool& whole) {
  std::string shown;
  whole = true;
  for (size_t at = 0; at < text.size();) {
    const utf8::Decoded letter = utf8::Decode(text.data() + at, text.size() - at);
    bool itself = false;
    // A letter above U+FFFF takes two UTF-16 units, so it cannot be asked about as one. `itself`
    // then stays false and the letter is shown by its number, as U+1F600 is.
    const std::string bytes = letter.value <= 0xFFFF ? UnitInCodePage(letter.value, itself) : "";
    whole = whole && letter.wellFormed && itself;
    shown += !letter.wellFormed ? std::string(1, text[at]) : itself ? bytes : LetterName(letter.value);
    at += letter.length;
  }
  return shown;
}

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// Where the first byte from `at` on with its high bit set stands in `text` (its size where none
// does), looked for eight bytes at a time: most text is ASCII.
size_t NextHighByte(const std::string& text, size_t at) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  // The mask is the same for each byte, so the machine's byte order does not matter. In a text of
  // 20 bytes with a high byte at 13, bytes 0 to 7 pass, the eight from 8 on stop the loop, and the
  // byte loop below walks from 8 to 13. That loop also covers a tail shorter than eight.
  for (std::uint64_t eight = 0; at + sizeof eight <= text.size(); at += sizeof eight) {
    std::memcpy(&eight, text.data() + at, sizeof eight);
    if ((eight & kHighBits) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

// The flags add up over all lines weighed. One malformed byte settles the answer for good, so the
// loop stops there and later lines are passed over. In UTF-8 the bytes C3 A9 set `multiByte_`,
// while E9 before a blank sets `otherwise_`.
void Utf8Look::Weigh(const ProfileLine& line) {
  const std::string& text = line.text;
  for (size_t at = 0; at < text.size() && !otherwise_;) {
    at = NextHighByte(text, at);
    if (at == text.size()) break;
    const utf8::Decoded letter = utf8::Decode(text.data() + at, text.size() - at);
    otherwise_ = !letter.wellFormed;
    multiByte_ = multiByte_ || letter.wellFormed;
    at += letter.length;
  }
}

void Utf16Look::Weigh(const ProfileLine& line) {
  // Of the line's bytes, those at odd places in the file are every other one, from its first byte
  // where the line begins at an odd place; the NULs, which few lines hold, are found with memchr.
  const std::string& text = line.text;
  // A line of 5 bytes that begins at place 3 covers 3 to 7, of which 3, 5 and 7 are odd: (5 + 1) /
  // 2 = 3. Begun at place 4 it covers 4 to 8, with 5 and 7 odd: 5 / 2 = 2.
  const std::size_t odd = line.begin % 2 == 0 ? text.size() / 2 : (text.size() + 1) / 2;
  bytes_[1] += odd;
  bytes_[0] += text.size() - odd;
  for (std::size_t at = 0;; ++at) {
    const void* nul = std::memchr(text.data() + at, '\0', text.size() - at);
    if (nul == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
    ++nuls_[(line.begin + at) % 2];
  }
}

ProfileEncoding Utf16Look::Looks() const {
  for (const std::size_t place : {std::size_t{1}, std::size_t{0}}) {
    // "[a]" in little-endian UTF-16 has 3 bytes at odd places, all NUL, and none at even ones: 3 *
    // 2 > 3 and 3 > 0. Equal counts of NULs favour neither order, and an empty file fails both
    // tests, so either ends as kBytes.
    if (nuls_[place] * 2 > bytes_[place] && nuls_[place] > nuls_[1 - place]) {
      return place == 1 ? ProfileEncoding::kUtf16Little : ProfileEncoding::kUtf16Big;
    }
  }
  return ProfileEncoding::kBytes;
}

void LettersReadOtherwise(CheckReport& report, const ValueRead& value) {
  const ProfileLine& line = *value.line;
  const std::string& path = value.position->path;
  // Each letter once, as it stands in what the module reads.
  std::vector<std::string> items;
  bool unreadable = false;
  for (const ProfileLine::StandIn& standIn : line.stoodFor) {
    if (standIn.at < line.valueAt || standIn.at >= line.valueAt + path.size()) continue;
    const std::string read = line.text.substr(standIn.at, standIn.size);
    unreadable = unreadable || read.find('?') != std::string::npos;
    const std::string item = StoodFor(standIn.letter) + " as " + Quoted(read);
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  if (items.empty()) return;
  const bool one = items.size() == 1;
  const std::string outcome =
      unreadable ? "No file name can hold \"?\", so every rename for " + Quoted(path) + " fails."
                 : "So the module renames " + Quoted(path) + " and its variants, a name the line does not show.";
  Add(report, Level::kWarning, FindingCode::kLetterChanged, {value.place},
      "Line " + std::to_string(line.number) + " holds " + (one ? "a letter" : "letters") +
          " that the ANSI code page lacks, and the module reads " +
          (one ? "another in its place" : "others in their place") + ": " + ListedFew(items) + ". " + outcome +
          " Name the file with letters of the code page, on disk and in this line.");
}

void CommentInValue(CheckReport& report, const ValueRead& value) {
  const PositionReport& position = *value.position;
  const std::string& path = position.path;
  if (!position.actedOn || !Existing(position).empty()) return;
  for (size_t at = 1; at < path.size(); ++at) {
    if ((path[at] != ';' && path[at] != '#') || !IsSpaceOrTab(path[at - 1])) continue;
    // In "a\h.bgl ; summer" the mark is at 8, so `end` starts at 7 and `meant` is the first 7
    // bytes, "a\h.bgl". Further blanks or tabs before the mark are stepped over.
    size_t end = at - 1;
    while (end > 0 && IsSpaceOrTab(path[end - 1])) --end;
    const std::string meant = path.substr(0, end);
    // A mark may belong to the name itself, so one whose front part names no group on disk is
    // passed over and the search goes on to the next.
    if (meant.empty() || !GroupStandsOnDisk(*value.place.pass, meant)) continue;
    Add(report, Level::kWarning, FindingCode::kCommentInValue, {value.place},
        "Line " + std::to_string(value.line->number) + " holds " + Quoted(path) + ": a comment after a value is read "
            "as part of the path, so the module renames " + Quoted(path) + ", which does not exist, and not " +
            Quoted(meant) + ", which does. Put the comment on a line of its own (starting with \";\"), and leave the "
            "path alone after the \"=\".");
    return;
  }
}

void LinuxPath(CheckReport& report, const ValueRead& value) {
  const std::string& path = value.position->path;
  const bool network = path.size() > 1 && (path[1] == '/' || path[1] == '\\');
  if (!value.position->actedOn || path.empty() || path[0] != '/' || network) return;
  const std::string inside = PathToStore(path);
  std::string named;
  std::string problem;
  std::string instead;
  if (inside != path) {
    instead = "Write " + Quoted(inside) + " instead, relative to the simulator's folder, which names the file "
              "everywhere.";
  } else if (NameWithDrive(path, named, problem)) {
    instead = "Write " + Quoted(named) + " instead, the path with its drive, which names the file alike wherever the "
              "current folder lies.";
  } else {
    instead = "No drive leads to it: " + problem + ".";
  }
  Add(report, Level::kNote, FindingCode::kLinuxPath, {value.place},
      "The path begins with \"/\": under Wine that makes it a Linux path, but Windows reads it from the root of the "
      "current drive, so on Windows the same line names another file. " + instead);
}

void Utf8WithoutMark(CheckReport& report, const Utf8Look& look, ProfileEncoding encoding,
                     const std::vector<ValueRead>& values) {
  if (encoding != ProfileEncoding::kBytes || !look.LooksLikeUtf8()) return;
  std::vector<Place> places;
  std::vector<std::string> items;
  for (const ValueRead& value : values) {
    const std::string& path = value.position->path;
    // The cast is needed where char is signed: there a byte such as 0xC3 is negative and would
    // never compare as 0x80 or more.
    const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (!value.position->actedOn || std::none_of(path.begin(), path.end(), high)) continue;
    // Files under the names as read, and none under the names as meant, were made so on purpose.
    bool whole = false;
    const std::string meant = InCodePage(path, whole);
    // Where files stand under the names as read, the value is reported only if the meant group
    // stands on disk too. That is asked only when `whole` is true, since otherwise `meant` holds a
    // number such as "U+0100" in place of a letter.
    if (!Existing(*value.position).empty() && !(whole && GroupStandsOnDisk(*value.place.pass, meant))) continue;
    places.push_back(value.place);
    items.push_back(Quoted(path) + " for " + Quoted(meant) + " (" + PositionName(*value.place.pass, value.place.position) +
                    ")");
  }
  if (places.empty()) return;
  Add(report, Level::kWarning, FindingCode::kUtf8WithoutBom, places,
      std::string(kConfigFileName) + " looks like UTF-8 saved without a byte-order mark (as Notepad saves \"UTF-8\"), "
          "but the reader takes a file without the mark for ANSI text, a letter for each byte, so the module reads " +
          ListedFew(items) + ". Save the file as \"ANSI\", or as \"UTF-8 with BOM\", so that the module reads the "
          "names as written; then check again.");
}

void Utf16WithoutMark(CheckReport& report, const Utf16Look& look, ProfileEncoding encoding) {
  const ProfileEncoding looks = look.Looks();
  // A file read by its mark needs no guess, so only one taken byte for byte is judged by its NULs.
  if (encoding != ProfileEncoding::kBytes || looks == ProfileEncoding::kBytes) return;
  const bool little = looks == ProfileEncoding::kUtf16Little;
  Add(report, Level::kWarning, FindingCode::kUtf16WithoutBom, {},
      std::string(kConfigFileName) + " looks like UTF-16 (" + (little ? "little" : "big") + "-endian) saved without " +
          "its byte-order mark: a NUL byte stands beside each Latin letter, as UTF-16 writes them. The reader takes "
          "a file without the mark for ANSI text, a letter for each byte, and a NUL ends a name or a value, so the "
          "module reads none of its sections and keys as written. Save the file with its mark (in Notepad: Save As, with the encoding " +
          (little ? "\"Unicode\", or \"UTF-16 LE\" in newer versions" : "\"Unicode big endian\", or \"UTF-16 BE\" in newer versions") +
          "), or as \"ANSI\"; then check again.");
}
