// What `check` finds where the module reads a value otherwise than the user wrote it: letters that
// the code page lacks, a UTF-8 or UTF-16 file without its byte-order mark, a comment after a value,
// and a path that begins with "/". What the reader makes of the bytes is the reader's rule
// (profile_lines.h); these only tell the user what it made of them.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/report/check_report.h"
#include "lib/reader/profile_lines.h"

// A value of the file as the module reads it at one position: its line (the one the reader takes,
// with "=") and what check found there.
struct ValueRead {
  Place place;
  const ProfileLine* line;
  const PositionReport* position;
};

// Whether the bytes of an 8-bit file look like UTF-8: some of them make characters of two bytes or
// more, and every byte above 127 is part of one. (Text in a single-byte code page rarely does: a
// letter such as "Ã" would have to stand before one of the bytes 0x80 to 0xBF every time.)
class Utf8Look {
 public:
  // Weighs the bytes of the file's next line.
  void Weigh(const ProfileLine& line);
  bool LooksLikeUtf8() const { return multiByte_ && !otherwise_; }

 private:
  bool multiByte_ = false;
  bool otherwise_ = false;
};

// Whether the bytes of a file look like UTF-16, as Notepad's "Unicode" is, saved without its
// byte-order mark: more than half of the bytes at odd places in the file (little-endian) or at even
// ones (big-endian) are NUL, as the high bytes of Latin letters are. Text in a code page holds none.
class Utf16Look {
 public:
  // Weighs the bytes of the file's next line, as the reader takes a file without a mark: byte for
  // byte, from where the line begins in the file.
  void Weigh(const ProfileLine& line);
  // kUtf16Little or kUtf16Big where the bytes look so, else kBytes.
  ProfileEncoding Looks() const;

 private:
  std::size_t bytes_[2] = {0, 0};  // at even and at odd places
  std::size_t nuls_[2] = {0, 0};
};

// Letters of the value that the code page lacks, which the reader hands over as their best fit
// ("A" for "Ā") or as "?": the module renames another name than the line shows, or none.
void LettersReadOtherwise(CheckReport& report, const ValueRead& value);

// A comment after the value ("a\h.bgl ; summer"): the reader takes it for part of the path, so
// where the path before it names a file and the whole names none, the user meant the first.
void CommentInValue(CheckReport& report, const ValueRead& value);

// A path that begins with "/": a Linux path under Wine, the root of the current drive on Windows.
// A note, with the path that names the same file everywhere.
void LinuxPath(CheckReport& report, const ValueRead& value);

// An 8-bit file that looks like UTF-8 (`look`), as Notepad saves "UTF-8": the module reads each of
// its bytes as a letter of the code page, so a value with a letter of two bytes or more names
// another file. One finding for all the values in `values` that hold one, but those whose names as
// read stand on disk while none as meant does: those files were named so on purpose.
void Utf8WithoutMark(CheckReport& report, const Utf8Look& look, ProfileEncoding encoding,
                     const std::vector<ValueRead>& values);

// A file without a byte-order mark that looks like UTF-16 (`look`): the reader takes it for ANSI
// text, where each NUL ends a name or value, so the module reads none of its lines as written.
void Utf16WithoutMark(CheckReport& report, const Utf16Look& look, ProfileEncoding encoding);
