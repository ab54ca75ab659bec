#include "lib/companion/words/shown_text.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "lib/companion/system/system.h"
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


// Columns a printed cell takes: one per character. Printable leaves only whole characters.
size_t Width(const std::string& text) {
  if (!TerminalIsUtf8()) return text.size();
  size_t width = 0;
  for (size_t at = 0; at < text.size(); at += utf8::Decode(text.data() + at, text.size() - at).length) ++width;
  return width;
}

// The bytes of the character at `at` of printable text: one in a code page, a lead byte and its
// continuation bytes in UTF-8.
size_t CharacterLength(const std::string& text, size_t at) {
  size_t length = 1;
  while (TerminalIsUtf8() && at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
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
  const std::tm* parts = local ? std::localtime(&time) : std::gmtime(&time);
  char text[32] = "";
  if (parts != nullptr) std::strftime(text, sizeof text, format, parts);
  return text;
}

}  // namespace

std::string EscapedText(const std::string& text, bool isUtf8, bool escapeControls) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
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
  // A UTF-8 terminal is shown the text's letters, not the bytes of the system's code page.
  return TerminalIsUtf8() ? EscapedText(SystemTextToUtf8(text), true, true) : EscapedText(text, false, true);
}

std::string PrintableNative(const std::string& text) {
  return kSystemNamesInCodePage ? Printable(text) : EscapedText(text, true, true);
}

std::string Paint(const std::string& text, Colour colour, bool enabled) {
  if (!enabled || colour == Colour::kPlain || text.empty()) return text;
  return Code(colour) + text + "\x1b[0m";
}

std::string LocalTime(std::int64_t seconds) { return FormatTime(seconds, true, "%Y-%m-%d %H:%M"); }
std::string UtcTime(std::int64_t seconds) { return FormatTime(seconds, false, "%Y-%m-%dT%H:%M:%SZ"); }

std::vector<std::string> BrokenLines(const std::string& text, size_t width, bool name) {
  // The pieces that stand on a line or not at all: words between blanks (the whole text for a name).
  std::vector<std::string> words(1);
  bool quoted = false;
  for (char c : text) {
    if (c == ' ' && !quoted && !name) {
      words.emplace_back();
      continue;
    }
    quoted = quoted != (c == '"');
    words.back() += c;
  }
  std::vector<std::string> lines(1);
  for (std::string word : words) {
    std::string& line = lines.back();
    if (!line.empty() && Width(line) + 1 + Width(word) <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.emplace_back();
    // A word longer than the line: cut after the last separator that fits, else after the last
    // "-", "_" or ".", else after the last character that fits; a cut that would leave the line
    // less than half full is not taken.
    while (Width(word) > width) {
      size_t at = 0;
      size_t columns = 0;
      size_t atSeparator = 0;
      size_t atMark = 0;
      while (at < word.size()) {
        const bool escape = LooksLikeEscape(word, at);
        const size_t taken = escape ? 4 : 1;
        if (columns + taken > width) break;
        const char c = escape ? '\0' : word[at];
        at += escape ? 4 : CharacterLength(word, at);
        columns += taken;
        if (columns * 2 < width) continue;
        if (c == '\\' || c == '/') atSeparator = at;
        if (c == '-' || c == '_' || c == '.') atMark = at;
      }
      const size_t cut = atSeparator > 0 ? atSeparator : atMark > 0 ? atMark : at > 0 ? at : word.size();
      lines.back() = word.substr(0, cut);
      lines.emplace_back();
      word.erase(0, cut);
    }
    lines.back() = word;
  }
  return lines;
}

void Table::Print(std::ostream& out, const std::string& indent, bool colour) const {
  const std::string levelIndent = "    ";
  std::vector<std::vector<size_t>> widths;  // by level, by column
  for (const Row& row : rows_) {
    if (widths.size() <= row.level) widths.resize(row.level + 1);
    std::vector<size_t>& columns = widths[row.level];
    for (size_t i = 0; i < row.cells.size(); ++i) {
      if (columns.size() <= i) columns.push_back(0);
      const size_t width = Width(Printable(row.cells[i].text));
      if (width > columns[i]) columns[i] = width;
    }
  }
  // Too wide a level: its widest column that may be narrowed gives up a column at a time, down
  // to a width that still reads.
  constexpr size_t kNarrowest = 12;
  for (size_t level = 0; level < widths.size(); ++level) {
    std::vector<size_t>& columns = widths[level];
    const auto mayNarrow = [&](size_t column) {
      for (const Row& row : rows_) {
        if (row.level == level && column < row.cells.size() && row.cells[column].alignRight) return false;
      }
      return columns[column] > kNarrowest;
    };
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
  for (const Row& row : rows_) {
    const std::vector<size_t>& columns = widths[row.level];
    std::vector<std::vector<std::string>> parts;
    size_t height = 1;
    for (size_t i = 0; i < row.cells.size(); ++i) {
      const std::string text = Printable(row.cells[i].text);
      parts.push_back(Width(text) <= columns[i] ? std::vector<std::string>{text}
                                                : BrokenLines(text, columns[i], row.cells[i].name));
      if (parts.back().size() > height) height = parts.back().size();
    }
    std::string rowIndent = indent;
    for (unsigned level = 0; level < row.level; ++level) rowIndent += levelIndent;
    for (size_t k = 0; k < height; ++k) {
      std::string line = rowIndent;
      for (size_t i = 0; i < row.cells.size(); ++i) {
        const std::string text = k < parts[i].size() ? parts[i][k] : "";
        const std::string padding(columns[i] > Width(text) ? columns[i] - Width(text) : 0, ' ');
        const bool last = i + 1 == row.cells.size();
        if (i > 0) line += "  ";
        if (row.cells[i].alignRight) line += padding;
        line += Paint(text, row.cells[i].colour, colour);
        if (!row.cells[i].alignRight && !last) line += padding;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << line << '\n';
    }
  }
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
  std::string wrapped;
  for (const std::string& line : BrokenLines(text, kLineWidth - indent.size(), false)) {
    wrapped += (wrapped.empty() ? "" : "\n" + indent) + line;
  }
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
