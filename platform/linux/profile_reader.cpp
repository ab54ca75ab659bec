// GetPrivateProfileStringA for systems without one, following the rules of the Windows reader:
// - section and key names match without regard to (ASCII) letter case, and blanks around them and
//   around the value are dropped;
// - a value enclosed in a matching pair of single or double quotes loses them;
// - a line ends at CR, LF or CR LF;
// - a NUL byte ends the name or value it stands in, blanks before it included, as in Wine's reader,
//   which holds names and values as C strings: the rest of the line still counts for finding its
//   "=" and last "]", but adds nothing to the name or value;
// - text arrives in the system's code page, which here is UTF-8, as file names on disk are: a file
//   of 8-bit text, or of UTF-8 behind its byte-order mark (which is skipped), is taken byte for
//   byte; a file that starts with a UTF-16 byte-order mark, little- or big-endian, is decoded into
//   UTF-8, with '?' for a surrogate without its partner. Windows hands the same letters over in its
//   ANSI code page, so a value names the same file either way;
// - a section line is "[" name "]", up to the last "]" of the line; a "[" line without "]" is a
//   key line like any other;
// - a line without "=" is a key without a value: found first, it gives the default, as on Windows;
// - only the first section of a name, and within it the first key of a name, is searched;
// - the value is cut to the buffer's size less one and terminated; the default (less trailing
//   spaces) is copied instead when the file, the section or the key is missing.
// It reads the file in fixed chunks and matches names as they stream past, so a line of any length
// costs no memory and is cut, never overflowing the buffer; UTF-16 is decoded as it streams past too.
// A backslash in the file name is a folder separator. Only named look-ups are served: a null section
// or key gives an empty result.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform_api.h"
#include "unix_path.h"

namespace {

// Blanks within a line; CR and LF end it. ^Z counts as blank, as in old DOS files.
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1a; }
bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }
unsigned char Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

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

  void Feed(unsigned char c) {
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

  void Feed(unsigned char c) {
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
  unsigned char first_ = 0;
  unsigned char last_ = 0;     // the last non-blank byte
  unsigned char lastFed_ = 0;  // the last byte, blank or not
  bool ended_ = false;         // a NUL came: nothing after it belongs to the value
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

  // Takes one byte of the file; returns true once the look-up is decided.
  bool Feed(unsigned char c) {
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

// Turns the bytes of a UTF-16 file into the UTF-8 bytes of its text as they stream past.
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
    const unsigned unit = bigEndian_ ? (first << 8) | second : (second << 8) | first;
    if (highSurrogate_ != 0) {
      const unsigned high = highSurrogate_;
      highSurrogate_ = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) return Emit(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), lookup);
      if (lookup.Feed('?')) return true;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
      return false;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) return lookup.Feed('?');
    return Emit(unit, lookup);
  }

  // At the end of the file: a high surrogate still waiting for its partner is a '?'; an odd last
  // byte is no unit at all.
  void Finish(ProfileLookup& lookup) {
    if (highSurrogate_ != 0) lookup.Feed('?');
  }

 private:
  static bool Emit(unsigned code, ProfileLookup& lookup) {
    unsigned char bytes[4];
    unsigned count;
    if (code < 0x80) {
      bytes[0] = static_cast<unsigned char>(code);
      count = 1;
    } else if (code < 0x800) {
      bytes[0] = static_cast<unsigned char>(0xC0 | (code >> 6));
      count = 2;
    } else if (code < 0x10000) {
      bytes[0] = static_cast<unsigned char>(0xE0 | (code >> 12));
      count = 3;
    } else {
      bytes[0] = static_cast<unsigned char>(0xF0 | (code >> 18));
      count = 4;
    }
    for (unsigned i = 1; i < count; ++i) {
      bytes[i] = static_cast<unsigned char>(0x80 | ((code >> (6 * (count - 1 - i))) & 0x3F));
    }
    for (unsigned i = 0; i < count; ++i) {
      if (lookup.Feed(bytes[i])) return true;
    }
    return false;
  }

  bool bigEndian_;
  bool haveFirstByte_ = false;
  unsigned char firstByte_ = 0;
  unsigned highSurrogate_ = 0;
};

enum class Encoding { kBytes, kUtf16Little, kUtf16Big };

// Reads `fd` through `lookup` until the look-up is decided or the file ends; false on a read error.
bool ReadProfile(int fd, ProfileLookup& lookup) {
  unsigned char chunk[4096];
  bool atStart = true;
  Encoding encoding = Encoding::kBytes;
  Utf16Decoder little(false);
  Utf16Decoder big(true);
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      if (encoding == Encoding::kUtf16Little) little.Finish(lookup);
      if (encoding == Encoding::kUtf16Big) big.Finish(lookup);
      lookup.EndLine();
      return true;
    }
    ssize_t i = 0;
    if (atStart) {
      // A file's first read holds its first bytes whole, unless the file is shorter.
      if (got >= 3 && chunk[0] == 0xEF && chunk[1] == 0xBB && chunk[2] == 0xBF) {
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
        case Encoding::kUtf16Little: decided = little.Feed(chunk[i], lookup); break;
        case Encoding::kUtf16Big: decided = big.Feed(chunk[i], lookup); break;
        case Encoding::kBytes: decided = lookup.Feed(chunk[i]); break;
      }
      if (decided) return true;
    }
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
  if (fileName == nullptr || !ToUnixPath(fileName, path)) return CopyDefault(defaultValue, buffer, size);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CopyDefault(defaultValue, buffer, size);

  ProfileLookup lookup(Trimmed(section), Trimmed(key), buffer, size);
  const bool read = ReadProfile(fd, lookup);
  close(fd);
  if (read && lookup.result() == Lookup::kFound) return lookup.length();
  return CopyDefault(defaultValue, buffer, size);
}
