#include "output.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "system.h"

namespace {

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

// The length of the well-formed UTF-8 character that starts at `text[at]`, 1 to 4 bytes, with its
// value; 0 when there is none there: a stray continuation byte, a lead byte C0, C1 or F5 to FF, a
// missing continuation byte, an overlong form, a surrogate U+D800 to U+DFFF or a value above U+10FFFF.
size_t Utf8Character(const std::string& text, size_t at, std::uint32_t& value) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  value = lead;
  if (lead < 0x80) return 1;
  // The lead byte gives the length and the first bits; each length has a smallest value, below
  // which the character would have fitted in fewer bytes (an overlong form).
  size_t length = 0;
  std::uint32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(at + i) & 0x3Fu);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// A backslash that would read as the start of \xNN.
bool LooksLikeEscape(const std::string& text, size_t at) {
  const auto hex = [&](size_t i) { return std::isxdigit(static_cast<unsigned char>(text[i])) != 0; };
  return text[at] == '\\' && text.size() - at >= 4 && text[at + 1] == 'x' && hex(at + 2) && hex(at + 3);
}

// `text` shown as output.h tells: in UTF-8 when `utf8`, else in a code page where every byte
// is a character; with control characters as \xNN too when `escapeControls`.
std::string Shown(const std::string& text, bool utf8, bool escapeControls) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    std::uint32_t value = static_cast<unsigned char>(text[at]);
    const size_t length = utf8 ? Utf8Character(text, at, value) : 1;
    // U+0080 to U+009F are controls in UTF-8 only; in a code page those bytes are characters.
    const bool control =
        escapeControls && (value < 0x20 || value == 0x7F || (utf8 && value >= 0x80 && value <= 0x9F));
    if (length == 0 || control || LooksLikeEscape(text, at)) {
      shown += Hex(static_cast<unsigned char>(text[at]));
      ++at;
    } else {
      shown.append(text, at, length);
      at += length;
    }
  }
  return shown;
}

// Columns a printed cell takes: one per character. Printable leaves only whole characters.
size_t Width(const std::string& text) {
  if (!TerminalIsUtf8()) return text.size();
  size_t width = 0;
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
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

std::string Printable(const std::string& text) {
  // A UTF-8 terminal is shown the text's letters, not the bytes of the system's code page.
  return TerminalIsUtf8() ? Shown(SystemTextToUtf8(text), true, true) : Shown(text, false, true);
}

std::string PrintableNative(const std::string& text) {
#ifdef _WIN32
  return Printable(text);
#else
  return Shown(text, true, true);
#endif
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

// The conversion from the code page gives UTF-8; should any byte not convert, Shown escapes what
// is left like any other stray byte.
Json JsonText(const std::string& text) { return Shown(SystemTextToUtf8(text), true, false); }

Json JsonNative(const std::string& text) {
#ifdef _WIN32
  return JsonText(text);
#else
  return Shown(text, true, false);
#endif
}

void PrintJson(const Json& value, std::ostream& out) {
  out << value.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}
