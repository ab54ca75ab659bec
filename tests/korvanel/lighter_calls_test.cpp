// What korvanel.exe does with KERNEL32 alone, where SHELL32 and USER32 each had one call for it:
// the command line split as CommandLineToArgvW splits it, and letters in upper case as
// CharUpperBuffW puts them, held to those very calls.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/companion/system/system_windows.h"
#include "lib/model/name_identity.h"

namespace {

std::vector<std::wstring> ShellSplit(const std::wstring& line) {
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> arguments(split, split + count);
  LocalFree(split);
  return arguments;
}

std::string Utf8(const std::wstring& units) {
  const int length = static_cast<int>(units.size());
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, units.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, units.data(), length, &text[0], narrow, nullptr, nullptr);
  return text;
}

TEST(LighterCalls, CommandLineSplitAsWindowsSplitsIt) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;  // after the program's name
  };
  const Case cases[] = {
      {LR"(k.exe)", {}},
      {LR"(k.exe   )", {}},
      {LR"(k.exe check)", {L"check"}},
      {L"k.exe \t a  \t b ", {L"a", L"b"}},
      {LR"(k.exe "a b" c)", {L"a b", L"c"}},
      {LR"(k.exe a"b c"d)", {L"ab cd"}},
      {LR"(k.exe "" a "")", {L"", L"a", L""}},
      {LR"(k.exe "unclosed a b)", {L"unclosed a b"}},
      // Backslashes are themselves, but before a quote.
      {LR"(k.exe C:\FS9\ a\\b)", {LR"(C:\FS9\)", LR"(a\\b)"}},
      {LR"(k.exe \"a)", {LR"("a)"}},
      {LR"(k.exe \\"a b")", {LR"(\a b)"}},
      {LR"(k.exe \\\"a)", {LR"(\"a)"}},
      {LR"(k.exe \\\\"a b")", {LR"(\\a b)"}},
      // A batch file's -C "C:\FS9\" check: the quote is kept and the arguments after it joined.
      {LR"(k.exe -C "C:\FS9\" check)", {L"-C", LR"(C:\FS9" check)"}},
      {LR"(k.exe -C "C:\FS9\\" check)", {L"-C", LR"(C:\FS9\)", L"check"}},
      // Quotes in a row.
      {LR"(k.exe "a""b")", {LR"(a"b)"}},
      {LR"(k.exe "a""b c")", {LR"(a"b)", L"c"}},
      {LR"(k.exe """a""" b)", {LR"("a")", L"b"}},
      {LR"(k.exe """" a)", {LR"(" a)"}},
      {LR"(k.exe a""b)", {L"ab"}},
      {LR"(k.exe \""a b")", {LR"("a b)"}},
      // The program's name: up to the next quote, or the first blank; no backslash rule there.
      {LR"("C:\Program Files\k.exe" a)", {L"a"}},
      {LR"("C:\dir\"a b)", {L"a", L"b"}},
      {LR"("k.exe"a b)", {L"a", L"b"}},
      {LR"(C:\a"b c"\k.exe d)", {LR"(c\k.exe d)"}},
      {LR"( k.exe a)", {L"k.exe", L"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.line));
    const std::vector<std::wstring> split = CommandLineArguments(c.line);
    ASSERT_FALSE(split.empty());
    EXPECT_EQ(std::vector<std::wstring>(split.begin() + 1, split.end()), c.arguments);
    EXPECT_EQ(split, ShellSplit(c.line));
  }
}

// Every letter of the Basic Multilingual Plane, and letters beyond it, in upper case as the file
// system compares names (FoldedIdentity, in UTF-8) and as CharUpperBuffW puts them.
TEST(LighterCalls, UpperCaseAsCharUpperBuffW) {
  std::wstring all;
  for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit < 0xD800 || unit > 0xDFFF) all += static_cast<wchar_t>(unit);
  }
  // U+10428 (Deseret), U+1E922 (Adlam), U+1F600: letters and a sign of the other planes.
  all += L"\xD801\xDC28\xD83A\xDD22\xD83D\xDE00";
  std::wstring upper = all;
  CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
  for (size_t at = 0; at < all.size(); ++at) {
    const size_t units = all[at] >= 0xD800 && all[at] <= 0xDBFF ? 2 : 1;
    const std::wstring letter = all.substr(at, units);
    const std::string expected = Utf8(upper.substr(at, units));
    if (FoldedIdentity(Utf8(letter)) != expected) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(letter[0]) << ": " << FoldedIdentity(Utf8(letter))
                    << " where CharUpperBuffW gives " << expected;
    }
    at += units - 1;
  }
  EXPECT_EQ(FoldedIdentity(Utf8(all)), Utf8(upper));
  // Turkish rules are no file system's: i is I, and the dotless i stays as it is.
  EXPECT_EQ(FoldedIdentity("i\xC4\xB1"), "I\xC4\xB1");
}

}  // namespace
