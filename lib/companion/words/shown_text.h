// How the companion shows text to people, in every face: names made safe for a terminal, colour,
// aligned tables and lines broken to fit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How names are shown, in the tables and in korvanel's JSON alike: a byte that is no part of a valid UTF-8
// character shows as \xNN (two upper-case hex digits), and a backslash that is followed by `x` and
// two hex digits shows as \x5C, so that every \xNN stands for one byte while the backslashes between
// folders show as they are.

// `text` for the terminal, shown as above and with every control character (C0, DEL and, on a UTF-8
// terminal, U+0080 to U+009F) as \xNN, so that no name can move the cursor or change the terminal's
// settings. A terminal that is not UTF-8 shows the system's code page, in which every byte but the
// controls is a character, and gets those bytes as they are.
std::string Printable(const std::string& text);

// The same for text that comes from the system itself rather than from the configuration: a folder
// as the system names it, a command-line argument. On Windows both are in the ANSI code page; on
// Linux these are the bytes of the file system, mostly UTF-8, where configuration text is
// Windows-1252.
std::string PrintableNative(const std::string& text);

// `text` shown as above: read as UTF-8 when `isUtf8`, else as a code page in which every byte is a
// character; with control characters as \xNN too when `escapeControls`.
std::string EscapedText(const std::string& text, bool isUtf8, bool escapeControls);

enum class Colour { kPlain, kGood, kWarning, kBad, kFaint, kHeading };

// `text` between the codes for `colour`, when `enabled`.
std::string Paint(const std::string& text, Colour colour, bool enabled);
// The same, added to the end of `out`, where a text is built of many painted pieces.
void AppendPainted(std::string& out, const std::string& text, Colour colour, bool enabled);

// A time in seconds since 1970 as local "YYYY-MM-DD HH:MM", and as UTC "YYYY-MM-DDTHH:MM:SSZ".
std::string LocalTime(std::int64_t seconds);
std::string UtcTime(std::int64_t seconds);

// The width of the line that the tables and messages fit: the console's usual 80 columns.
constexpr size_t kLineWidth = 80;

// `text` (as Printable shows it) broken into lines of at most `width` columns. Text breaks at
// blanks outside double quotes, so that a quoted name stays whole; a name (`name`) never at a
// blank, which may be part of it. A word or name longer than the line breaks after a "\" or "/",
// else after a "-", "_" or ".", else where it must, but never inside a character or an \xNN.
std::vector<std::string> BrokenLines(const std::string& text, size_t width, bool name);

// Rows of cells printed in aligned columns; the last column is not padded. Rows of level 1 are
// indented under the rows of level 0 and aligned among themselves. Where a row would be wider than
// kLineWidth, the widest columns that are not aligned right are narrowed, and their cells broken
// over several lines (BrokenLines); the other cells of the row stand on its first line.
class Table {
 public:
  struct Cell {
    std::string text;
    Colour colour = Colour::kPlain;
    bool alignRight = false;
    bool name = false;  // a name, which breaks only after a separator
  };
  static Cell Name(std::string text, Colour colour = Colour::kPlain) { return {std::move(text), colour, false, true}; }
  void Add(std::vector<Cell> row, unsigned level = 0) { rows_.push_back({level, std::move(row)}); }
  std::string Text(const std::string& indent, bool colour) const;

 private:
  struct Row {
    unsigned level;
    std::vector<Cell> cells;
  };
  std::vector<Row> rows_;
};

// A name as a table shows it: "(empty)" for the empty name, and in quotes where it begins or ends in
// a blank, which would not show otherwise.
std::string ShownName(const std::string& name);

// A name as it shows under the path of its group: without the folders of the path, which the
// group's row shows, where it lies in them; else in full (ShownName).
std::string ShortName(const std::string& name, const std::string& path);

// A path too long for the module, shortened for a table cell: its start and its length.
std::string ShortenedPath(const std::string& path, std::uint64_t length);

// `text` broken into lines that fit kLineWidth after `indent`, each line after the first starting
// with `indent` (the first stands after an indent of the same width).
std::string Wrapped(const std::string& text, const std::string& indent);
