#include "lib/companion/words/shown_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "lib/companion/system/system.h"
#include "lib/companion/words/local_time.h"
#include "lib/text/ascii.h"
#include "lib/text/utf8.h"

namespace {

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

// A backslash that would read as the start of \xNN.
bool LooksLikeEscape(const std::string& text, size_t at) {
  const auto hex = [&](size_t i) { return std::isxdigit(static_cast<unsigned char>(text[i])) != 0; };
  return text[at] == '\\' && text.size() - at >= 4 && text[at + 1] == 'x' && hex(at + 2) && hex(at + 3);
}

// Columns a printed cell takes, or its bytes from `from` to `to`: one per character. Printable
// leaves only whole characters.
size_t Width(const std::string& text, size_t from, size_t to) {
  if (!TerminalIsUtf8()) return to - from;
  size_t width = 0;
  for (size_t at = from; at < to; ++width) {
    // An ASCII byte is a character of its own.
    at += static_cast<unsigned char>(text[at]) < 0x80 ? 1 : utf8::Decode(text.data() + at, to - at).length;
  }
  return width;
}
size_t Width(const std::string& text) { return Width(text, 0, text.size()); }

// The bytes of the character at `at` of printable text: one in a code page, a lead byte and its
// continuation bytes in UTF-8.
size_t CharacterLength(const std::string& text, size_t at) {
  size_t length = 1;
  while (TerminalIsUtf8() && at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

// Where the word from `from` to `end` of `text`, too long for a line of `width` columns, is cut for
// the line it starts: after the last separator that fits, else after the last "-", "_" or ".", else
// after the last character that fits; a cut that would leave the line less than half full is not
// taken. Where not even one character fits, the whole word goes on the line. (A blank, which ends
// a word, is neither part of an \xNN nor of a character, so the look past `end` changes nothing.)
size_t LongWordCut(const std::string& text, size_t from, size_t end, size_t width) {
  size_t at = from;
  size_t columns = 0;
  size_t atSeparator = from;
  size_t atMark = from;
  while (at < end) {
    const bool escape = LooksLikeEscape(text, at);
    const size_t taken = escape ? 4 : 1;
    if (columns + taken > width) break;
    const char c = escape ? '\0' : text[at];
    at += escape ? 4 : CharacterLength(text, at);
    columns += taken;
    if (columns * 2 < width) continue;
    if (c == '\\' || c == '/') atSeparator = at;
    if (c == '-' || c == '_' || c == '.') atMark = at;
  }
  return atSeparator > from ? atSeparator : atMark > from ? atMark : at > from ? at : end;
}

// BrokenLines, handing each line to `take` as soon as it is whole. The words are not copied out of
// the text, each is measured once, and each cut looks at no more than a line of its word, so that
// the time is in proportion to the text and the memory to one line, however long a word.
template <class Take>
void BreakLines(const std::string& text, size_t width, bool name, Take take) {
  std::string line;  // the line being filled
  size_t lineWidth = 0;
  bool quoted = false;
  for (size_t at = 0;;) {
    // The next word: up to a blank outside double quotes (the whole text for a name).
    size_t end = at;
    for (; end < text.size() && (text[end] != ' ' || quoted || name); ++end) quoted = quoted != (text[end] == '"');
    size_t wordWidth = Width(text, at, end);  // of what is left of the word
    if (!line.empty() && lineWidth + 1 + wordWidth <= width) {
      line += ' ';
      line.append(text, at, end - at);
      lineWidth += 1 + wordWidth;
    } else {
      if (!line.empty()) take(line);
      while (wordWidth > width) {
        const size_t cut = LongWordCut(text, at, end, width);
        line.assign(text, at, cut - at);
        take(line);
        wordWidth -= Width(line);
        at = cut;
      }
      line.assign(text, at, end - at);
      lineWidth = wordWidth;
    }
    if (end == text.size()) break;
    at = end + 1;
  }
  take(line);
}

const char* Code(Colour colour) {
  switch (colour) {
    case Colour::kGood: return "\x1b[32m";
    case Colour::kWarning: return "\x1b[33m";
    case Colour::kBad: return "\x1b[31m";
    case Colour::kFaint: return "\x1b[2m";
    case Colour::kHeading: return "\x1b[1m";
    case Colour::kPlain: break;
  }
  return "";
}

std::string FormatTime(std::int64_t seconds, bool local, const char* format) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  const std::tm* utc = local ? nullptr : std::gmtime(&time);
  if (utc != nullptr) parts = *utc;
  char text[32] = "";
  if (local ? LocalTimeParts(time, parts) : utc != nullptr) std::strftime(text, sizeof text, format, &parts);
  return text;
}

}  // namespace

std::string EscapedText(const std::string& text, bool isUtf8, bool escapeControls) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // A run of printable ASCII but "\" (most of a name) stands as it is, in every encoding.
    size_t plain = at;
    while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7F && text[plain] != '\\') ++plain;
    if (plain > at) {
      shown.append(text, at, plain - at);
      at = plain;
      continue;
    }
    // In UTF-8, a byte that is no part of a well-formed character is shown as \xNN.
    utf8::Decoded character{1, static_cast<unsigned char>(text[at]), true};
    if (isUtf8) character = utf8::Decode(text.data() + at, text.size() - at);
    const unsigned value = character.value;
    // U+0080 to U+009F are controls in UTF-8 only; in a code page those bytes are characters.
    const bool control =
        escapeControls && (value < 0x20 || value == 0x7F || (isUtf8 && value >= 0x80 && value <= 0x9F));
    if (!character.wellFormed || control || LooksLikeEscape(text, at)) {
      shown += Hex(static_cast<unsigned char>(text[at]));
      ++at;
    } else {
      shown.append(text, at, character.length);
      at += character.length;
    }
  }
  return shown;
}

std::string Printable(const std::string& text) {
  // A UTF-8 terminal is shown the text's letters, not the bytes of the system's code page. Text in
  // ASCII alone, as most is, spells the same in every code page of the system and in UTF-8.
  if (!TerminalIsUtf8()) return EscapedText(text, false, true);
  return IsAscii(text) ? EscapedText(text, true, true) : EscapedText(SystemTextToUtf8(text), true, true);
}

std::string PrintableNative(const std::string& text) {
  return kSystemNamesInCodePage ? Printable(text) : EscapedText(text, true, true);
}

void AppendPainted(std::string& out, const std::string& text, Colour colour, bool enabled) {
  if (!enabled || colour == Colour::kPlain || text.empty()) {
    out += text;
    return;
  }
  out += Code(colour);
  out += text;
  out += "\x1b[0m";
}

std::string Paint(const std::string& text, Colour colour, bool enabled) {
  std::string painted;
  AppendPainted(painted, text, colour, enabled);
  return painted;
}

std::string LocalTime(std::int64_t seconds) { return FormatTime(seconds, true, "%Y-%m-%d %H:%M"); }
std::string UtcTime(std::int64_t seconds) { return FormatTime(seconds, false, "%Y-%m-%dT%H:%M:%SZ"); }

std::vector<std::string> BrokenLines(const std::string& text, size_t width, bool name) {
  std::vector<std::string> lines;
  BreakLines(text, width, name, [&](const std::string& line) { lines.push_back(line); });
  return lines;
}

std::string Table::Text(const std::string& indent, bool colour) const {
  std::string printed;
  const std::string levelIndent = "    ";
  // Each cell as it is printed, made once: it is measured and then printed.
  std::vector<std::vector<std::string>> shown;  // by row, by column
  shown.reserve(rows_.size());
  std::vector<std::vector<size_t>> widths;  // by level, by column
  for (const Row& row : rows_) {
    if (widths.size() <= row.level) widths.resize(row.level + 1);
    std::vector<size_t>& columns = widths[row.level];
    shown.emplace_back();
    shown.back().reserve(row.cells.size());
    for (size_t i = 0; i < row.cells.size(); ++i) {
      if (columns.size() <= i) columns.push_back(0);
      shown.back().push_back(Printable(row.cells[i].text));
      const size_t width = Width(shown.back().back());
      if (width > columns[i]) columns[i] = width;
    }
  }
  // Too wide a level: its widest column that may be narrowed gives up a column at a time, down
  // to a width that still reads. A column aligned right in any row of its level keeps its width;
  // that is looked up once, so that each column given up costs a look at the columns alone.
  constexpr size_t kNarrowest = 12;
  std::vector<std::vector<bool>> alignedRight(widths.size());  // by level, by column
  for (size_t level = 0; level < widths.size(); ++level) alignedRight[level].resize(widths[level].size(), false);
  for (const Row& row : rows_) {
    for (size_t i = 0; i < row.cells.size(); ++i) {
      if (row.cells[i].alignRight) alignedRight[row.level][i] = true;
    }
  }
  for (size_t level = 0; level < widths.size(); ++level) {
    std::vector<size_t>& columns = widths[level];
    const auto mayNarrow = [&](size_t column) { return !alignedRight[level][column] && columns[column] > kNarrowest; };
    for (;;) {
      size_t used = indent.size() + level * levelIndent.size();
      for (size_t width : columns) used += width + 2;
      if (columns.empty() || used - 2 <= kLineWidth) break;
      size_t widest = columns.size();
      for (size_t i = 0; i < columns.size(); ++i) {
        if (mayNarrow(i) && (widest == columns.size() || columns[i] > columns[widest])) widest = i;
      }
      if (widest == columns.size()) break;
      --columns[widest];
    }
  }
  // Each line is written straight into the text: a cell that fits is its one line, and only a cell
  // too wide is broken.
  static const std::string none;
  std::vector<std::vector<std::string>> broken;  // by column, for the row at hand
  for (size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    const std::vector<size_t>& columns = widths[row.level];
    broken.clear();
    broken.resize(row.cells.size());
    size_t height = 1;
    for (size_t i = 0; i < row.cells.size(); ++i) {
      if (Width(shown[r][i]) <= columns[i]) continue;
      broken[i] = BrokenLines(shown[r][i], columns[i], row.cells[i].name);
      if (broken[i].size() > height) height = broken[i].size();
    }
    for (size_t k = 0; k < height; ++k) {
      const size_t lineStart = printed.size();
      printed += indent;
      for (unsigned level = 0; level < row.level; ++level) printed += levelIndent;
      for (size_t i = 0; i < row.cells.size(); ++i) {
        const std::string& text = !broken[i].empty() ? (k < broken[i].size() ? broken[i][k] : none)
                                  : k == 0           ? shown[r][i]
                                                     : none;
        const size_t width = Width(text);
        const size_t padding = columns[i] > width ? columns[i] - width : 0;
        const bool last = i + 1 == row.cells.size();
        if (i > 0) printed += "  ";
        if (row.cells[i].alignRight) printed.append(padding, ' ');
        AppendPainted(printed, text, row.cells[i].colour, colour);
        if (!row.cells[i].alignRight && !last) printed.append(padding, ' ');
      }
      while (printed.size() > lineStart && printed.back() == ' ') printed.pop_back();
      printed += '\n';
    }
  }
  return printed;
}

std::string ShownName(const std::string& name) {
  if (name.empty()) return "(empty)";
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return blank(name.front()) || blank(name.back()) ? "\"" + name + "\"" : name;
}

std::string ShortenedPath(const std::string& path, std::uint64_t length) {
  return path.substr(0, 40) + "... (" + std::to_string(length) + " bytes)";
}

std::string Wrapped(const std::string& text, const std::string& indent) {
  // Two lines side by side are wider than one, so there are at most two lines for each line's
  // width of text, and the wrapped text is made in one piece of that size.
  const size_t width = kLineWidth - indent.size();
  std::string wrapped;
  wrapped.reserve(text.size() + (2 * text.size() / std::max<size_t>(width, 1) + 2) * (1 + indent.size()));
  BreakLines(text, width, false, [&](const std::string& line) {
    if (!wrapped.empty()) wrapped.append("\n").append(indent);
    wrapped += line;
  });
  return wrapped;
}

std::string ShortName(const std::string& name, const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  const size_t folders = separator == std::string::npos ? 0 : separator + 1;
  if (folders == 0 || folders == path.size() || name.size() <= folders || name.compare(0, folders, path, 0, folders) != 0) {
    return ShownName(name);
  }
  return ShownName(name.substr(folders));
}
