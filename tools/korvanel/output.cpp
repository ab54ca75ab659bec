#include "output.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "system.h"
#include "utf8.h"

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

// `text` shown as output.h tells: in UTF-8 when `isUtf8`, else in a code page where every byte
// is a character; with control characters as \xNN too when `escapeControls`.
std::string Shown(const std::string& text, bool isUtf8, bool escapeControls) {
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

// Columns a printed cell takes: one per character. Printable leaves only whole characters.
size_t Width(const std::string& text) {
  if (!TerminalIsUtf8()) return text.size();
  size_t width = 0;
  for (size_t at = 0; at < text.size(); at += utf8::Decode(text.data() + at, text.size() - at).length) ++width;
  return width;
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

void Table::Print(std::ostream& out, const std::string& indent, bool colour) const {
  std::vector<size_t> widths;
  for (const auto& row : rows_) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      const size_t width = Width(Printable(row[i].text));
      if (width > widths[i]) widths[i] = width;
    }
  }
  for (const auto& row : rows_) {
    std::string line = indent;
    for (size_t i = 0; i < row.size(); ++i) {
      const std::string text = Printable(row[i].text);
      const std::string padding(widths[i] - Width(text), ' ');
      const bool last = i + 1 == row.size();
      if (i > 0) line += "  ";
      if (row[i].alignRight) line += padding;
      line += Paint(text, row[i].colour, colour);
      if (!row[i].alignRight && !last) line += padding;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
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
