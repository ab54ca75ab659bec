// How the companion breaks text into lines and lays out its tables, called directly: where a line
// breaks (blanks outside quotes; in a word too long for the line after a separator, else after a
// mark, else where it must) and what it never cuts (a quoted name, an \xNN, a character of UTF-8).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/companion/words/shown_text.h"

namespace {

using Lines = std::vector<std::string>;

TEST(BrokenLines, BreakWhereTheTextAllows) {
  const std::string a80(80, 'a');
  const struct {
    const char* name;
    std::string text;
    size_t width;
    bool isName;  // the text is a name
    Lines lines;
  } cases[] = {
      {"text that fits", "a few words", 80, false, {"a few words"}},
      {"nothing", "", 10, false, {""}},
      {"at blanks", "one two three four", 9, false, {"one two", "three", "four"}},
      {"two blanks keep the empty word between them", "a  b", 2, false, {"a ", "b"}},
      {"never inside quotes", "say \"a b c\" now", 8, false, {"say", "\"a b c\"", "now"}},
      {"a name never at a blank", "a b c d", 3, true, {"a b", " c ", "d"}},
      {"a long word after the last separator past half the line",
       "Addon\\Scenery\\Harbour\\scenery\\harbour.bgl", 20, false,
       {"Addon\\Scenery\\", "Harbour\\scenery\\", "harbour.bgl"}},
      {"a separator before half the line is not taken", "ab\\cdefghijklmnop", 10, false, {"ab\\cdefghi", "jklmnop"}},
      {"after a mark where there is no separator", "abcdef-ghijkl", 10, false, {"abcdef-", "ghijkl"}},
      {"a separator before a later mark", "abcde\\fgh.ijklmn", 12, false, {"abcde\\", "fgh.ijklmn"}},
      {"a mark before half the line is not taken", "ab-cdefghijklm", 10, false, {"ab-cdefghi", "jklm"}},
      {"where it must, after a short line", "ab cdefghijklmnopqrstuvwxyz end", 10, false,
       {"ab", "cdefghijkl", "mnopqrstuv", "wxyz end"}},
      {"a word of many lines", std::string(200, 'a') + " b", 80, false, {a80, a80, std::string(40, 'a') + " b"}},
      {"a quoted name longer than the line, then its words", "\"" + std::string(100, 'x') + "\" is neither", 40,
       false, {"\"" + std::string(39, 'x'), std::string(40, 'x'), std::string(21, 'x') + "\" is neither"}},
      {"a long quoted name with blanks, after its separators",
       "\"Addon Scenery\\Harbour\\scenery\\" + std::string(78, 'a') + "\\b c.bgl\" x", 40, false,
       {"\"Addon Scenery\\Harbour\\scenery\\", std::string(40, 'a'), std::string(38, 'a') + "\\", "b c.bgl\" x"}},
      {"never inside an \\xNN", "abcdefg\\x41\\x42", 9, false, {"abcdefg", "\\x41\\x42"}},
      {"the backslash of an \\xNN is no separator", "abcdef\\x41ghijk", 12, false, {"abcdef\\x41gh", "ijk"}},
      {"\\xNN after \\xNN", std::string(12, 'a') + "\\x0A\\x0A\\x0A\\x0A", 14, false,
       {std::string(12, 'a'), "\\x0A\\x0A\\x0A", "\\x0A"}},
#ifndef _WIN32
      // A UTF-8 terminal shows a character in a column, whatever its bytes.
      {"never inside a character", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, false,
       {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"characters in columns", "\xC3\xA9 \xC3\xA9 \xE2\x82\xAC", 3, false, {"\xC3\xA9 \xC3\xA9", "\xE2\x82\xAC"}},
      {"characters and a separator", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\\\xF0\x9F\x98\x80\xC3\xA9\xC3\xA9\xC3\xA9", 8,
       false, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\\", "\xF0\x9F\x98\x80\xC3\xA9\xC3\xA9\xC3\xA9"}},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BrokenLines(c.text, c.width, c.isName), c.lines);
  }
}

TEST(Wrapped, BreaksTextToTheLineAfterItsIndent) {
  const std::string word(100, 'w');
  EXPECT_EQ(Wrapped("a b " + word + " c", "    "), "a b\n    " + word.substr(0, 76) + "\n    " + word.substr(76) + " c");
  EXPECT_EQ(Wrapped("short", ""), "short");
}

// A table too wide for the line narrows its widest column a column at a time, the first of equals
// first, and breaks that column's cells; a column aligned right keeps its width.
TEST(Table, NarrowsItsWidestColumnsToFitTheLine) {
  const struct {
    const char* name;
    std::vector<Table::Cell> cells;
    std::string printed;
  } cases[] = {
      {"one wide column", {{"key"}, Table::Name(std::string(100, 'a'))},
       "  key  " + std::string(73, 'a') + "\n       " + std::string(27, 'a') + "\n"},
      {"two as wide, the first narrowed first", {{std::string(50, 'a')}, {std::string(50, 'b')}},
       "  " + std::string(38, 'a') + "  " + std::string(38, 'b') + "\n  " + std::string(12, 'a') + std::string(28, ' ') +
           std::string(12, 'b') + "\n"},
      {"two of one more than the line", {{std::string(39, 'a')}, {std::string(40, 'b')}},
       "  " + std::string(38, 'a') + "  " + std::string(38, 'b') + "\n  a" + std::string(39, ' ') + "bb\n"},
      {"a column aligned right keeps its width", {{std::string(30, '1'), Colour::kPlain, true}, {std::string(90, 'c')}},
       "  " + std::string(30, '1') + "  " + std::string(46, 'c') + "\n" + std::string(34, ' ') + std::string(44, 'c') +
           "\n"},
      {"not below twelve columns", {{std::string(70, '1'), Colour::kPlain, true}, {std::string(30, 'c')}},
       "  " + std::string(70, '1') + "  " + std::string(12, 'c') + "\n" + std::string(74, ' ') + std::string(12, 'c') +
           "\n" + std::string(74, ' ') + std::string(6, 'c') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table table;
    table.Add(c.cells);
    EXPECT_EQ(table.Text("  ", false), c.printed);
  }
}

// In colour each cell's text stands between its codes, its padding outside them, and a line where a
// cell has nothing left holds no codes for it; a row of level 1 stands under its row, aligned apart.
TEST(Table, PaintsEachCellsTextAlone) {
  Table table;
  table.Add({{"key", Colour::kWarning}, {"ok", Colour::kGood}, Table::Name(std::string(90, 'n'))});
  table.Add({{"active"}, {"7", Colour::kPlain, true}, {"x", Colour::kFaint}}, 1);
  EXPECT_EQ(table.Text("  ", true), "  \x1b[33mkey\x1b[0m  \x1b[32mok\x1b[0m  " + std::string(69, 'n') + "\n" +
                                        std::string(11, ' ') + std::string(21, 'n') + "\n" +
                                        "      active  7  \x1b[2mx\x1b[0m\n");
}

}  // namespace
