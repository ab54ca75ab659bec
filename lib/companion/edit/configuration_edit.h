// `add`, `set` and `remove` as a rewrite of the configuration's bytes: the bytes and the request in,
// the new bytes or a refusal out. Nothing here looks at a disk; edit.h reads the file, checks what
// only the disk can tell and writes the new bytes in its place.
//
// The edit acts through the line model (profile_lines.h), so on the lines the reader would read:
// the first section of the pass's name, and in it every line that the reader could take for the
// position's key, with "=" or without. `set` puts the new line where the first of them stood and
// takes out the others; `remove` takes them all out; a key that has no line gets one after the last
// key of the section, and a missing section is added at the end of the file. Every other byte of the
// file stays as it was: line ends, a byte-order mark, the encoding (a new line is written in the
// file's encoding and with its own line end).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "variants/pass_record.h"

enum class EditAction { kAdd, kSet, kRemove };

struct EditRequest {
  const Pass* pass;        // kStartPass or kStopPass (pass_record.h); the word "start"/"stop" maps via PassNamed
  EditAction action;
  unsigned position = 0;   // kFirstPosition to kLastPosition for kSet and kRemove; ignored for kAdd
  std::string path;        // for kAdd and kSet, in the system's code page (ANSI on Windows, Windows-1252 natively)
  bool dryRun = false;
  // For kSet and kRemove: the path that the caller showed the position to read (as `check` reads
  // it). Where the position reads another now, another program changed the file since it was shown,
  // and the edit is refused rather than made on a line that the user never saw.
  std::optional<std::string> expected;
  // For kAdd and kSet: make the edit even where another key of the section names the path already
  // (the pass then acts on its group once for each key). Without it such an edit is refused, with
  // EditResult::listedAlready, so that a face may ask the user first.
  bool evenIfListed = false;
};

// Lines of text, held as one text and where each line ends in it, so that a list of many short
// lines costs little more than their letters.
class LineList {
 public:
  void Add(const std::string& line);
  std::size_t count() const { return ends_.size(); }
  std::string operator[](std::size_t i) const;
  // Makes room for `lines` more lines of `bytes` bytes in all.
  void Reserve(std::size_t lines, std::size_t bytes);

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

struct EditResult {
  enum class Status { kChanged, kRefused } status;
  unsigned position = 0;  // the position changed (for kAdd: the one chosen)
  // For a refusal: why and what to do. For a change: what was done besides the lines (the file was
  // made), or that nothing was written; empty when nothing more is to be said. What the module now
  // reads there is check's to tell (WhatNowHappens, check.h).
  std::string message;
  LineList removed;  // the lines taken out, as they stood (without line ends)
  LineList added;    // the lines put in
  // A refusal only because another key of the section names the path already: made all the same
  // with EditRequest::evenIfListed.
  bool listedAlready = false;
};

// A refusal for `message`, about `position` where it is one.
EditResult EditRefused(const std::string& message, unsigned position = 0);

// Why `request` can be made on no file at all: a position outside 1 to 5, or a path that is empty,
// holds a line end or a NUL, is longer than the module takes, or that no line makes the reader give
// back as it is. Empty when nothing of the request itself stands in the way.
std::string RequestRefusal(const EditRequest& request);

// A configuration made for an edit where there is none: a short comment and both sections, empty.
std::string NewConfiguration();

// What an edit makes of a file: the result the faces show, and for a change the file's new bytes.
struct Rewrite {
  EditResult result;
  std::string bytes;
};

// The bytes of the configuration `bytes` changed as `request` asks (RequestRefusal said nothing
// against it): for `add`, at the lowest position whose key is missing or empty, as the reader reads
// them. Refused where `add` finds every position set, or `remove` a position without a line.
// `made`: `bytes` is NewConfiguration(), made for this edit, so every line of it is one put in.
// The bytes are gone through twice, each line as it streams past, so that an edit costs time in
// proportion to the file's length and holds little more than the bytes in and the bytes out.
Rewrite RewriteConfiguration(const std::string& bytes, bool made, const EditRequest& request);
