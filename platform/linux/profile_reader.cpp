// GetPrivateProfileStringA for systems without one, following the rules of the Windows reader as
// Wine's reader keeps them on a Linux disk:
// - section and key names match without regard to (ASCII) letter case, and blanks around them and
//   around the value are dropped;
// - a value enclosed in a matching pair of single or double quotes loses them;
// - a line ends at CR, LF or CR LF;
// - a NUL byte ends the name or value it stands in, blanks before it included, as in Wine's reader,
//   which holds names and values as C strings: the rest of the line still counts for finding its
//   "=" and last "]", but adds nothing to the name or value;
// - text is Windows-1252, the ANSI code page that Wine takes for Western locales, and the value is
//   handed over in it, as the Windows reader hands it over: a file of 8-bit text is taken byte for
//   byte; a file that starts with a UTF-8 byte-order mark, or a UTF-16 one (little- or big-endian),
//   is decoded (the mark is skipped) and each UTF-16 unit becomes its Windows-1252 byte as
//   WideCharToMultiByte makes it: its own, else its "best fit" (A for Ā), else '?' (so a letter
//   beyond 16 bits, a pair of units, is "??"). A best fit or '?' means nothing to the reader: the
//   Windows reader reads such text in UTF-16, where "＝" is no "=" and "　" no blank;
// - bytes of a UTF-8 file that are no UTF-8 become '?' as in Wine's decoder: a byte above 7F that
//   starts no sequence is one; a sequence that a byte C2-DF, E0-EF or F0-F4 starts (2, 3 or 4 bytes
//   long) is one where a byte of it is no continuation byte (80-BF, and for its second byte A0-BF
//   after E0, 80-9F after ED, 90-BF after F0, 80-8F after F4; a wrong second byte is taken into the
//   '?', a byte that is no continuation is not); and where the file ends before such a sequence
//   would, everything from its first byte on is one '?';
// - a section line is "[" name "]", up to the last "]" of the line; a "[" line without "]" is a
//   key line like any other;
// - a line without "=" is a key without a value: found first, it gives the default, as on Windows;
// - only the first section of a name, and within it the first key of a name, is searched;
// - the value is cut to the buffer's size less one and terminated; the default (less trailing
//   spaces) is copied instead when the file, the section or the key is missing.
// It reads the file in fixed chunks and matches names as they stream past, so a line of any length
// costs no memory and is cut, never overflowing the buffer; UTF-8 and UTF-16 are decoded as they
// stream past too. The file is named as Wine names it (wine_names.h): a device of Windows, a missing
// drive or a forbidden character gives the default. Only named look-ups are served: a null section
// or key gives an empty result.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_api.h"
#include "windows_1252.h"
#include "wine_names.h"

namespace {

// The reader takes text as units: a byte of Windows-1252, or such a byte plus kStandIn where the byte
// stands in for a letter of a UTF-8 or UTF-16 file that Windows-1252 lacks (its best fit, or '?').
// A stand-in is its byte in the value, and nothing else: no blank, no line end, no "=", "[", "]" or
// quote, and part of no wanted name.
constexpr unsigned kStandIn = 0x100;

// Blanks within a line; CR and LF end it. ^Z counts as blank, as in old DOS files.
bool IsBlank(unsigned c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a; }
bool IsLineEnd(unsigned c) { return c == '\r' || c == '\n'; }
unsigned Fold(unsigned c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// The wanted name with its surrounding blanks dropped.
struct Name {
  const char* text;
  DWORD length;
};

Name Trimmed(const char* name) {
  while (IsBlank(static_cast<unsigned char>(*name))) ++name;
  DWORD length = 0;
  while (name[length] != '\0') ++length;
  while (length > 0 && IsBlank(static_cast<unsigned char>(name[length - 1]))) --length;
  return {name, length};
}

// Matches the bytes of a name in the file, as they come, against a wanted name: leading and
// trailing blanks are dropped, letter case is ignored, inner blanks must match exactly.
class NameMatcher {
 public:
  explicit NameMatcher(Name wanted) : wanted_(wanted) {}

  void Feed(unsigned c) {
    if (failed_ || ended_) return;
    if (c == '\0') {
      // The name ends here, with any blanks just before the NUL, which the wanted name lacks.
      ended_ = true;
      failed_ = inBlanks_ || matched_ != wanted_.length;
      return;
    }
    if (IsBlank(c)) {
      if (!started_) return;
      if (!inBlanks_) {
        inBlanks_ = true;
        blanksStart_ = matched_;
        blanksFailed_ = false;
      }
      if (!blanksFailed_ && matched_ < wanted_.length && static_cast<unsigned char>(wanted_.text[matched_]) == c) {
        ++matched_;
      } else {
        blanksFailed_ = true;
      }
      return;
    }
    started_ = true;
    if (inBlanks_) {
      inBlanks_ = false;
      if (blanksFailed_) {
        failed_ = true;
        return;
      }
    }
    if (matched_ < wanted_.length && Fold(static_cast<unsigned char>(wanted_.text[matched_])) == Fold(c)) {
      ++matched_;
    } else {
      failed_ = true;
    }
  }

  // Whether the bytes fed so far, less trailing blanks, are the wanted name.
  bool Matches() const {
    if (failed_) return false;
    return (inBlanks_ ? blanksStart_ : matched_) == wanted_.length;
  }

 private:
  Name wanted_;
  DWORD matched_ = 0;
  bool started_ = false;
  bool failed_ = false;
  bool ended_ = false;  // a NUL came: nothing after it belongs to the name
  bool inBlanks_ = false;
  bool blanksFailed_ = false;
  DWORD blanksStart_ = 0;
};

// Copies a value into the caller's buffer as it streams past, cut to size - 1 bytes. Its first byte
// is held apart until the end of the line tells whether it is an opening quote.
class ValueCopy {
 public:
  ValueCopy(char* buffer, DWORD size) : buffer_(buffer), size_(size) {}

  void Feed(unsigned c) {
    if (ended_ || (count_ == 0 && IsBlank(c))) return;
    if (c == '\0') {
      // The value ends here, blanks before the NUL included: they are not at the end of the line.
      ended_ = true;
      trimmed_ = count_;
      last_ = lastFed_;
      return;
    }
    lastFed_ = c;
    const DWORD index = count_++;
    if (index == 0) {
      first_ = c;
    } else if (index - 1 < size_ - 1) {
      buffer_[index - 1] = static_cast<char>(c);
    }
    if (!IsBlank(c)) {
      trimmed_ = count_;
      last_ = c;
    }
  }

  DWORD Finish() {
    const bool quoted = trimmed_ >= 2 && (first_ == '"' || first_ == '\'') && last_ == first_;
    DWORD length;
    if (quoted) {
      length = Shorter(trimmed_ - 2, size_ - 1);
    } else {
      length = Shorter(trimmed_, size_ - 1);
      for (DWORD i = length; i > 1; --i) buffer_[i - 1] = buffer_[i - 2];
      if (length > 0) buffer_[0] = static_cast<char>(first_);
    }
    buffer_[length] = '\0';
    return length;
  }

 private:
  static DWORD Shorter(DWORD a, DWORD b) { return a < b ? a : b; }

  char* buffer_;
  DWORD size_;
  DWORD count_ = 0;    // bytes of the value seen, from its first non-blank one
  DWORD trimmed_ = 0;  // the same, less trailing blanks
  unsigned first_ = 0;
  unsigned last_ = 0;     // the last non-blank unit
  unsigned lastFed_ = 0;  // the last unit, blank or not
  bool ended_ = false;    // a NUL came: nothing after it belongs to the value
};

DWORD CopyDefault(const char* defaultValue, char* buffer, DWORD size) {
  DWORD length = 0;
  while (defaultValue[length] != '\0') ++length;
  while (length > 0 && defaultValue[length - 1] == ' ') --length;
  if (length > size - 1) length = size - 1;
  for (DWORD i = 0; i < length; ++i) buffer[i] = defaultValue[i];
  buffer[length] = '\0';
  return length;
}

enum class Lookup { kNotFound, kFound, kFoundWithoutValue };

// Follows the file line by line and decides the look-up.
class ProfileLookup {
 public:
  ProfileLookup(Name section, Name key, char* buffer, DWORD size)
      : section_(section), key_(key), buffer_(buffer), size_(size), line_(section, key, buffer, size) {}

  // Takes one unit of text; returns true once the look-up is decided.
  bool Feed(unsigned c) {
    if (IsLineEnd(c)) return EndLine();
    Line& line = line_;
    if (!line.started) {
      if (IsBlank(c)) return false;
      line.started = true;
      line.isHeader = c == '[';
      if (line.isHeader) return false;
    }
    if (line.isHeader) {
      // The section name runs to the last "]" of the line.
      if (c == ']') {
        line.sawBracket = true;
        line.headerMatches = line.header.Matches();
      }
      line.header.Feed(c);
    }
    if (!line.sawEquals) {
      if (c == '=') {
        line.sawEquals = true;
        line.keyMatches = line.keyName.Matches();
      } else {
        line.keyName.Feed(c);
      }
    } else if (inSection_ && line.keyMatches) {
      line.value.Feed(c);
    }
    return false;
  }

  // Ends the current line; returns true once the look-up is decided.
  bool EndLine() {
    Line& line = line_;
    bool decided = false;
    if (line.started && line.isHeader && line.sawBracket) {
      // Only the first section of the wanted name is searched.
      if (inSection_) {
        decided = true;
      } else {
        inSection_ = line.headerMatches;
      }
    } else if (line.started && inSection_) {
      if (line.sawEquals && line.keyMatches) {
        length_ = line.value.Finish();
        result_ = Lookup::kFound;
        decided = true;
      } else if (!line.sawEquals && line.keyName.Matches()) {
        result_ = Lookup::kFoundWithoutValue;
        decided = true;
      }
    }
    line_ = Line(section_, key_, buffer_, size_);
    return decided;
  }

  Lookup result() const { return result_; }
  DWORD length() const { return length_; }

 private:
  struct Line {
    Line(Name section, Name key, char* buffer, DWORD size) : header(section), keyName(key), value(buffer, size) {}
    NameMatcher header;
    NameMatcher keyName;
    ValueCopy value;
    bool started = false;
    bool isHeader = false;
    bool sawBracket = false;
    bool headerMatches = false;  // as of the last "]" so far
    bool sawEquals = false;
    bool keyMatches = false;
  };

  Name section_;
  Name key_;
  char* buffer_;
  DWORD size_;
  Line line_;
  bool inSection_ = false;
  Lookup result_ = Lookup::kNotFound;
  DWORD length_ = 0;
};

// Hands UTF-16 unit `unit` to `lookup` as Windows-1252; returns true once the look-up is decided.
bool FeedUtf16Unit(unsigned unit, ProfileLookup& lookup) {
  unsigned char byte;
  const bool itself = windows1252::FromUtf16(unit, byte);
  return lookup.Feed(itself ? byte : kStandIn | byte);
}

// Turns the bytes of a UTF-16 file into Windows-1252 as they stream past, a unit at a time. An odd
// last byte is no unit at all.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

  // Takes one byte of the file; returns true once the look-up is decided.
  bool Feed(unsigned char byte, ProfileLookup& lookup) {
    if (!haveFirstByte_) {
      firstByte_ = byte;
      haveFirstByte_ = true;
      return false;
    }
    haveFirstByte_ = false;
    const unsigned first = firstByte_;
    const unsigned second = byte;
    return FeedUtf16Unit(bigEndian_ ? (first << 8) | second : (second << 8) | first, lookup);
  }

 private:
  bool bigEndian_;
  bool haveFirstByte_ = false;
  unsigned char firstByte_ = 0;
};

// Turns the bytes of a UTF-8 file into Windows-1252 as they stream past, with '?' where they are no
// UTF-8 as the rules at the top say.
class Utf8Decoder {
 public:
  // Takes one byte of the file, `left` more bytes after it; returns true once the look-up is decided.
  bool Feed(unsigned char byte, off_t left, ProfileLookup& lookup) {
    if (ended_) return false;
    if (wanted_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        const bool wrongSecond = taken_ == 0 && ((lead_ == 0xE0 && byte < 0xA0) || (lead_ == 0xED && byte > 0x9F) ||
                                                 (lead_ == 0xF0 && byte < 0x90) || (lead_ == 0xF4 && byte > 0x8F));
        if (wrongSecond) {
          wanted_ = 0;
          return lookup.Feed(kStandIn | '?');
        }
        code_ = (code_ << 6) | (byte & 0x3Fu);
        if (++taken_ < wanted_) return false;
        wanted_ = 0;
        // A letter beyond 16 bits is two UTF-16 units, each a '?'.
        if (code_ >= 0x10000) return lookup.Feed(kStandIn | '?') || lookup.Feed(kStandIn | '?');
        return FeedUtf16Unit(code_, lookup);
      }
      wanted_ = 0;
      if (lookup.Feed(kStandIn | '?')) return true;
    }
    if (byte < 0x80) return lookup.Feed(byte);
    const unsigned length = byte >= 0xC2 && byte < 0xE0   ? 1
                            : byte >= 0xE0 && byte < 0xF0 ? 2
                            : byte >= 0xF0 && byte < 0xF5 ? 3
                                                          : 0;
    if (length == 0) return lookup.Feed(kStandIn | '?');
    if (left < static_cast<off_t>(length)) {
      ended_ = true;
      return lookup.Feed(kStandIn | '?');
    }
    lead_ = byte;
    wanted_ = length;
    taken_ = 0;
    code_ = byte & (length == 1 ? 0x1Fu : length == 2 ? 0x0Fu : 0x07u);
    return false;
  }

  // At the end of the file: a sequence still open (the file grew while it was read) is a '?'.
  void Finish(ProfileLookup& lookup) {
    if (wanted_ > 0 && !ended_) lookup.Feed(kStandIn | '?');
  }

 private:
  unsigned char lead_ = 0;
  unsigned wanted_ = 0;  // continuation bytes the open sequence takes, 0 when none is open
  unsigned taken_ = 0;
  unsigned code_ = 0;
  bool ended_ = false;  // the file ends within the last sequence: the rest is one '?'
};

enum class Encoding { kBytes, kUtf8, kUtf16Little, kUtf16Big };

// Reads `fd` through `lookup` until the look-up is decided or the file ends; false on a read error.
bool ReadProfile(int fd, ProfileLookup& lookup) {
  // A UTF-8 sequence that the end of the file cuts short is told by the size of the file.
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  const off_t size = info.st_size;
  off_t offset = 0;
  unsigned char chunk[4096];
  bool atStart = true;
  Encoding encoding = Encoding::kBytes;
  Utf8Decoder utf8;
  Utf16Decoder little(false);
  Utf16Decoder big(true);
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      if (encoding == Encoding::kUtf8) utf8.Finish(lookup);
      lookup.EndLine();
      return true;
    }
    ssize_t i = 0;
    if (atStart) {
      // A file's first read holds its first bytes whole, unless the file is shorter.
      if (got >= 3 && chunk[0] == 0xEF && chunk[1] == 0xBB && chunk[2] == 0xBF) {
        encoding = Encoding::kUtf8;
        i = 3;
      } else if (got >= 2 && chunk[0] == 0xFF && chunk[1] == 0xFE) {
        encoding = Encoding::kUtf16Little;
        i = 2;
      } else if (got >= 2 && chunk[0] == 0xFE && chunk[1] == 0xFF) {
        encoding = Encoding::kUtf16Big;
        i = 2;
      }
      atStart = false;
    }
    for (; i < got; ++i) {
      bool decided;
      switch (encoding) {
        case Encoding::kUtf8: decided = utf8.Feed(chunk[i], size - (offset + i + 1), lookup); break;
        case Encoding::kUtf16Little: decided = little.Feed(chunk[i], lookup); break;
        case Encoding::kUtf16Big: decided = big.Feed(chunk[i], lookup); break;
        case Encoding::kBytes: decided = lookup.Feed(chunk[i]); break;
      }
      if (decided) return true;
    }
    offset += got;
  }
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                          char* buffer, DWORD size, const char* fileName) {
  if (buffer == nullptr || size == 0) return 0;
  if (defaultValue == nullptr) defaultValue = "";
  if (section == nullptr || key == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  char path[kUnixPathSize];
  if (fileName == nullptr || ResolveWindowsName(fileName, path) != WindowsName::kPath) {
    return CopyDefault(defaultValue, buffer, size);
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CopyDefault(defaultValue, buffer, size);

  ProfileLookup lookup(Trimmed(section), Trimmed(key), buffer, size);
  const bool read = ReadProfile(fd, lookup);
  close(fd);
  if (read && lookup.result() == Lookup::kFound) return lookup.length();
  return CopyDefault(defaultValue, buffer, size);
}
