#include "lib/reader/profile_lines.h"

#include <cstdint>
#include <cstring>

#include "lib/text/ascii.h"
#include "lib/text/utf8.h"

namespace {

// The room a line's text keeps for the next line, which most lines fit in.
constexpr std::size_t kRoomKept = 65536;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a; }

// The text of a line with its stand-in marks: `Is(i, c)` holds where byte i is the character c
// itself, not a stand-in for another letter.
struct MarkedText {
  const std::string& bytes;
  const std::string& standIns;
  bool Plain(std::size_t i) const { return standIns.empty() || standIns[i] == 0; }
  bool Is(std::size_t i, char c) const { return bytes[i] == c && Plain(i); }
  bool Blank(std::size_t i) const { return IsBlank(static_cast<unsigned char>(bytes[i])) && Plain(i); }
};

// Where the first CR or LF stands in `bytes` from `from` on (`size` where none does), looked for
// eight bytes at a time, in one pass for both, as most lines are longer than that: a word holds byte
// `c` where the word XOR c has a zero byte, and (w - 0x0101...) & ~w & 0x8080... is nonzero exactly
// where some byte of w is zero.
std::size_t NextLineEnd(const char* bytes, std::size_t from, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const auto holds = [](std::uint64_t word, unsigned char c) {
    const std::uint64_t zeroWhereC = word ^ (kOnes * c);
    return ((zeroWhereC - kOnes) & ~zeroWhereC & kHighBits) != 0;
  };
  for (std::uint64_t eight = 0; from + sizeof eight <= size; from += sizeof eight) {
    std::memcpy(&eight, bytes + from, sizeof eight);
    if (holds(eight, '\r') || holds(eight, '\n')) break;
  }
  while (from < size && bytes[from] != '\r' && bytes[from] != '\n') ++from;
  return from;
}

// Where byte `c` itself, no stand-in, first stands in the text from `from` to `to`; `to` where it
// does not. The bytes are searched with memchr, as a line may be long and most lines hold no
// stand-in at all.
std::size_t FindPlain(const MarkedText& text, char c, std::size_t from, std::size_t to) {
  while (from < to) {
    const void* found = std::memchr(text.bytes.data() + from, c, to - from);
    if (found == nullptr) return to;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.bytes.data());
    if (text.Plain(at)) return at;
    from = at + 1;
  }
  return to;
}

// The text from `from` to `to` as a name or value: blanks before it dropped; cut at a NUL, blanks
// before the NUL kept; else blanks at its end dropped. False when it holds a stand-in.
bool TrimmedPiece(const MarkedText& text, std::size_t from, std::size_t to, std::string& out) {
  while (from < to && text.Blank(from)) ++from;
  const void* nul = std::memchr(text.bytes.data() + from, '\0', to - from);
  if (nul != nullptr) {
    to = static_cast<std::size_t>(static_cast<const char*>(nul) - text.bytes.data());
  } else {
    while (to > from && text.Blank(to - 1)) --to;
  }
  out.assign(text.bytes, from, to - from);
  return text.standIns.empty() || std::memchr(text.standIns.data() + from, '\1', to - from) == nullptr;
}

void Parse(ProfileLine& line) {
  const MarkedText text{line.text, line.standIns};
  const std::size_t size = line.text.size();
  line.name.clear();
  line.value.clear();
  line.valueAt = 0;
  line.quoted = false;
  line.hasEquals = false;
  line.plainName = true;
  std::size_t start = 0;
  while (start < size && text.Blank(start)) ++start;
  if (start == size) {
    line.kind = ProfileLine::kBlank;
    return;
  }
  if (text.Is(start, '[')) {
    std::size_t close = size;
    while (close > start && !text.Is(close - 1, ']')) --close;
    if (close > start) {
      line.kind = ProfileLine::kSection;
      line.plainName = TrimmedPiece(text, start + 1, close - 1, line.name);
      return;
    }
  }
  if (text.Is(start, ';') || text.Is(start, '#')) {
    line.kind = ProfileLine::kComment;
    return;
  }
  line.kind = ProfileLine::kKey;
  const std::size_t equals = FindPlain(text, '=', start, size);
  line.hasEquals = equals < size;
  line.plainName = TrimmedPiece(text, start, equals, line.name);
  if (!line.hasEquals) return;
  std::size_t from = equals + 1;
  while (from < size && text.Blank(from)) ++from;
  TrimmedPiece(text, from, size, line.value);
  line.valueAt = from;
  const std::size_t last = from + line.value.size() - 1;
  const std::string& value = line.value;
  if (value.size() >= 2 && (text.Is(from, '"') || text.Is(from, '\'')) && text.Is(last, value[0])) {
    line.value = value.substr(1, value.size() - 2);
    line.valueAt = from + 1;
    line.quoted = true;
  }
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
  const bool plain = encoding_ == ProfileEncoding::kBytes;
  while (i < size && !stopped_) {
    // In 8-bit text an LF, or a CR with its LF among these bytes, ends the line at once, as
    // Character ends it; a CR whose next byte is yet to come goes the long way.
    const std::size_t lineEnd = !plain || afterCr_                                  ? 0
                                : bytes[i] == '\n'                                  ? 1
                                : bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n' ? 2
                                                                                    : 0;
    if (lineEnd > 0) {
      line_.end = offset_;
      offset_ += lineEnd;
      line_.next = offset_;
      i += lineEnd;
      EndLine();
      continue;
    }
    if (!plain || afterCr_ || bytes[i] == '\r') {
      Byte(static_cast<unsigned char>(bytes[i++]));
      continue;
    }
    // 8-bit text up to the next line end goes into the line at once.
    const std::size_t end = NextLineEnd(bytes, i, size);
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
  aheadAt_ = skip;
  line_.begin = skip;
  for (std::size_t i = skip; i < head.size() && !stopped_; ++i) Byte(static_cast<unsigned char>(head[i]));
  return !stopped_;
}

void ProfileLineReader::Byte(unsigned char byte) {
  const std::size_t at = offset_++;
  switch (encoding_) {
    case ProfileEncoding::kBytes: Character(byte, false, at, offset_); return;
    case ProfileEncoding::kUtf8Mark:
      ahead_ += static_cast<char>(byte);
      DrainUtf8(false);
      return;
    case ProfileEncoding::kUtf16Little:
    case ProfileEncoding::kUtf16Big: break;
  }
  if (!havePending_) {
    pending_ = byte;
    havePending_ = true;
    return;
  }
  havePending_ = false;
  const unsigned first = pending_;
  Utf16Unit(encoding_ == ProfileEncoding::kUtf16Big ? (first << 8) | byte : (unsigned{byte} << 8) | first, at - 1,
            offset_);
}

void ProfileLineReader::Utf16Unit(unsigned unit, std::size_t start, std::size_t stop) {
  bool itself = true;
  const std::string bytes = UnitInCodePage(unit, itself);
  // A low surrogate right after a high one completes a letter beyond 16 bits: one stand-in.
  const auto high = [](unsigned letter) { return letter >= 0xD800 && letter <= 0xDBFF; };
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  const std::vector<ProfileLine::StandIn>& before = line_.stoodFor;
  const bool joins = !itself && low && !afterCr_ && !before.empty() && high(before.back().letter) &&
                     before.back().size == 1 && before.back().at + 1 == line_.text.size();
  const unsigned letter = joins ? 0x10000 + ((before.back().letter - 0xD800) << 10) + (unit - 0xDC00) : unit;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Character(static_cast<unsigned char>(bytes[i]), !itself, start, stop, letter, i == 0 && !joins);
  }
}

void ProfileLineReader::DrainUtf8(bool atEnd) {
  // A sequence waits until all the bytes its first byte calls for have come, or the file has ended.
  std::size_t used = 0;
  while (used < ahead_.size() && !stopped_) {
    const std::size_t left = ahead_.size() - used;
    if (!atEnd && left < utf8::SequenceLength(static_cast<unsigned char>(ahead_[used]))) break;
    used += Utf8Sequence(ahead_.data() + used, left, aheadAt_ + used);
  }
  ahead_.erase(0, used);
  aheadAt_ += used;
}

std::size_t ProfileLineReader::Utf8Sequence(const char* bytes, std::size_t left, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const unsigned wanted = utf8::SequenceLength(lead);
  if (left < wanted) {
    // The file ends before the sequence would: the rest of it is one '?'.
    Character('?', true, at, at + left, ProfileLine::kNoLetter);
    return left;
  }
  const utf8::Decoded decoded = utf8::Decode(bytes, left);
  if (!decoded.wellFormed) {
    // A wrong second byte is taken into the '?'; a byte that is no continuation byte is not.
    const bool wrongSecond =
        decoded.length == 1 && wanted > 1 && utf8::IsContinuation(static_cast<unsigned char>(bytes[1]));
    const std::size_t taken = wrongSecond ? 2 : decoded.length;
    Character('?', true, at, at + taken, ProfileLine::kNoLetter);
    return taken;
  }
  if (decoded.length == 1) {
    Character(lead, false, at, at + 1);
  } else if (decoded.value >= 0x10000) {
    // A letter beyond 16 bits is two UTF-16 units, each a '?'.
    Character('?', true, at, at + decoded.length, decoded.value);
    Character('?', true, at, at + decoded.length, decoded.value, false);
  } else {
    Utf16Unit(decoded.value, at, at + decoded.length);
  }
  return decoded.length;
}

void ProfileLineReader::Character(unsigned char byte, bool standIn, std::size_t start, std::size_t stop,
                                  unsigned letter, bool first) {
  if (stopped_) return;
  const bool lf = byte == '\n' && !standIn;
  const bool cr = byte == '\r' && !standIn;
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
  // The marks are kept only once a line has a stand-in.
  if (standIn && line_.standIns.size() < line_.text.size()) line_.standIns.resize(line_.text.size(), 0);
  if (standIn && first) standInTold_ = standInsCounted_++ < ProfileLine::kStandInsKept;
  if (standIn && standInTold_ && (first || line_.stoodFor.empty())) {
    line_.stoodFor.push_back({line_.text.size(), 1, letter});
  } else if (standIn && standInTold_) {
    ++line_.stoodFor.back().size;
    line_.stoodFor.back().letter = letter;
  }
  if (byte == '=' && !standIn && !afterEquals_) {
    afterEquals_ = true;
    standInsCounted_ = 0;
  }
  line_.text += static_cast<char>(byte);
  if (standIn || !line_.standIns.empty()) line_.standIns += standIn ? '\1' : '\0';
  line_.end = stop;
}

bool ProfileLineReader::EndLine() {
  line_.number = ++number_;
  Parse(line_);
  if (!onLine_(line_)) stopped_ = true;
  // The next line starts afresh: the room of a long line is let go, not held for the lines after it
  // (nor handed on with a short one that a handler takes).
  for (std::string* text : {&line_.text, &line_.standIns, &line_.name, &line_.value}) {
    if (text->capacity() > kRoomKept) {
      std::string().swap(*text);
    } else {
      text->clear();
    }
  }
  line_.stoodFor.clear();
  afterEquals_ = false;
  standInsCounted_ = 0;
  line_.begin = line_.end = line_.next;
  return !stopped_;
}

bool ProfileLineReader::Finish() {
  if (!started_ && !Start()) return false;
  if (stopped_) return false;
  if (encoding_ == ProfileEncoding::kUtf8Mark) DrainUtf8(true);
  // An odd last byte of a UTF-16 file is no character, but it stands in the last line's bytes.
  if (afterCr_) {
    afterCr_ = false;
    return EndLine();
  }
  if (line_.text.empty() && line_.begin == offset_) return true;
  line_.next = offset_;
  return EndLine();
}

LineMatch MatchLine(const ProfileLine& line, const std::string& wanted) {
  if (!SameProfileName(line.name, wanted)) return LineMatch::kOther;
  return line.plainName ? LineMatch::kTaken : LineMatch::kLookAlike;
}

bool FirstSection::FollowSection(const ProfileLine& line) {
  if (ended_) return false;
  ended_ = in_;
  in_ = !ended_ && MatchLine(line, name_) == LineMatch::kTaken;
  return !ended_;
}

ProfileSearch::ProfileSearch(const std::string& section, const std::string& key)
    : section_(section), key_(TrimmedProfileName(key)) {}

bool ProfileSearch::LookClosely(const ProfileLine& line) {
  if (!section_.Follow(line)) return false;
  if (!section_.inSection() || line.kind != ProfileLine::kKey || MatchLine(line, key_) != LineMatch::kTaken) return true;
  line_ = line.number;
  found_ = line.hasEquals;
  value_ = line.value;
  quoted_ = line.quoted;
  return false;
}

std::vector<ProfileLine> ReadProfileLines(const std::string& bytes, ProfileEncoding* encoding) {
  std::vector<ProfileLine> lines;
  ProfileLineReader reader([&](ProfileLine& line) {
    lines.push_back(std::move(line));
    return true;
  });
  reader.Feed(bytes.data(), bytes.size());
  reader.Finish();
  if (encoding != nullptr) *encoding = reader.encoding();
  return lines;
}

bool SameProfileName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string TrimmedProfileName(const std::string& name) {
  const std::string none;
  std::string trimmed;
  TrimmedPiece(MarkedText{name, none}, 0, name.size(), trimmed);
  return trimmed;
}
