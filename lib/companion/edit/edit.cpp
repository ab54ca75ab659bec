#include "lib/companion/edit/edit.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lib/companion/words/face_words.h"
#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/words/pass_words.h"
#include "lib/reader/profile_lines.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/passes/own_files.h"
#include "variants/variant_list.h"
#include "lib/companion/words/companion_words.h"

namespace {


// Text of the code page in the file's encoding.
std::string Encoded(const std::string& text, ProfileEncoding encoding) {
  if (encoding == ProfileEncoding::kBytes) return text;
  if (encoding == ProfileEncoding::kUtf8Mark) return SystemTextToUtf8(text);
  const bool little = encoding == ProfileEncoding::kUtf16Little;
  std::string bytes;
  for (const char16_t unit : SystemTextToUtf16(text)) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// The line for `key` that makes the reader give exactly `path`, as the line model reads it: the
// path as it is, or, where the reader would drop blanks at its ends or a pair of quotes around it,
// in double quotes. Empty when neither reads back right.
std::string KeyLine(const char* key, const std::string& path) {
  for (const std::string& value : {path, Quoted(path)}) {
    const std::string line = std::string(key) + "=" + value;
    const std::vector<ProfileLine> lines = ReadProfileLines(line);
    if (lines.size() == 1 && lines[0].hasEquals && lines[0].value == path) return line;
  }
  return "";
}

// The encoding of a file, as the reader tells it from its first bytes.
ProfileEncoding EncodingOf(const std::string& bytes) {
  ProfileLineReader reader([](const ProfileLine&) { return false; });
  reader.Feed(bytes.data(), std::min<size_t>(bytes.size(), 3));
  reader.Finish();
  return reader.encoding();
}

// Hands each line of the first `size` bytes of `bytes` to `take`, as the reader reads it.
void ForEachLine(const std::string& bytes, size_t size, const std::function<void(const ProfileLine&)>& take) {
  ProfileLineReader reader([&](const ProfileLine& line) {
    take(line);
    return true;
  });
  reader.Feed(bytes.data(), size);
  reader.Finish();
}

// Where the reader looks for the keys of one pass: the first section of the pass's name, and in it
// every line that it could take for a position's key, with "=" or without (it takes the first; an
// edit changes them all).
class SectionLines {
 public:
  explicit SectionLines(const Pass& pass) : section_(pass.section) {}
  // Takes the file's next line: the position whose key the reader could take it for; 0 for none.
  unsigned Take(const ProfileLine& line) {
    section_.Take(line);
    if (!section_.in() || line.kind != ProfileLine::kKey) return 0;
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      if (MatchLine(line, PositionKey(position)) == LineMatch::kTaken) return position;
    }
    return 0;
  }
  // Whether the line taken last lies in the section (its own line included).
  bool in() const { return section_.in(); }

 private:
  FirstSection section_;
};

// The lines of one position's key in the section.
struct KeyLines {
  unsigned count = 0;
  bool set = false;     // the first of them, the one the reader takes, gives a path that is not empty
  size_t bytes = 0;     // their bytes in the file, line ends included
  size_t text = 0;      // the bytes of their text
};

// What an edit needs to know of the file before it writes a byte: gone through once, line by line.
struct Survey {
  unsigned section = 0;  // the number of the section's line; 0 where the file lacks the section
  unsigned lastKey = 0;  // of the section's last key line, or of its own line where it has none
  unsigned lastLine = 0;
  bool endless = false;  // the last line has no line end
  std::string lineEnd;   // that of the first line that has one, as its bytes stand; empty for none
  KeyLines keys[kLastPosition + 1];  // by position
};

Survey SurveyLines(const std::string& bytes, size_t size, const Pass& pass) {
  Survey survey;
  SectionLines lines(pass);
  ForEachLine(bytes, size, [&](const ProfileLine& line) {
    const unsigned position = lines.Take(line);
    if (lines.in() && line.kind == ProfileLine::kSection) survey.section = survey.lastKey = line.number;
    if (lines.in() && line.kind == ProfileLine::kKey) survey.lastKey = line.number;
    if (position != 0) {
      KeyLines& keys = survey.keys[position];
      if (keys.count++ == 0) keys.set = line.hasEquals && !line.value.empty();
      keys.bytes += line.next - line.begin;
      keys.text += line.text.size();
    }
    if (survey.lineEnd.empty() && line.next > line.end) survey.lineEnd = bytes.substr(line.end, line.next - line.end);
    survey.lastLine = line.number;
    survey.endless = line.next == line.end;
  });
  return survey;
}

// The configuration file's bytes, all of them, in a text made as large as the file is.
FileState ReadWholeConfiguration(std::string& bytes, std::size_t expected, std::string& problem) {
  bytes.reserve(expected);
  return ReadFileInChunks(
      kConfigFileName, [&](const char* piece, size_t size) {
        bytes.append(piece, size);
        return true;
      }, problem);
}

// Whether the configuration file still holds `bytes`, compared piece by piece as it is read.
bool StillHolds(const std::string& bytes) {
  size_t at = 0;
  bool same = true;
  std::string problem;
  const FileState state = ReadFileInChunks(
      kConfigFileName, [&](const char* piece, size_t size) {
        same = at + size <= bytes.size() && bytes.compare(at, size, piece, size) == 0;
        at += size;
        return same;
      }, problem);
  return state == FileState::kRead && same && at == bytes.size();
}

EditResult Refused(const std::string& message, unsigned position = 0) {
  EditResult result{EditResult::Status::kRefused, position, message, {}, {}};
  return result;
}

// A new configuration: a short comment and both sections, empty.
std::string NewConfiguration() {
  std::string text = "; Korvanel: the files the module switches, up to " + CountWord(kPositionCount) +
                     " a section (" + PositionKey(kFirstPosition) + " to " + std::to_string(kLastPosition) +
                     ").\r\n"
                     "; Change the lists with korvanel add, set and remove; korvanel check tells what the module "
                     "will do.\r\n";
  for (const Pass* pass : kPasses) text += std::string("[") + pass->section + "]\r\n";
  return text;
}

}  // namespace

void LineList::Add(const std::string& line) {
  text_ += line;
  ends_.push_back(text_.size());
}

std::string LineList::operator[](std::size_t i) const {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return text_.substr(begin, ends_[i] - begin);
}

void LineList::Reserve(std::size_t lines, std::size_t bytes) {
  ends_.reserve(ends_.size() + lines);
  text_.reserve(text_.size() + bytes);
}

EditResult EditConfiguration(const EditRequest& request) {
  const Pass& pass = *request.pass;
  const bool removing = request.action == EditAction::kRemove;
  if (request.action != EditAction::kAdd && PositionKey(request.position) == nullptr) {
    return Refused("There is no position " + std::to_string(request.position) + ": the positions are " +
                   PositionRange() + ".");
  }
  std::string keyLine;
  if (!removing) {
    const std::string& path = request.path;
    if (path.empty()) return Refused("The path is empty. Give the file's path, relative to the simulator's folder.");
    if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
      return Refused("The path holds a line end or a NUL, which no line of the configuration can hold. Give the "
                     "path without it.");
    }
    if (path.size() > kLongestPath) {
      return Refused("The path " + Quoted(path) + " is " + std::to_string(path.size()) +
                     " bytes long; the module passes over a path of " + std::to_string(kLongestPath + 1) +
                     " bytes or more. " + ShortenAdvice());
    }
    keyLine = KeyLine(PositionKey(kFirstPosition), path);
    if (keyLine.empty()) return Refused("The path " + Quoted(path) + " cannot be written so that the reader gives it "
                                        "back as it is. Give it without its quotes or blanks.");
    // A path whose renames move the simulator's folder, its modules folder, the configuration or
    // the module (a folder picked in a hurry is the one the dialog opened on) is never written.
    const std::string unsafe = UnsafePathRefusal(pass, path);
    if (!unsafe.empty()) return Refused(unsafe);
  }

  if (!HoldsModulesFolder()) {
    return Refused("There is no modules folder in " + Quoted(CurrentFolder()) +
                   ". Is this the simulator's folder? If not, " + Advice().otherFolder +
                   "; the modules folder is not made here.");
  }
  const NameFacts before = LookUpName(kConfigFileName);
  std::string bytes;
  std::string problem;
  const FileState state = ReadWholeConfiguration(bytes, static_cast<std::size_t>(before.size), problem);
  if (state == FileState::kFolder) {
    return Refused(std::string(kConfigFileName) + " is a folder, not a file. Move that folder away first.");
  }
  if (state == FileState::kUnreadable) {
    return Refused(std::string(kConfigFileName) + " cannot be read (" + problem + "). Close the program that "
                   "holds it open, or let this user read it.");
  }
  const bool created = state == FileState::kMissing;
  if (!created && IsReadOnlyFile(kConfigFileName)) {
    return Refused(std::string(kConfigFileName) + " is read-only, so it is left as it is. Clear its read-only "
                   "attribute (or give this user write permission) and edit again.");
  }
  // Read after the bytes: a change in between is then caught where the file is replaced.
  if (request.expected && request.action != EditAction::kAdd) {
    char now[kPathBufferSize];
    ReadVariantPath(pass.section, request.position, now);
    if (*request.expected != now) {
      return Refused(Where(pass, request.position) + " reads " + Quoted(now) + " now, not " +
                         Quoted(*request.expected) + " as shown: another program changed " + kConfigFileName +
                         " meanwhile, so it is left as it was. " + Advice().editAgain,
                     request.position);
    }
  }
  const std::string made = created ? NewConfiguration() : "";
  const std::string& text = created ? made : bytes;
  const ProfileEncoding encoding = EncodingOf(text);
  // An odd last byte of a UTF-16 file is no character: it stays the file's last byte, after any line
  // put in.
  const bool utf16 = encoding == ProfileEncoding::kUtf16Little || encoding == ProfileEncoding::kUtf16Big;
  const size_t size = utf16 && text.size() % 2 == 1 ? text.size() - 1 : text.size();
  const Survey survey = SurveyLines(text, size, pass);

  // The position: for `add`, the lowest whose key is missing or empty, as the reader reads them.
  unsigned position = request.position;
  if (request.action == EditAction::kAdd) {
    position = 0;
    for (unsigned candidate = kFirstPosition; candidate <= kLastPosition && position == 0; ++candidate) {
      if (!survey.keys[candidate].set) position = candidate;
    }
    if (position == 0) {
      return Refused("All " + CountWord(kPositionCount) + " positions of [" + pass.section + "] are set. " +
                     Advice().replaceOrFree(pass));
    }
  }
  if (!removing) keyLine = KeyLine(PositionKey(position), request.path);
  const KeyLines& found = survey.keys[position];
  if (removing && found.count == 0) {
    return Refused(Where(pass, position) + " has no line, so it reads as not set already; nothing was changed.",
                   position);
  }

  // The file's own line end: that of its first line that has one, else CR LF.
  const std::string lineEnd = survey.lineEnd.empty() ? Encoded("\r\n", encoding) : survey.lineEnd;
  EditResult result{EditResult::Status::kChanged, position, "", {}, {}};
  std::vector<std::string> newLines;  // put in after the line numbered `insertAfter`, or at the end
  unsigned insertAfter = 0;
  if (!removing) {
    if (survey.section == 0) {
      newLines = {std::string("[") + pass.section + "]", keyLine};
    } else if (found.count == 0) {
      newLines = {keyLine};
      insertAfter = survey.lastKey;
    }
    for (const std::string& line : survey.section == 0 ? newLines : std::vector<std::string>{keyLine}) {
      result.added.Add(line);
    }
  }

  // The new bytes: each line as it stood, line end included, but for the lines changed. Lines put
  // in after a last line without a line end come each after a line end of their own, so that the
  // file still ends without one; where such a last line is taken out, so is the line end before it.
  // Room for what stays of the file and for the lines put in (the line replaced keeps its own line
  // end, four bytes at most), so that `out` is made only once.
  const std::string encodedKey = Encoded(keyLine, encoding);
  size_t room = text.size() - found.bytes + encodedKey.size() + 4;
  for (const std::string& line : newLines) room += Encoded(line, encoding).size() + lineEnd.size();
  std::string out;
  out.reserve(room);
  result.removed.Reserve(found.count, found.text);
  size_t lastEnd = 0;  // bytes of the line end that `out` ends with
  size_t copied = 0;   // the bytes of the file up to here are in `out`, or taken out
  const auto putIn = [&](bool endless) {
    for (const std::string& line : newLines) {
      out += endless ? lineEnd + Encoded(line, encoding) : Encoded(line, encoding) + lineEnd;
    }
    lastEnd = endless ? 0 : lineEnd.size();
  };
  SectionLines lines(pass);
  unsigned taken = 0;  // lines of the position's key so far
  ForEachLine(text, size, [&](const ProfileLine& line) {
    out.append(text, copied, line.begin - copied);
    copied = line.next;
    const bool last = line.number == survey.lastLine;
    const bool endless = line.next == line.end;
    const bool ours = lines.Take(line) == position;
    if (ours) result.removed.Add(line.text);
    const bool replace = ours && taken++ == 0 && !removing;
    if (ours && !replace) {
      if (last && endless && lastEnd > 0) out.resize(out.size() - lastEnd);
      return;
    }
    if (replace) {
      out += encodedKey;
    } else {
      out.append(text, line.begin, line.end - line.begin);
    }
    out.append(text, line.end, line.next - line.end);
    lastEnd = line.next - line.end;
    if (line.number == insertAfter) putIn(last && endless);
  });
  out.append(text, copied, size - copied);
  if (survey.section == 0 && !removing) putIn(survey.lastLine != 0 && survey.endless);
  out.append(text, size, std::string::npos);

  if (created) {
    result.added = {};
    ForEachLine(out, out.size(), [&](const ProfileLine& line) { result.added.Add(line.text); });
  }
  if (request.dryRun) {
    result.message = "Nothing was written (--dry-run).";
    return result;
  }
  if (out != bytes || created) {
    // The file is replaced only where it still holds what was read, under the same identity.
    bool changedMeanwhile = false;
    const auto unchanged = [&]() {
      if (created) {
        std::string why;
        changedMeanwhile = ReadFileInChunks(kConfigFileName, [](const char*, size_t) { return false; }, why) !=
                           FileState::kMissing;
      } else {
        const NameFacts facts = LookUpName(kConfigFileName);
        changedMeanwhile = !StillHolds(bytes) || facts.volume != before.volume || facts.file != before.file ||
                           facts.modified != before.modified;
      }
      return !changedMeanwhile;
    };
    // The edit's own file: a number of its own, and the next ones where a file stands there.
    const std::uint32_t number = std::random_device()();
    const auto temporary = [&](unsigned attempt) { return EditTemporaryName(number + attempt); };
    if (!ReplaceFileSafely(kConfigFileName, temporary, out, unchanged, problem)) {
      return Refused(std::string(kConfigFileName) + " was not changed: " + problem + ". " +
                     (changedMeanwhile
                          ? Advice().editAgain
                          : "Let this user write in the modules folder, or close the program that holds the file."),
                     position);
    }
  }
  if (created) result.message = std::string(kConfigFileName) + " was made, with both sections.";
  return result;
}
