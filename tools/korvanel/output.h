// Output for people and for scripts: text made safe for a terminal, colour, aligned tables, and
// JSON.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// `text` with every control character shown as \xNN (and, on a UTF-8 terminal, every byte that is
// not part of a whole printable character), so that no name can move the cursor or change the
// terminal's settings.
std::string Printable(const std::string& text);

enum class Colour { kPlain, kGood, kWarning, kBad, kFaint, kHeading };

// `text` between the codes for `colour`, when `enabled`.
std::string Paint(const std::string& text, Colour colour, bool enabled);

// A time in seconds since 1970 as local "YYYY-MM-DD HH:MM", and as UTC "YYYY-MM-DDTHH:MM:SSZ".
std::string LocalTime(std::int64_t seconds);
std::string UtcTime(std::int64_t seconds);

// Rows of cells printed in aligned columns; the last column is not padded.
class Table {
 public:
  struct Cell {
    std::string text;
    Colour colour = Colour::kPlain;
    bool alignRight = false;
  };
  void Add(std::vector<Cell> row) { rows_.push_back(std::move(row)); }
  void Print(std::ostream& out, const std::string& indent, bool colour) const;

 private:
  std::vector<std::vector<Cell>> rows_;
};

// JSON output, with keys in the order they are set, so that the documented shape reads in order.
using Json = nlohmann::ordered_json;

// A string value for JSON: `text` in the system's code page, as UTF-8. A byte that is no part of a
// UTF-8 character stands for the character of its number, so that every name can be written.
Json JsonText(const std::string& text);

// Writes `value` indented two spaces a level, with a line end.
void PrintJson(const Json& value, std::ostream& out);
