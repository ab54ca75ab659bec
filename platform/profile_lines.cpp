/*
 * Cuts the bytes of an INI file, 8-bit or UTF-16, into lines and tells each as blank, section,
 * comment or key. Bytes may come to Feed in pieces of any size: the first three settle the
 * encoding, UTF-16 units are joined into characters, and each finished line is parsed and handed
 * to the callback. Finish must follow the last Feed, since a last line without a line end is
 * handed over only there. Once the callback returns false, no more lines come, and Feed and Finish
 * return false. ProfileSearch takes such lines in order and says when to stop.
 */
#include "profile_lines.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a; }
unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// The text from `from` to `to` as a name or value: blanks before it dropped; cut at a NUL, blanks
// before the NUL kept; else blanks at its end dropped.
void Part(const std::string& text, std::size_t from, std::size_t to, std::string& out) {
  while (from < to && IsBlank(static_cast<unsigned char>(text[from]))) ++from;
  // The search runs on past `to`; a NUL found there, like npos, fails the test below and cuts
  // nothing.
  const std::size_t nul = text.find('\0', from);
  if (nul < to) {
    out.assign(text, from, nul - from);
    return;
  }
  while (to > from && IsBlank(static_cast<unsigned char>(text[to - 1]))) --to;
  out.assign(text, from, to - from);
}

void Parse(ProfileLine& line) {
  const std::string& text = line.text;
  line.name.clear();
  line.value.clear();
  line.hasEquals = false;
  std::size_t start = 0;
  while (start < text.size() && IsBlank(static_cast<unsigned char>(text[start]))) ++start;
  if (start == text.size()) {
    line.kind = ProfileLine::kBlank;
    return;
  }
  if (text[start] == '[') {
    // The last ']' closes the name, so "[a]b] c" names "a]b" and the rest is ignored. With no ']'
    // the line goes on as a key: "[a=1" has the name "[a" and the value "1".
    const std::size_t close = text.rfind(']');
    if (close != std::string::npos) {
      line.kind = ProfileLine::kSection;
      Part(text, start + 1, close, line.name);
      return;
    }
  }
  if (text[start] == ';' || text[start] == '#') {
    line.kind = ProfileLine::kComment;
    return;
  }
  line.kind = ProfileLine::kKey;
  // The first '=' divides the line, so "a=b=c" gives "a" the value "b=c".
  const std::size_t equals = text.find('=', start);
  line.hasEquals = equals != std::string::npos;
  Part(text, start, line.hasEquals ? equals : text.size(), line.name);
  if (!line.hasEquals) return;
  Part(text, equals + 1, text.size(), line.value);
  std::string& value = line.value;
  // One matching pair of quotes goes, after the trimming, so blanks inside them stay. The size
  // test keeps a lone quote from counting as both ends.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    value = value.substr(1, value.size() - 2);
  }
}

// A character of a UTF-16 file as 8-bit text, as the reader hands it over: in the ANSI code page
// on Windows (with '?' for what it cannot hold), in UTF-8 elsewhere.
void AppendText(unsigned code, std::string& out) {
#ifdef _WIN32
  wchar_t wide[2];
  int units = 1;
  if (code >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code);
  }
  char text[8];
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, units, text, sizeof text, nullptr, nullptr);
  out.append(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  if (length <= 0) out += '?';
  return;
#endif
  if (code < 0x80) {
    out += static_cast<char>(code);
    return;
  }
  // The count of UTF-8 bytes, which also picks the lead byte's marker. For 0xE9 it is 2: 0xC0 | 3
  // gives 0xC3, then 0x80 | 0x29 gives 0xA9.
  const unsigned count = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[count] | (code >> (6 * (count - 1))));
  for (unsigned i = 1; i < count; ++i) out += static_cast<char>(0x80 | ((code >> (6 * (count - 1 - i))) & 0x3F));
}

}  // namespace

bool ProfileLineReader::Feed(const char* bytes, std::size_t size) {
  std::size_t i = 0;
  if (!started_) {
    // The encoding is told by the file's first bytes, which may come in more than one piece.
    while (i < size && head_.size() < 3) head_ += bytes[i++];
    if (head_.size() < 3) return !stopped_;
    if (!Start()) return false;
  }
  const bool utf16 = encoding_ == ProfileEncoding::kUtf16Little || encoding_ == ProfileEncoding::kUtf16Big;
  while (i < size && !stopped_) {
    // After a CR the next byte must go through Byte too, since Character has yet to end that line
    // and see whether an LF belongs to it.
    if (utf16 || afterCr_ || bytes[i] == '\r' || bytes[i] == '\n') {
      Byte(static_cast<unsigned char>(bytes[i++]));
      continue;
    }
    // 8-bit text up to the next line end goes into the line at once.
    std::size_t end = i;
    while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    line_.text.append(bytes + i, end - i);
    offset_ += end - i;
    line_.end = offset_;
    i = end;
  }
  return !stopped_;
}

bool ProfileLineReader::Start() {
  started_ = true;
  const std::string head = std::move(head_);
  std::size_t skip = 0;
  if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    encoding_ = ProfileEncoding::kUtf8Mark;
    skip = 3;
  } else if (head.compare(0, 2, "\xFF\xFE") == 0) {
    encoding_ = ProfileEncoding::kUtf16Little;
    skip = 2;
  } else if (head.compare(0, 2, "\xFE\xFF") == 0) {
    encoding_ = ProfileEncoding::kUtf16Big;
    skip = 2;
  }
  offset_ = skip;
  line_.begin = skip;
  // Bytes read to look for a mark but not part of one are text, and are played back here. After a
  // UTF-16 mark that is the first half of a unit, which waits in `pending_`.
  for (std::size_t i = skip; i < head.size() && !stopped_; ++i) Byte(static_cast<unsigned char>(head[i]));
  return !stopped_;
}

void ProfileLineReader::Byte(unsigned char byte) {
  const std::size_t at = offset_++;
  if (encoding_ != ProfileEncoding::kUtf16Little && encoding_ != ProfileEncoding::kUtf16Big) {
    const char c = static_cast<char>(byte);
    Character(&c, 1, at, offset_);
    return;
  }
  if (!havePending_) {
    pending_ = byte;
    havePending_ = true;
    return;
  }
  havePending_ = false;
  const unsigned first = pending_;
  const unsigned unit = encoding_ == ProfileEncoding::kUtf16Big ? (first << 8) | byte : (unsigned{byte} << 8) | first;
  const std::size_t start = at - 1;
  // A surrogate pair is one character; either half alone is '?'.
  if (highSurrogate_ != 0) {
    const unsigned high = highSurrogate_;
    highSurrogate_ = 0;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      std::string text;
      // For example, 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendText(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), text);
      Character(text.data(), text.size(), highStart_, offset_);
      return;
    }
    // The lone half is handed over first; the unit just read is still handled below, and may
    // itself begin a pair.
    Character("?", 1, highStart_, start);
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
    highStart_ = start;
    return;
  }
  std::string text;
  AppendText(unit >= 0xDC00 && unit <= 0xDFFF ? '?' : unit, text);
  Character(text.data(), text.size(), start, offset_);
}

// Adds one character, found at bytes `start` to `stop`, to the line, or ends the line. A CR only
// marks the end: the line is handed over at the next character, when `next` is known. In "a\r\nb"
// the line ends at 1 and the next begins at 3; in "a\rb" it begins at 2.
void ProfileLineReader::Character(const char* text, std::size_t size, std::size_t start, std::size_t stop) {
  if (stopped_) return;
  const bool lf = size == 1 && text[0] == '\n';
  const bool cr = size == 1 && text[0] == '\r';
  if (afterCr_) {
    // CR LF is one line end; a CR alone is one too.
    afterCr_ = false;
    line_.next = lf ? stop : start;
    if (!EndLine() || lf) return;
  }
  if (cr || lf) {
    line_.end = start;
    line_.next = stop;
    afterCr_ = cr;
    if (lf) EndLine();
    return;
  }
  line_.text.append(text, size);
  line_.end = stop;
}

bool ProfileLineReader::EndLine() {
  line_.number = ++number_;
  Parse(line_);
  // The callback gets the reader's own line, which is cleared and used again right after, so one
  // that keeps it must copy it.
  if (!onLine_(line_)) stopped_ = true;
  line_.text.clear();
  line_.begin = line_.end = line_.next;
  return !stopped_;
}

bool ProfileLineReader::Finish() {
  // A file of fewer than three bytes has not been started yet; its bytes still wait in `head_`.
  if (!started_ && !Start()) return false;
  if (stopped_) return false;
  if (highSurrogate_ != 0) {
    highSurrogate_ = 0;
    Character("?", 1, highStart_, highStart_ + 2);
  }
  // An odd last byte of a UTF-16 file is no character, but it stands in the last line's bytes.
  if (afterCr_) {
    afterCr_ = false;
    return EndLine();
  }
  // Nothing follows the last line end, so "a\n" gives one line, not two, and an empty file none.
  if (line_.text.empty() && line_.begin == offset_) return true;
  line_.next = offset_;
  return EndLine();
}

ProfileSearch::ProfileSearch(const std::string& section, const std::string& key)
    : section_(TrimmedProfileName(section)), key_(TrimmedProfileName(key)) {}

// Returns false when the search is over. The next section header ends it, even one of the same
// name, so only the first matching section counts.
bool ProfileSearch::Take(const ProfileLine& line) {
  if (line.kind == ProfileLine::kSection) {
    if (inSection_) return false;
    inSection_ = SameProfileName(line.name, section_);
    return true;
  }
  if (!inSection_ || line.kind != ProfileLine::kKey || !SameProfileName(line.name, key_)) return true;
  line_ = line.number;
  // The first line with the key decides: without an '=' the search still ends, but nothing is
  // found.
  found_ = line.hasEquals;
  value_ = line.value;
  return false;
}

std::vector<ProfileLine> ReadProfileLines(const std::string& bytes, ProfileEncoding* encoding) {
  std::vector<ProfileLine> lines;
  ProfileLineReader reader([&](const ProfileLine& line) {
    lines.push_back(line);
    return true;
  });
  reader.Feed(bytes.data(), bytes.size());
  reader.Finish();
  // Asked only after Finish, as a very short file has its encoding settled there.
  if (encoding != nullptr) *encoding = reader.encoding();
  return lines;
}

bool SameProfileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; bytes from 0x80 up must be equal.
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string TrimmedProfileName(const std::string& name) {
  std::string trimmed;
  Part(name, 0, name.size(), trimmed);
  return trimmed;
}
