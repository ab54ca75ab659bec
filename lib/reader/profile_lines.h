// The lines of a configuration file as the Windows profile reader takes them: how the file is
// decoded, where a line ends, and what each line is (a section, a key and its value, a comment, a
// blank). Our Linux profile reader reads through this, and the companion shows and edits the file
// through it, so that what the companion says of a line is what the reader makes of it. The tests
// hold it against the real reader under Wine.
//
// The rules:
// - text is in the ANSI code page (Windows-1252 on Linux, the code page Wine takes for Western
//   locales) and is handed over in it: a file of 8-bit text is taken byte for byte; a file that
//   starts with a UTF-8 byte-order mark, or a UTF-16 one (little- or big-endian), is decoded (the
//   mark is skipped) and each UTF-16 unit becomes its byte in the code page as WideCharToMultiByte
//   makes it: its own, else its "best fit" (A for Ā), else '?' (so a letter beyond 16 bits, a pair of
//   units, is "??"). Such a stand-in byte means nothing to the reader, which reads the text in
//   UTF-16 where "＝" is no "=" and "　" no blank: it is no blank, line end, "=", "[", "]" or quote,
//   and a name that holds one matches no wanted name. An odd last byte of a UTF-16 file is no
//   character;
// - bytes of a UTF-8 file that are no well-formed UTF-8 (text/utf8.h says which are) become '?' as
//   in Wine's decoder: a byte that starts no character is one; a lead byte with the continuation
//   bytes that fit it is one where the next byte does not fit, and that byte is taken into the
//   '?' where it is the second and a continuation byte of the wrong range (80-9F after E0, say),
//   else read afresh; and where the file ends before a sequence would, everything from its first
//   byte on is one '?';
// - a line ends at CR, LF or CR LF;
// - blanks (space, tab, vertical tab, form feed and ^Z, as in old DOS files) around names and values
//   are dropped, inner ones kept;
// - a NUL byte ends the name or value it stands in, blanks before it included, as in the Windows
//   reader, which holds names and values as C strings: the rest of the line still counts for finding
//   its "=" and last "]", but adds nothing to the name or value;
// - a line whose first non-blank character is "[" and that has a "]" is a section line, its name
//   running to the last "]"; a "[" line without "]" is a key line like any other;
// - a line whose first non-blank character is ";" or "#" is a comment: no key of ours can start so;
// - any other line is a key, named up to its first "="; a line without "=" is a key without a
//   value, which the reader takes, found first, for the key missing;
// - a value in a matching pair of single or double quotes loses them;
// - names match without regard to (ASCII) letter case, and only the first section of a name, and in
//   it the first key of a name, is searched.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class ProfileEncoding { kBytes, kUtf8Mark, kUtf16Little, kUtf16Big };

struct ProfileLine {
  enum Kind { kBlank, kComment, kSection, kKey };
  Kind kind = kBlank;
  unsigned number = 0;    // counted from 1
  std::string text;       // the line decoded, without its line end
  std::string standIns;   // for each byte of `text`: 1 where it stands in for a letter, else 0
  // What the stand-ins stand for, in the order of `text`: the `size` bytes from `at` stand for
  // `letter`, a Unicode code point as the file spells it (a letter beyond 16 bits is one, its two
  // '?' bytes together); kNoLetter where the file's bytes are no character (UTF-8 that is not
  // well-formed), and a lone UTF-16 surrogate stands for itself (0xD800 to 0xDFFF), no letter either.
  // Only the first kStandInsKept stand-ins of the line are told, and the first kStandInsKept after
  // its first "=", so that a line of any length costs only its text and its marks: the blanks
  // between the "=" and a value are no stand-ins, so the part of a value that the module reads
  // (at most 199 bytes) has all its stand-ins told.
  static constexpr std::size_t kStandInsKept = 256;
  struct StandIn {
    std::size_t at;
    std::size_t size;
    unsigned letter;
  };
  static constexpr unsigned kNoLetter = ~0u;
  std::vector<StandIn> stoodFor;
  std::string name;       // of a section or key, as the reader matches it
  bool plainName = true;  // false where the name holds a stand-in: it matches no wanted name
  bool hasEquals = false;  // a key line with "="; one without is a key without a value
  std::string value;      // of a key with "=", as the reader gives it, in full
  std::size_t valueAt = 0;  // where `value` begins in `text`
  bool quoted = false;      // the value lost a pair of quotes around it
  // Where the line stands in the file's bytes: from `begin` to `end` the line, then its line end up
  // to `next`.
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// Decodes a file as it streams past and hands over each line as soon as it is complete, so that a
// reader can stop early and a line of any length costs only its own length.
class ProfileLineReader {
 public:
  // Called for each line; returning false stops the reading. A handler may take what it keeps of
  // the line (std::move) rather than copy a long one: the reader starts the next line afresh.
  using OnLine = std::function<bool(ProfileLine&)>;

  explicit ProfileLineReader(OnLine onLine) : onLine_(std::move(onLine)) {}

  // Takes the next bytes of the file; false once a line's handler has stopped the reading.
  bool Feed(const char* bytes, std::size_t size);
  // Ends the file, handing over its last line; false when stopped.
  bool Finish();

  ProfileEncoding encoding() const { return encoding_; }

 private:
  bool Start();        // looks at the first bytes for a byte-order mark, then reads them
  void Byte(unsigned char byte);
  // Decodes the bytes of a UTF-8 file held back so far; `atEnd` once no more will come.
  void DrainUtf8(bool atEnd);
  // Hands over the sequence at `bytes`, `left` bytes before the file's end and at `at` in the file,
  // as Wine's decoder makes it; returns the bytes it took.
  std::size_t Utf8Sequence(const char* bytes, std::size_t left, std::size_t at);
  // Hands over UTF-16 unit `unit` as its byte in the code page.
  void Utf16Unit(unsigned unit, std::size_t start, std::size_t stop);
  // One character of the text, from `start` to `stop` in the file; `standIn` as in ProfileLine, for
  // `letter`: a stand-in of its own, or unless `first`, one more byte of the one before it.
  void Character(unsigned char byte, bool standIn, std::size_t start, std::size_t stop,
                 unsigned letter = ProfileLine::kNoLetter, bool first = true);
  bool EndLine();

  OnLine onLine_;
  ProfileEncoding encoding_ = ProfileEncoding::kBytes;
  std::size_t offset_ = 0;  // bytes of the file seen
  bool started_ = false;    // the file's first bytes were looked at for a byte-order mark
  std::string head_;        // the first bytes, until there are enough to tell the encoding
  unsigned char pending_ = 0;  // the first byte of a UTF-16 unit
  bool havePending_ = false;
  std::string ahead_;          // bytes of a UTF-8 file not yet decoded, from `aheadAt_` on
  std::size_t aheadAt_ = 0;

  bool afterCr_ = false;  // a CR ended the line, and an LF may follow
  // The stand-ins of the line so far, counted afresh after its first "=", and whether the last one
  // is told in stoodFor.
  bool afterEquals_ = false;
  std::size_t standInsCounted_ = 0;
  bool standInTold_ = true;
  bool stopped_ = false;
  ProfileLine line_;
  unsigned number_ = 0;
};

// The bytes that UTF-16 unit `unit` becomes in the code page, as WideCharToMultiByte makes them: its
// own, else its best fit, else '?'. `itself` is false for a best fit or a '?'.
std::string UnitInCodePage(unsigned unit, bool& itself);

// A wanted section or key name as the reader matches it: its blanks around dropped.
std::string TrimmedProfileName(const std::string& name);

// How the reader takes a section or key line for a wanted name (as TrimmedProfileName gives it).
enum class LineMatch {
  kOther,      // the line's name is another
  kTaken,      // it is the wanted name, ASCII letter case aside: the reader takes the line for it
  kLookAlike,  // it shows as the wanted name, but a letter of it stands in for another ("2" for the
               // full-width "２"), which the reader compares as itself: it takes the line for no name
};
// The one rule by which our profile reader, `check` and the edits tell which lines the reader takes.
LineMatch MatchLine(const ProfileLine& line, const std::string& wanted);

// The reader's rule for sections: only the first section of a name is searched.
class FirstSection {
 public:
  explicit FirstSection(const std::string& name) : name_(TrimmedProfileName(name)) {}
  // Follows the file to its next line; false once the section has ended, for that line and every
  // later one. Only a section line begins or ends a section.
  bool Follow(const ProfileLine& line) { return line.kind == ProfileLine::kSection ? FollowSection(line) : !ended_; }
  // Whether the line followed last lies in the section (its own line included).
  bool inSection() const { return in_; }

 private:
  bool FollowSection(const ProfileLine& line);

  std::string name_;
  bool in_ = false;
  bool ended_ = false;
};

// The reader's search for the value of one key, line by line: only the first section of the name is
// searched, and in it only the first key of the name; a key line without "=" found so gives nothing.
class ProfileSearch {
 public:
  ProfileSearch(const std::string& section, const std::string& key);
  // Looks at the next line; false once the search is decided. Only a section line or a line in the
  // section can decide it; the other lines, most lines of a large file, are passed at once.
  bool Look(const ProfileLine& line) {
    return line.kind != ProfileLine::kSection && !section_.inSection() ? section_.Follow(line) : LookClosely(line);
  }
  // The number of the key's line that the search took, with "=" or without; 0 when none.
  unsigned line() const { return line_; }
  // Whether it found a value: the key's line has "=".
  bool found() const { return found_; }
  const std::string& value() const { return value_; }
  // Whether the value lost a pair of quotes around it.
  bool quoted() const { return quoted_; }

 private:
  bool LookClosely(const ProfileLine& line);

  FirstSection section_;
  std::string key_;
  unsigned line_ = 0;
  bool found_ = false;
  std::string value_;
  bool quoted_ = false;
};

// Every line of a whole file.
std::vector<ProfileLine> ReadProfileLines(const std::string& bytes, ProfileEncoding* encoding = nullptr);

// Whether two section or key names are one to the reader: ASCII letter case does not matter.
bool SameProfileName(const std::string& a, const std::string& b);
