// Output for people and for scripts: text made safe for a terminal, colour, aligned tables, and a
// small JSON writer.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

// Writes one JSON value, indented two spaces a level. Strings are given in the system's code page
// and written as UTF-8, with control characters escaped.
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  ~JsonWriter() { out_ << '\n'; }

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(const char* key);
  JsonWriter& String(const std::string& value);
  JsonWriter& Number(std::uint64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

 private:
  void BeforeValue();
  void NewLine();

  std::ostream& out_;
  std::vector<bool> hasItems_;  // one entry per open object or array
  bool afterKey_ = false;
};
