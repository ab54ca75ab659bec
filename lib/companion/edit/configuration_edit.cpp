#include "lib/companion/edit/configuration_edit.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/reader/profile_lines.h"
#include "variants/variant_list.h"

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
  // Follows the file to its next line: the position whose key the reader could take it for; 0 for
  // none.
  unsigned PositionOf(const ProfileLine& line) {
    section_.Follow(line);
    if (!section_.inSection() || line.kind != ProfileLine::kKey) return 0;
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      if (MatchLine(line, PositionKey(position)) == LineMatch::kTaken) return position;
    }
    return 0;
  }
  // Whether the line followed last lies in the section (its own line included).
  bool inSection() const { return section_.inSection(); }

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
    const unsigned position = lines.PositionOf(line);
    if (lines.inSection() && line.kind == ProfileLine::kSection) survey.section = survey.lastKey = line.number;
    if (lines.inSection() && line.kind == ProfileLine::kKey) survey.lastKey = line.number;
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

// The lowest position whose key is missing or empty, as the reader reads them; 0 where all are set.
unsigned FreePosition(const Survey& survey) {
  for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
    if (!survey.keys[position].set) return position;
  }
  return 0;
}

// What changes in the bytes of one file: the lines of `position` taken out (`remove`), or the first
// of them replaced by `keyLine` and the others taken out; `newLines` put in after the line numbered
// `insertAfter`, or at the end where that is 0.
struct Change {
  unsigned position;
  bool removing;
  std::string keyLine;
  std::vector<std::string> newLines;
  unsigned insertAfter;
};

// The new bytes: each line as it stood, line end included, but for the lines changed. Lines put in
// after a last line without a line end come each after a line end of their own, so that the file
// still ends without one; where such a last line is taken out, so is the line end before it. The
// lines taken out go to `removed`.
std::string ChangedBytes(const std::string& text, size_t size, const Pass& pass, const Survey& survey,
                         const Change& change, LineList& removed) {
  const ProfileEncoding encoding = EncodingOf(text);
  // The file's own line end: that of its first line that has one, else CR LF.
  const std::string lineEnd = survey.lineEnd.empty() ? Encoded("\r\n", encoding) : survey.lineEnd;
  const KeyLines& found = survey.keys[change.position];
  // Room for what stays of the file and for the lines put in (the line replaced keeps its own line
  // end, four bytes at most), so that `out` is made only once.
  const std::string encodedKey = Encoded(change.keyLine, encoding);
  size_t room = text.size() - found.bytes + encodedKey.size() + 4;
  for (const std::string& line : change.newLines) room += Encoded(line, encoding).size() + lineEnd.size();
  std::string out;
  out.reserve(room);
  removed.Reserve(found.count, found.text);
  size_t lastEnd = 0;  // bytes of the line end that `out` ends with
  size_t copied = 0;   // the bytes of the file up to here are in `out`, or taken out
  const auto putIn = [&](bool endless) {
    for (const std::string& line : change.newLines) {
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
    const bool ours = lines.PositionOf(line) == change.position;
    if (ours) removed.Add(line.text);
    const bool replace = ours && taken++ == 0 && !change.removing;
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
    if (line.number == change.insertAfter) putIn(last && endless);
  });
  out.append(text, copied, size - copied);
  if (survey.section == 0 && !change.removing) putIn(survey.lastLine != 0 && survey.endless);
  out.append(text, size, std::string::npos);
  return out;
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

EditResult EditRefused(const std::string& message, unsigned position) {
  return {EditResult::Status::kRefused, position, message, {}, {}};
}

std::string RequestRefusal(const EditRequest& request) {
  if (request.action != EditAction::kAdd && PositionKey(request.position) == nullptr) {
    return "There is no position " + std::to_string(request.position) + ": the positions are " + PositionRange() + ".";
  }
  if (request.action == EditAction::kRemove) return "";
  const std::string& path = request.path;
  if (path.empty()) return "The path is empty. Give the file's path, relative to the simulator's folder.";
  if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    return "The path holds a line end or a NUL, which no line of the configuration can hold. Give the path without "
           "it.";
  }
  // No Windows file name holds a control character, so a path with one names no file at all. The
  // character is named as itself, which the faces show as \xNN, as they show it in the path.
  const auto control = std::find_if(path.begin(), path.end(), [](char c) { return c >= '\x01' && c <= '\x1F'; });
  if (control != path.end()) {
    return "The path " + Quoted(path) + " holds the control character " + std::string(1, *control) + " at byte " +
           std::to_string(control - path.begin() + 1) + ", and no Windows file name holds a control character "
           "(bytes 1 to 31), so the module could name no file with it. Give the path without it.";
  }
  if (!ActedOn(path.size())) {
    return "The path " + Quoted(path) + " is " + std::to_string(path.size()) +
           " bytes long; the module passes over a path of " + std::to_string(kLongestPath + 1) + " bytes or more. " +
           ShortenAdvice();
  }
  if (KeyLine(PositionKey(kFirstPosition), path).empty()) {
    return "The path " + Quoted(path) + " cannot be written so that the reader gives it back as it is. Give it "
           "without its quotes or blanks.";
  }
  return "";
}

std::string NewConfiguration() {
  std::string text = "; Korvanel: the files the module switches, up to " + CountWord(kPositionCount) +
                     " a section (" + PositionKey(kFirstPosition) + " to " + std::to_string(kLastPosition) +
                     ").\r\n"
                     "; Change the lists with korvanel add, set and remove; korvanel check tells what the module "
                     "will do.\r\n";
  for (const Pass* pass : kPasses) text += std::string("[") + pass->section + "]\r\n";
  return text;
}

Rewrite RewriteConfiguration(const std::string& bytes, bool made, const EditRequest& request) {
  const Pass& pass = *request.pass;
  const bool removing = request.action == EditAction::kRemove;
  // An odd last byte of a UTF-16 file is no character: it stays the file's last byte, after any line
  // put in.
  const ProfileEncoding encoding = EncodingOf(bytes);
  const bool utf16 = encoding == ProfileEncoding::kUtf16Little || encoding == ProfileEncoding::kUtf16Big;
  const size_t size = utf16 && bytes.size() % 2 == 1 ? bytes.size() - 1 : bytes.size();
  const Survey survey = SurveyLines(bytes, size, pass);

  const unsigned position = request.action == EditAction::kAdd ? FreePosition(survey) : request.position;
  if (position == 0) {
    return {EditRefused("All " + CountWord(kPositionCount) + " positions of [" + pass.section + "] are set. " +
                        Face().replaceOrFree(pass)),
            ""};
  }
  if (removing && survey.keys[position].count == 0) {
    return {EditRefused(PositionName(pass, position) + " has no line, so it reads as not set already; nothing was changed.",
                        position),
            ""};
  }
  Change change{position, removing, removing ? "" : KeyLine(PositionKey(position), request.path), {}, 0};
  Rewrite rewrite{{EditResult::Status::kChanged, position, "", {}, {}}, ""};
  if (!removing) {
    if (survey.section == 0) {
      change.newLines = {std::string("[") + pass.section + "]", change.keyLine};
    } else if (survey.keys[position].count == 0) {
      change.newLines = {change.keyLine};
      change.insertAfter = survey.lastKey;
    }
    for (const std::string& line : survey.section == 0 ? change.newLines : std::vector<std::string>{change.keyLine}) {
      rewrite.result.added.Add(line);
    }
  }
  rewrite.bytes = ChangedBytes(bytes, size, pass, survey, change, rewrite.result.removed);
  if (made) {
    rewrite.result.added = {};
    ForEachLine(rewrite.bytes, rewrite.bytes.size(), [&](const ProfileLine& line) { rewrite.result.added.Add(line.text); });
  }
  return rewrite;
}
