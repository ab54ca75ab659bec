#include "output.h"

#include <cstdio>
#include <ctime>

#include "system.h"

namespace {

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The length of the whole UTF-8 character at `text[at]`, or 0 when there is none.
size_t Utf8Character(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Columns a printed cell takes: one per character.
size_t Width(const std::string& text) {
  if (!TerminalIsUtf8()) return text.size();
  size_t width = 0;
  for (unsigned char c : text) width += (c & 0xC0) != 0x80;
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
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (IsControl(c)) {
      shown += Hex(c);
      ++at;
    } else if (c < 0x80 || !TerminalIsUtf8()) {
      shown += static_cast<char>(c);
      ++at;
    } else if (const size_t length = Utf8Character(text, at);
               length > 0 && !(c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)) {
      // A whole character, and not one of the C1 controls U+0080 to U+009F.
      shown.append(text, at, length);
      at += length;
    } else {
      shown += Hex(c);
      ++at;
    }
  }
  return shown;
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

Json JsonText(const std::string& text) {
  const std::string utf8 = SystemTextToUtf8(text);
  std::string valid;
  for (size_t at = 0; at < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    const size_t length = c >= 0x80 ? Utf8Character(utf8, at) : 1;
    if (length == 0) {
      valid += static_cast<char>(0xC0 | (c >> 6));
      valid += static_cast<char>(0x80 | (c & 0x3F));
      ++at;
    } else {
      valid.append(utf8, at, length);
      at += length;
    }
  }
  return valid;
}

void PrintJson(const Json& value, std::ostream& out) { out << value.dump(2) << '\n'; }
