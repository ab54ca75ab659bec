// Where each line of a configuration file stands in its bytes, and what it is: the companion
// shows and edits lines by these, so every byte of a file belongs to exactly one line, and a line's
// end is where the reader ends it. What a line means to the reader is held against the real reader
// by the profile corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/reader/profile_lines.h"

namespace {

// A line as "kind name=value [begin,end,next)".
std::string Shown(const ProfileLine& line) {
  static const char* const kKinds[] = {"blank", "comment", "section", "key"};
  std::string shown = kKinds[line.kind];
  if (line.kind == ProfileLine::kSection || line.kind == ProfileLine::kKey) shown += " " + line.name;
  if (line.hasEquals) shown += "=" + line.value;
  return shown + " [" + std::to_string(line.begin) + "," + std::to_string(line.end) + "," + std::to_string(line.next) +
         ")";
}

std::string Utf16(const std::string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

TEST(ProfileLines, EveryByteBelongsToOneLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"every line end", "[s]\r\nk=v\rj = \" w \"\n\n;c\r\n\rx",
       {"section s [0,3,5)", "key k=v [5,8,9)", "key j= w  [9,18,19)", "blank [19,19,20)", "comment [20,22,24)",
        "blank [24,24,25)", "key x [25,26,26)"}},
      {"a byte-order mark, and no line end at the end", "\xEF\xBB\xBFk=v", {"key k=v [3,6,6)"}},
      {"a line end at the end makes no line after it", "k=v\n", {"key k=v [0,3,4)"}},
      {"an empty file", "", {}},
      {"UTF-16, little-endian", Utf16("[s]\r\nk=v", false), {"section s [2,8,12)", "key k=v [12,18,18)"}},
      {"UTF-16, big-endian, and an odd last byte", Utf16("k=v\n", true) + "z", {"key k=v [2,8,10)", "blank [10,10,11)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    for (const ProfileLine& line : ReadProfileLines(c.bytes)) lines.push_back(Shown(line));
    EXPECT_EQ(lines, c.lines);
  }
}

// A reader that stops takes no more lines, and bytes fed one at a time make the same lines.
TEST(ProfileLines, StreamsAndStops) {
  const std::string bytes = Utf16("[a]\r\nk=1\r\n[b]\r\nk=2\r\n", false);
  std::vector<std::string> whole;
  for (const ProfileLine& line : ReadProfileLines(bytes)) whole.push_back(Shown(line));
  std::vector<std::string> bytewise;
  ProfileLineReader reader([&](const ProfileLine& line) {
    bytewise.push_back(Shown(line));
    return true;
  });
  for (char c : bytes) reader.Feed(&c, 1);
  reader.Finish();
  EXPECT_EQ(bytewise, whole);

  ProfileSearch search("b", "K");
  ProfileLineReader searching([&](const ProfileLine& line) { return search.Look(line); });
  EXPECT_FALSE(searching.Feed(bytes.data(), bytes.size()));
  EXPECT_TRUE(search.found());
  EXPECT_EQ(search.value(), "2");
  EXPECT_EQ(search.line(), 4u);
}

// Each stand-in keeps the letter it stands for, so that what the module reads instead can be told;
// and a value knows where it begins in its line, and whether it lost its quotes.
// The file comes in pieces of whatever size the system gives: a line end, a NUL, a "=" or a letter
// that falls across two pieces, or at the end of one, makes the same lines, each in every part, as
// the file read whole. Each case is fed in pieces of every size, and the reader's own result for it
// whole is held to what the lines are.
TEST(ProfileLines, PiecesOfAnySizeMakeTheSameLines) {
  const auto all = [](const ProfileLine& line) {
    std::string told;
    for (const ProfileLine::StandIn& standIn : line.stoodFor) {
      told += " " + std::to_string(standIn.at) + "+" + std::to_string(standIn.size) + ":" +
              std::to_string(standIn.letter);
    }
    return Shown(line) + " #" + std::to_string(line.number) + " text=" + line.text + " marks=" +
           std::to_string(std::count(line.standIns.begin(), line.standIns.end(), '\1')) + told +
           " plain=" + std::to_string(line.plainName) + " at=" + std::to_string(line.valueAt) +
           " quoted=" + std::to_string(line.quoted);
  };
  const std::string nul(1, '\0');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"every line end, a CR alone last", "k=v\r\n[s]\rj=w\n\n\r\r\nx\r",
       {"key k=v [0,3,5)", "section s [5,8,9)", "key j=w [9,12,13)", "blank [13,13,14)", "blank [14,14,15)",
        "blank [15,15,17)", "key x [17,18,19)"}},
      {"LF CR is two line ends", "a=1\n\rb=2", {"key a=1 [0,3,4)", "blank [4,4,5)", "key b=2 [5,8,8)"}},
      {"a NUL in a name and in a value", "k" + nul + "ey = v" + nul + "alue\r\n  k2 =  \"q\"  \n",
       {"key k=v [0,13,15)", "key k2=q [15,28,29)"}},
      {"a line longer than most pieces", "[PathSwap2]\r\nDynamicScenery1=" + std::string(70, 'a') + "\r\n",
       {"section PathSwap2 [0,11,13)", "key DynamicScenery1=" + std::string(70, 'a') + " [13,99,101)"}},
      {"UTF-8 with its mark: a letter of two bytes and one the code page lacks",
       "\xEF\xBB\xBF[s]\r\nk=Caf\xC3\xA9\r\n\xEF\xBC\x9D=\xC4\x80\n",
       {"section s [3,6,8)", "key k=Caf\xE9 [8,15,17)", "key ==A [17,23,24)"}},
      {"UTF-16: a full-width \"=\" is no \"=\"", std::string("\xFF\xFE\x1D\xFF=\0a\0\r\0\n\0", 12),
       {"key ==a [2,8,12)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> whole;
    std::vector<std::string> shown;
    for (const ProfileLine& line : ReadProfileLines(c.bytes)) {
      whole.push_back(all(line));
      shown.push_back(Shown(line));
    }
    EXPECT_EQ(shown, c.lines);
    for (std::size_t piece = 1; piece <= c.bytes.size(); ++piece) {
      SCOPED_TRACE("pieces of " + std::to_string(piece));
      std::vector<std::string> pieces;
      ProfileLineReader reader([&](const ProfileLine& line) {
        pieces.push_back(all(line));
        return true;
      });
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        reader.Feed(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
      }
      reader.Finish();
      EXPECT_EQ(pieces, whole);
    }
  }
}

TEST(ProfileLines, StandInsKeepWhatTheyStandFor) {
  const auto utf16 = [](const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
  };
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> standIns;  // of the first line, "at+size:letter" (hexadecimal)
  };
  const Case cases[] = {
      {"UTF-8: a best fit and a '?'", mark + "k=a\xC4\x80\xD0\x96", {"3+1:100", "4+1:416"}},
      {"UTF-8: a letter beyond 16 bits is one, of two bytes", mark + "k=\xF0\x9F\x98\x80z", {"2+2:1f600"}},
      {"UTF-8: bytes that are no UTF-8", mark + "k=\xFFz\xC3", {"2+1:none", "4+1:none"}},
      {"UTF-16: a pair is one letter", utf16(u"k=\U0001F600"), {"2+2:1f600"}},
      {"UTF-16: a lone surrogate stands for itself", utf16(u"k=\xD800x\xDC00"), {"2+1:d800", "4+1:dc00"}},
      {"UTF-16: a line end between the two halves", utf16(u"k=\xD83D\r\n\xDE00"), {"2+1:d83d"}},
      {"8-bit text has none", "k=\xC4\x80", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ProfileLine> lines = ReadProfileLines(c.bytes);
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> shown;
    for (const ProfileLine::StandIn& standIn : lines[0].stoodFor) {
      char letter[16] = "none";
      if (standIn.letter != ProfileLine::kNoLetter) std::snprintf(letter, sizeof letter, "%x", standIn.letter);
      shown.push_back(std::to_string(standIn.at) + "+" + std::to_string(standIn.size) + ":" + letter);
    }
    EXPECT_EQ(shown, c.standIns);
  }
  const std::vector<ProfileLine> quoted = ReadProfileLines("k = \"a b\"\nj= c ");
  EXPECT_EQ(quoted[0].value, "a b");
  EXPECT_TRUE(quoted[0].quoted);
  EXPECT_EQ(quoted[0].valueAt, 5u);
  EXPECT_EQ(quoted[1].value, "c");
  EXPECT_FALSE(quoted[1].quoted);
  EXPECT_EQ(quoted[1].valueAt, 3u);
}

// A line of any length tells the first stand-ins of its name and of its value, the part of a value
// that the module reads among them, and marks every one.
TEST(ProfileLines, StandInsAreToldForTheStartOfTheLineAndOfTheValue) {
  const std::u16string a300(300, u'\u0100');
  const auto utf16 = [](const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
  };
  const struct {
    const char* name;
    std::u16string text;
    std::vector<std::pair<std::size_t, std::size_t>> told;  // where the stand-ins told stand, from and to
    std::size_t marked;
  } cases[] = {
      {"a long name and a long value", u"k" + a300 + u"=" + a300, {{1, 256}, {302, 557}}, 600},
      {"a line without \"=\"", a300 + a300, {{0, 255}}, 600},
      {"a full-width \"=\" is no \"=\"", std::u16string(300, u'\uFF1D') + u"=" + a300.substr(0, 10),
       {{0, 255}, {301, 310}}, 310},
      {"blanks before the value are no stand-ins", u"k=" + std::u16string(100, u' ') + a300, {{102, 357}}, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ProfileLine> lines = ReadProfileLines(utf16(c.text));
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::size_t> told;
    for (const ProfileLine::StandIn& standIn : lines[0].stoodFor) {
      EXPECT_EQ(standIn.size, 1u);
      EXPECT_EQ(standIn.letter, static_cast<unsigned>(c.text[standIn.at]));
      told.push_back(standIn.at);
    }
    std::vector<std::size_t> expected;
    for (const auto& [from, to] : c.told) {
      for (std::size_t at = from; at <= to; ++at) expected.push_back(at);
    }
    EXPECT_EQ(told, expected);
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines[0].standIns.begin(), lines[0].standIns.end(), '\1')), c.marked);
  }
}

}  // namespace
