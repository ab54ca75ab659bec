#include "edit.h"

#include <string>
#include <vector>

#include "advice.h"
#include "check.h"
#include "name_identity.h"
#include "pass_words.h"
#include "profile_lines.h"
#include "simulator_folder.h"
#include "system.h"
#include "variant_list.h"

const char kEditTemporaryName[] = "modules\\Korvanel.ini.new";

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Where(const Pass& pass, unsigned position) {
  return std::string("[") + pass.section + "] " + PositionKey(position);
}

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

// Where the reader looks for one key: the section it searches (its first of the name), and in it
// every line it could take for the key, with "=" or without, in the file's order.
struct KeyLines {
  size_t section = kNone;      // the index of the section's line
  size_t lastKey = kNone;      // of the section's last key line (its own line where it has none)
  std::vector<size_t> keys;
};

// Found by the reader's own search, run again with each line it took set aside, until it takes none.
KeyLines FindKeyLines(const std::vector<ProfileLine>& lines, const Pass& pass, unsigned position) {
  KeyLines found;
  std::vector<bool> taken(lines.size(), false);
  for (;;) {
    ProfileSearch search(pass.section, PositionKey(position));
    KeyLines within;
    size_t hit = kNone;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (taken[i]) continue;
      if (!search.Take(lines[i])) {
        if (search.line() != 0) hit = i;
        break;
      }
      if (!search.inSection()) continue;
      if (within.section == kNone) {
        within.section = within.lastKey = i;
        continue;
      }
      if (lines[i].kind == ProfileLine::kKey) within.lastKey = i;
    }
    if (hit == kNone) {
      within.keys = found.keys;
      return within;
    }
    taken[hit] = true;
    found.keys.push_back(hit);
  }
}

// The configuration file's bytes, all of them.
FileState ReadWholeConfiguration(std::string& bytes, std::string& problem) {
  return ReadFileInChunks(
      kConfigFileName, [&](const char* piece, size_t size) {
        bytes.append(piece, size);
        return true;
      }, problem);
}

EditResult Refused(const std::string& message, unsigned position = 0) {
  EditResult result{EditResult::Status::kRefused, position, message, {}, {}};
  return result;
}

// A new configuration: a short comment and both sections, empty.
std::string NewConfiguration() {
  std::string text =
      "; Korvanel: the files the module switches, up to five a section (DynamicScenery1 to 5).\r\n"
      "; Change the lists with korvanel add, set and remove; korvanel check tells what the module will do.\r\n";
  for (const Pass* pass : kPasses) text += std::string("[") + pass->section + "]\r\n";
  return text;
}

// What the module now does with the position, in check's words: its verdict and what check finds
// about it.
std::string WhatNowHappens(const Pass& pass, unsigned position) {
  const CheckReport report = CheckConfiguration();
  std::string message;
  for (const SectionReport& section : report.sections) {
    if (section.pass != &pass) continue;
    for (const PositionReport& read : section.positions) {
      if (read.position != position) continue;
      message = Where(pass, position) +
                (read.keyState == KeyState::kMissing ? " is not set" : " now reads " + Quoted(read.path)) +
                " (verdict: " + TextOf(read.verdict).words + ").";
    }
  }
  for (const Finding& finding : report.findings) {
    for (const Place& place : finding.places) {
      if (place.pass == &pass && place.position == position) {
        message += std::string(" ") + (finding.level == Level::kWarning ? "Warning" : "Note") + " (" +
                   TextOf(finding.code).code + "): " + finding.message;
        break;
      }
    }
  }
  return message;
}

}  // namespace

EditResult EditConfiguration(const EditRequest& request) {
  const Pass& pass = *request.pass;
  const bool removing = request.action == EditAction::kRemove;
  if (request.action != EditAction::kAdd && PositionKey(request.position) == nullptr) {
    return Refused("There is no position " + std::to_string(request.position) + ": the positions are 1 to 5.");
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
                     " bytes long; the module passes over a path of 199 bytes or more. Shorten it to 198 bytes or "
                     "less (a path relative to the simulator's folder is shorter than a full one).");
    }
    keyLine = KeyLine("DynamicScenery0", path);
    if (keyLine.empty()) return Refused("The path " + Quoted(path) + " cannot be written so that the reader gives it "
                                        "back as it is. Give it without its quotes or blanks.");
    // The simulator's folder, or a folder that holds it, would have the module rename the folder
    // the simulator runs in (a folder picked in a hurry is the one the dialog opened on).
    const std::string simulator = NameIdentity(".");
    const std::string named = NameIdentity(path);
    if (named == simulator || IsInside(simulator, named)) {
      return Refused("The path " + Quoted(path) + " is the simulator's folder itself" +
                     (named == simulator ? "" : " or a folder that holds it") +
                     ", which the module must not rename. Give a file or folder inside the simulator's folder.");
    }
  }

  if (!HoldsModulesFolder()) {
    return Refused("There is no modules folder in " + Quoted(CurrentFolder()) +
                   ". Is this the simulator's folder? If not, " + Advice().otherFolder +
                   "; the modules folder is not made here.");
  }
  std::string bytes;
  std::string problem;
  const FileState state = ReadWholeConfiguration(bytes, problem);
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
  const NameFacts before = LookUpName(kConfigFileName);
  const std::string original = bytes;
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
  if (created) bytes = NewConfiguration();

  ProfileEncoding encoding = ProfileEncoding::kBytes;
  std::vector<ProfileLine> lines = ReadProfileLines(bytes, &encoding);
  // An odd last byte of a UTF-16 file is no character: it stays the file's last byte, after any line
  // put in.
  std::string tail;
  if ((encoding == ProfileEncoding::kUtf16Little || encoding == ProfileEncoding::kUtf16Big) && bytes.size() % 2 == 1) {
    tail = bytes.substr(bytes.size() - 1);
    bytes.pop_back();
    lines = ReadProfileLines(bytes);
  }

  // The position: for `add`, the lowest whose key is missing or empty, as the reader reads them.
  unsigned position = request.position;
  if (request.action == EditAction::kAdd) {
    position = 0;
    for (unsigned candidate = kLastPosition; candidate >= kFirstPosition; --candidate) {
      ProfileSearch search(pass.section, PositionKey(candidate));
      for (const ProfileLine& line : lines) {
        if (!search.Take(line)) break;
      }
      if (!search.found() || search.value().empty()) position = candidate;
    }
    if (position == 0) {
      return Refused(std::string("All five positions of [") + pass.section + "] are set. " +
                     Advice().replaceOrFree(pass));
    }
  }
  if (!removing) keyLine = KeyLine(PositionKey(position), request.path);
  const KeyLines found = FindKeyLines(lines, pass, position);
  if (removing && found.keys.empty()) {
    return Refused(Where(pass, position) + " has no line, so it reads as not set already; nothing was changed.",
                   position);
  }

  // The file's own line end: that of its first line that has one, else CR LF.
  std::string lineEnd = Encoded("\r\n", encoding);
  for (const ProfileLine& line : lines) {
    if (line.next > line.end) {
      lineEnd = bytes.substr(line.end, line.next - line.end);
      break;
    }
  }

  EditResult result{EditResult::Status::kChanged, position, "", {}, {}};
  std::vector<std::string> newLines;  // put in after `insertAfter`, or at the end
  size_t insertAfter = kNone;
  size_t replace = kNone;
  std::vector<bool> drop(lines.size(), false);
  for (size_t k = 0; k < found.keys.size(); ++k) {
    const size_t i = found.keys[k];
    result.removed.push_back(lines[i].text);
    if (k == 0 && !removing) {
      replace = i;
    } else {
      drop[i] = true;
    }
  }
  if (!removing) {
    if (found.section == kNone) {
      newLines = {std::string("[") + pass.section + "]", keyLine};
    } else if (replace == kNone) {
      newLines = {keyLine};
      insertAfter = found.lastKey;
    }
    result.added = found.section == kNone ? newLines : std::vector<std::string>{keyLine};
  }

  // The new bytes: each line as it stood, line end included, but for the lines changed. Lines put
  // in after a last line without a line end come each after a line end of their own, so that the
  // file still ends without one; where such a last line is taken out, so is the line end before it.
  std::string out = lines.empty() ? bytes : bytes.substr(0, lines.front().begin);
  size_t lastEnd = 0;  // bytes of the line end that `out` ends with
  const auto putIn = [&](bool endless) {
    for (const std::string& text : newLines) {
      out += endless ? lineEnd + Encoded(text, encoding) : Encoded(text, encoding) + lineEnd;
    }
    lastEnd = endless ? 0 : lineEnd.size();
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const ProfileLine& line = lines[i];
    const bool last = i + 1 == lines.size();
    const bool endless = line.next == line.end;
    if (drop[i]) {
      if (last && endless && lastEnd > 0) out.resize(out.size() - lastEnd);
      continue;
    }
    out += i == replace ? Encoded(keyLine, encoding) : bytes.substr(line.begin, line.end - line.begin);
    out += bytes.substr(line.end, line.next - line.end);
    lastEnd = line.next - line.end;
    if (i == insertAfter) putIn(last && endless);
  }
  if (!lines.empty()) out += bytes.substr(lines.back().next);
  if (found.section == kNone && !removing) putIn(!lines.empty() && lines.back().next == lines.back().end);
  out += tail;

  if (created) {
    result.added = {};
    for (const ProfileLine& line : ReadProfileLines(out)) result.added.push_back(line.text);
  }
  if (request.dryRun) {
    result.message = "Nothing was written (--dry-run).";
    return result;
  }
  if (!RemoveFileIfThere(kEditTemporaryName, problem)) {
    return Refused(std::string(kEditTemporaryName) + ", left by an edit that was cut off, cannot be removed (" +
                   problem + "). Delete it, then edit again.", position);
  }
  if (out != original || created) {
    // The file is replaced only where it still holds what was read, under the same identity.
    bool changedMeanwhile = false;
    const auto unchanged = [&]() {
      std::string now;
      std::string why;
      const FileState stateNow = ReadWholeConfiguration(now, why);
      const NameFacts facts = LookUpName(kConfigFileName);
      changedMeanwhile = created ? stateNow != FileState::kMissing
                                 : stateNow != FileState::kRead || now != original || facts.volume != before.volume ||
                                       facts.file != before.file || facts.modified != before.modified;
      return !changedMeanwhile;
    };
    if (!ReplaceFileSafely(kConfigFileName, kEditTemporaryName, out, unchanged, problem)) {
      return Refused(std::string(kConfigFileName) + " was not changed: " + problem + ". " +
                     (changedMeanwhile
                          ? Advice().editAgain
                          : "Let this user write in the modules folder, or close the program that holds the file."),
                     position);
    }
  }
  result.message = (created ? std::string(kConfigFileName) + " was made, with both sections. " : std::string()) +
                   WhatNowHappens(pass, position);
  return result;
}
