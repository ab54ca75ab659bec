// The rules by which a name in the configuration becomes a file on disk, as the module meets them
// under Wine on a Linux disk: letter case, the code page, drive letters, trailing dots and spaces,
// devices and forbidden characters, and the text rules of the reader that decide which bytes a
// name is. Every table runs natively against our stand-ins and under Wine against the real calls,
// held to one outcome.
//
// Natively the Wine prefix is a fake one in the sandbox's modules folder (which Sandbox::Files
// leaves out), whose drive C: is the sandbox itself and Z: the root; under Wine it is the build's
// own prefix, whose C: holds the sandbox (in the user's temporary folder) and Z: is the root.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/wine_names/name_text_rules.h"
#include "lib/wine_names/wine_names.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lib/text/windows_1252.h"
#include "platform/platform_api.h"
#include "tests/agreement/linux_disk.h"
#include "tests/sandbox.h"
#include "variants/routines.h"
#include "variants/variant_list.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using namespace std::string_literals;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string WithBackslashes(std::string path) { return Replaced(std::move(path), "/", "\\"); }

#ifndef _WIN32
// Sets environment variable `name` to `value` (unsets it for null) for as long as it lives.
class EnvironmentSet {
 public:
  EnvironmentSet(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    Set(value);
  }
  ~EnvironmentSet() { Set(hadOld_ ? old_.c_str() : nullptr); }
  EnvironmentSet(const EnvironmentSet&) = delete;
  EnvironmentSet& operator=(const EnvironmentSet&) = delete;

 private:
  void Set(const char* value) const {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::string old_;
  bool hadOld_ = false;
};
#endif

// A sandbox, with drive C: and Z: names for it: {C} and {Z} in a name stand for the sandbox's
// folder on those drives, {c/} for it on C: written as "c:/...", {Z-} for it on Z: without "Z:",
// {U} for its Linux path and {U\} for that with backslashes after its first "/". (Z: is the
// Linux root under Wine; Windows itself has none.)
class Drives {
 public:
#ifdef _WIN32
  Drives()
      : c_(sandbox_.root().string()),
        z_(sandbox_.LinuxPath().empty() ? "" : "Z:" + WithBackslashes(sandbox_.LinuxPath())) {}
#else
  Drives() : prefix_(sandbox_), c_("C:"), z_("Z:" + WithBackslashes(sandbox_.root().string())) {}
  const std::string& prefix() const { return prefix_.path(); }
#endif

  const Sandbox& sandbox() const { return sandbox_; }

  std::string Expand(const std::string& name) const {
    std::string lower = Replaced(c_, "\\", "/");
    lower[0] = 'c';
    const std::string zPath = z_.substr(z_.empty() ? 0 : 2);
    const std::string linuxPath = Replaced(zPath, "\\", "/");
    const std::string mixed = zPath.empty() ? "" : "/" + zPath.substr(1);
    return Replaced(Replaced(Replaced(Replaced(Replaced(Replaced(name, "{C}", c_), "{Z}", z_), "{c/}", lower), "{Z-}", zPath),
                             "{U\\}", mixed),
                    "{U}", linuxPath);
  }

 private:
  Sandbox sandbox_;
#ifndef _WIN32
  SandboxWinePrefix prefix_;
#endif
  std::string c_;
  std::string z_;
};

struct RenameCase {
  std::string name;
  Files before;
  std::string from;
  std::string to;
  bool renamed;
  Files after;
};

void RunRenames(const std::vector<RenameCase>& cases) {
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.from + " -> " + c.to);
    const Drives drives;
    for (const auto& [name, contents] : c.before) drives.sandbox().Write(name, contents);
    EXPECT_EQ(MoveFileA(drives.Expand(c.from).c_str(), drives.Expand(c.to).c_str()) != 0, c.renamed);
    EXPECT_EQ(drives.sandbox().Files(), c.after);
  }
}

const Files kA = {{"a", "a"}};

TEST(NameRules, LetterCase) {
  const std::string eAcute = "\xC3\xA9";         // é in UTF-8
  const std::string yDiaeresisCapital = "\xC5\xB8";  // Ÿ in UTF-8
  RunRenames({
      // A part missing as it is spelt is found in another letter case; a new name is spelt as given.
      {"parts in another letter case", {{"scenery/a.bgl", "a"}}, "Scenery\\A.BGL", "SCENERY\\B.bgl", true,
       {{"scenery/B.bgl", "a"}}},
      {"a new name in another letter case of a name that exists", {{"x", "x"}, {"Y", "y"}}, "x", "y", false,
       {{"x", "x"}, {"Y", "y"}}},
      {"a folder onto a file in another letter case", {{"d/f", "f"}, {"E", "e"}}, "d", "e", false,
       {{"d/f", "f"}, {"E", "e"}}},
      // The file itself in another letter case: Wine reports success and keeps the name on disk.
      {"the same file in another letter case", {{"m", "m"}}, "m", "M", true, {{"m", "m"}}},
      {"the same name", {{"m", "m"}}, "m", "m", true, {{"m", "m"}}},
      // Letters of Windows-1252 pair up too, as Wine pairs them.
      {"Latin letters in another letter case", {{eAcute + ".bgl", "e"}}, "\xC9.BGL", "\xFF", true,
       {{"\xC3\xBF", "e"}}},
      {"onto \xC5\xB8 as \xC3\xBF", {{"a", "a"}, {yDiaeresisCapital, "y"}}, "a", "\xFF", false,
       {{"a", "a"}, {yDiaeresisCapital, "y"}}},
  });
}

TEST(NameRules, CodePage) {
  RunRenames({
      {"a Windows-1252 letter names its UTF-8 spelling", {{"\xC3\xA9.bgl", "e"}}, "\xE9.bgl",
       "\x80\x81\x8D\x8F\x90\x9D", true,
       // € and the five bytes that Windows-1252 leaves unused, as the control characters of their number.
       {{"\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "e"}}},
      {"UTF-8 in a name is two Windows-1252 letters", {{"\xC3\x83\xC2\xA9.bgl", "e"}}, "\xC3\xA9.bgl", "b", true,
       {{"b", "e"}}},
      {"UTF-8 in a name names no UTF-8 file", {{"\xC3\xA9.bgl", "e"}}, "\xC3\xA9.bgl", "b", false,
       {{"\xC3\xA9.bgl", "e"}}},
  });
}

TEST(NameRules, DriveLetters) {
  RunRenames({
      {"drive Z: is the root", kA, "{Z}\\a", "{Z}/b", true, {{"b", "a"}}},
      {"drive C:", kA, "{C}\\a", "{c/}/b", true, {{"b", "a"}}},
      {"drive C: in another letter case, parts too", {{"Dir/a", "a"}}, "{c/}/dir/A", "{C}\\DIR\\b", true,
       {{"Dir/b", "a"}}},
      // The current folder lies on drive C:, so "C:a" is "a" in the current folder.
      {"a drive and no separator: the drive's current folder", kA, "C:a", "c:b", true, {{"b", "a"}}},
      {"from a drive that is not set up", kA, "Q:\\a", "b", false, kA},
      {"to a drive that is not set up", kA, "a", "Q:\\a", false, kA},
      {"\"..\" does not climb above a drive's folder", kA, "Z:\\..{Z-}\\a", "b", true, {{"b", "a"}}},
      // A name that begins with "/" is a Linux path, though the current folder lies on drive C:;
      // one that begins with "\\" starts at the root of drive C:.
      {"a Linux path", kA, "{U}/a", "{U}/b", true, {{"b", "a"}}},
      {"a Linux path with backslashes after its first slash", {{"d/a", "a"}}, "{U\\}\\d/a", "{U\\}\\d\\b", true,
       {{"d/b", "a"}}},
      {"a Linux path in another letter case, \".\" and \"..\" in it", {{"Dir/a", "a"}}, "{U}/dir/./x/../A", "{U}/DIR/b", true,
       {{"Dir/b", "a"}}},
      {"a backslash first is the current drive's root", kA, "{Z-}\\a", "b", false, kA},
  });
}

TEST(NameRules, TrailingDotsAndSpaces) {
  RunRenames({
      {"the last part loses its trailing dots and spaces", {{"a.bgl", "a"}}, "a.bgl.", "b.bgl. . ", true,
       {{"b.bgl", "a"}}},
      {"a part before a separator loses one trailing dot", {{"dir/a", "a"}}, "dir.\\a", "dir.\\b", true,
       {{"dir/b", "a"}}},
      {"but not two", {{"dir/a", "a"}}, "dir..\\a", "dir\\b", false, {{"dir/a", "a"}}},
      {"nor a trailing space", {{"dir/a", "a"}}, "dir. \\a", "dir\\b", false, {{"dir/a", "a"}}},
      {"\".\" and \"..\" stay special", {{"dir/a", "a"}}, "dir\\.\\a", "dir\\..\\dir\\b", true, {{"dir/b", "a"}}},
      // "..." loses its last dot and is "..", which names nothing.
      {"a part of dots only", {{"a", "a"}, {"d/x", "x"}}, "a", "d\\...\\b", false, {{"a", "a"}, {"d/x", "x"}}},
      {"a last part of dots only is the folder itself", {{"a", "a"}, {"d/x", "x"}}, "a", "d\\...", false,
       {{"a", "a"}, {"d/x", "x"}}},
  });
}

TEST(NameRules, DevicesAndForbiddenCharacters) {
  std::vector<RenameCase> cases;
  // A device is its name up to the first dot or colon, less trailing spaces, in any letter case.
  for (const char* device : {"nul", "NUL.txt", "Con .bgl", "aux.", "prn:", "com1", "COM9.a.b", "lpt1", "Lpt9",
                             "conin$", "CONOUT$.x", "d\\nul", "{C}\\d\\nul"}) {
    cases.push_back({"a device", {{"a", "a"}, {"d/x", "x"}}, "a", device, false, {{"a", "a"}, {"d/x", "x"}}});
  }
  for (const char* name : {"com0", "lpt10", "nulx", "a.nul", " nul", "clock$", "b\x7F"}) {
    cases.push_back({"no device, and allowed", kA, "a", name, true, {{name, "a"}}});
  }
  for (const std::string& name : {"b<c"s, "b>c"s, "b\"c"s, "b|c"s, "b?c"s, "b*c"s, "b\x01"s, "b\tc"s, "b\x1F"s,
                                 "x?\\b"s, "x*\\..\\y?\\..\\b?"s}) {
    cases.push_back({"a forbidden character", kA, "a", name, false, kA});
  }
  // A part that ".." takes away is not looked at.
  cases.push_back({"a forbidden character in a part taken away", kA, "a", "x?\\..\\b", true, {{"b", "a"}}});
  RunRenames(cases);
}

// The module reads the configuration and renames, as a pass does: the names it reads mean on disk
// what they mean under Wine.
TEST(NameRules, APassFindsTheFilesAsWineDoes) {
  struct Case {
    const char* name;
    std::string path;  // the value of DynamicScenery1 of [PathSwap2]
    Files before;
    Files after;
  };
  const Case cases[] = {
      {"letter case", "Scenery\\A.BGL", {{"scenery/a.bgl", "one"}, {"scenery/a.bgl2", "two"}},
       // The names the pass gives are spelt as the configuration spells them.
       {{"scenery/A.BGL", "two"}, {"scenery/A.BGL2", "one"}}},
      {"Windows-1252 in the configuration", "sc\xE8ne\\\xE9t\xE9.bgl",
       {{"sc\xC3\xA8ne/\xC3\xA9t\xC3\xA9.bgl", "one"}, {"sc\xC3\xA8ne/\xC3\xA9t\xC3\xA9.bgl2", "two"}},
       {{"sc\xC3\xA8ne/\xC3\xA9t\xC3\xA9.bgl", "two"}, {"sc\xC3\xA8ne/\xC3\xA9t\xC3\xA9.bgl2", "one"}}},
      {"UTF-8 in the configuration", "\xC3\xA9.bgl", {{"\xC3\x83\xC2\xA9.bgl", "one"}, {"\xC3\x83\xC2\xA9.bgl2", "two"}},
       {{"\xC3\x83\xC2\xA9.bgl", "two"}, {"\xC3\x83\xC2\xA9.bgl2", "one"}}},
      {"UTF-8 in the configuration names no UTF-8 file", "\xC3\xA9.bgl",
       {{"\xC3\xA9.bgl", "one"}, {"\xC3\xA9.bgl2", "two"}}, {{"\xC3\xA9.bgl", "one"}, {"\xC3\xA9.bgl2", "two"}}},
      {"drive Z:", "{Z}\\z.bgl", {{"z.bgl", "one"}, {"z.bgl2", "two"}}, {{"z.bgl", "two"}, {"z.bgl2", "one"}}},
      {"a Linux path", "{U\\}\\u.bgl", {{"u.bgl", "one"}, {"u.bgl2", "two"}}, {{"u.bgl", "two"}, {"u.bgl2", "one"}}},
      {"a drive that is not set up", "Q:\\q.bgl", {{"q.bgl", "one"}, {"q.bgl2", "two"}},
       {{"q.bgl", "one"}, {"q.bgl2", "two"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drives drives;
    const std::string config = "[PathSwap2]\r\nDynamicScenery1=" + drives.Expand(c.path) + "\r\n";
    drives.sandbox().WriteConfig(config);
    for (const auto& [name, contents] : c.before) drives.sandbox().Write(name, contents);
    PathSwap2Pass();
    EXPECT_EQ(drives.sandbox().Files(), c.after);
  }
}

// Names that differ in letter case only, as a Linux disk holds them: Wine takes a name as it is
// spelt first, and in another letter case only where nothing stands under that spelling, so that a
// pass that has moved one of two twins finds the other under its name.
TEST(NameRules, LetterCaseTwins) {
  const Files twins = {{"a.bgl", "small"}, {"A.BGL", "capitals"}};
  const RenameCase cases[] = {
      {"each spelling renames its own file", twins, "a.bgl", "b", true, {{"A.BGL", "capitals"}, {"b", "small"}}},
      {"the capitals too", twins, "A.BGL", "b", true, {{"a.bgl", "small"}, {"b", "capitals"}}},
      {"a spelling that stands nowhere finds it in another letter case", {{"A.BGL", "capitals"}}, "A.bgl", "b", true,
       {{"b", "capitals"}}},
      {"a new name taken in another letter case", {{"x", "x"}, {"A.BGL", "capitals"}}, "x", "a.bgl", false,
       {{"x", "x"}, {"A.BGL", "capitals"}}},
  };
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    WriteOnLinuxDisk(sandbox, {c.before.begin(), c.before.end()});
    EXPECT_EQ(MoveFileA(c.from.c_str(), c.to.c_str()) != 0, c.renamed);
    EXPECT_EQ(sandbox.Files(), c.after);
  }
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
  WriteOnLinuxDisk(sandbox, {{"a.bgl", "small"}, {"A.BGL", "capitals"}, {"a.bgl2", "second"}});
  PathSwap2Pass();
  EXPECT_EQ(sandbox.Files(), (Files{{"A.BGL", "capitals"}, {"a.bgl2", "second"}, {"a.bglx", "small"}}));
}

// A Linux path as the drive path that names the same file under Wine: through the drive whose
// folder is the nearest one above it. Natively our own DriveNameOf, under Wine its full path.
TEST(NameRules, ALinuxPathAsADrivePath) {
  const Drives drives;
  drives.sandbox().Write("Dir/a.bgl", "a");
  const struct {
    const char* name;
    const char* drivePath;
  } cases[] = {
      {"{U}/Dir/a.bgl", "{C}\\Dir\\a.bgl"},
      {"{U\\}\\Dir\\a.bgl", "{C}\\Dir\\a.bgl"},
      {"{U}/missing/new.bgl", "{C}\\missing\\new.bgl"},
      {"/nonexistent-korvanel/a.bgl", "Z:\\nonexistent-korvanel\\a.bgl"},
      {"/a.bgl", "Z:\\a.bgl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = drives.Expand(c.name);
    char named[4096] = "";
#ifdef _WIN32
    GetFullPathNameA(name.c_str(), sizeof named, named, nullptr);
#else
    char why[512];
    char out[kUnixPathSize];
    EXPECT_TRUE(DriveNameOf(name.c_str(), out, why, sizeof why)) << why;
    snprintf(named, sizeof named, "%s", out);
#endif
    EXPECT_EQ(named, drives.Expand(c.drivePath));
  }
#ifndef _WIN32
  char why[512];
  char out[kUnixPathSize];
  // The folders as the disk spells them, the last part as it is given: Windows would drop the dot,
  // but not from the variant names.
  ASSERT_TRUE(DriveNameOf(drives.Expand("{U}/DIR/A.BGL.").c_str(), out, why, sizeof why)) << why;
  EXPECT_STREQ(out, "C:\\Dir\\A.BGL.");
  fs::remove(drives.prefix() + "/dosdevices/z:");
  EXPECT_FALSE(DriveNameOf("/nonexistent-korvanel/a.bgl", out, why, sizeof why));
  EXPECT_EQ(std::string(why), "no drive of the Wine prefix " + drives.prefix() +
                                  " leads to a folder that holds it (drive Z: leads to the root where it is set up)");
#endif
}

// `text` (ASCII and \u escapes) as UTF-16, little-endian, with its byte-order mark.
std::string Utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::string Read(const char* key, const char* file = kConfigFileName) {
  char buffer[kPathBufferSize];
  GetPrivateProfileStringA("s", key, "1", buffer, sizeof buffer, file);
  return buffer;
}

// The bytes the reader hands over for a UTF-8 or UTF-16 configuration: Windows-1252, as
// WideCharToMultiByte makes it, and read as Wine's reader reads UTF-16.
TEST(NameRules, TheReaderHandsOverWindows1252) {
  struct Case {
    const char* name;
    std::string file;
    const char* key;
    std::string expected;
  };
  const std::string utf8 = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"UTF-16: a letter of Windows-1252", Utf16(u"[s]\r\nk=\u00e9\u20ac\r\n"), "k", "\xE9\x80"},
      {"UTF-16: a letter that Windows-1252 lacks", Utf16(u"[s]\r\nk=\u0416x\r\n"), "k", "?x"},
      {"UTF-16: a letter that Windows-1252 holds by best fit", Utf16(u"[s]\r\nk=\u0100\u2018\r\n"), "k", "A\x91"},
      {"UTF-16: a letter beyond 16 bits", Utf16(u"[s]\r\nk=\U0001F600x\r\n"), "k", "??x"},
      // A best fit reads as a letter: no blank, no quote, no "=".
      {"UTF-16: a wide space is no blank", Utf16(u"[s]\r\nk=\u3000a\u3000\r\n"), "k", " a "},
      {"UTF-16: a best-fit quote is no quote", Utf16(u"[s]\r\nk=\u02bab\u02ba\r\n"), "k", "\"b\""},
      {"UTF-16: a wide = is no =", Utf16(u"[s]\r\nx\uff1dy=v\r\nx=w\r\n"), "x", "w"},
      {"UTF-8: a letter of Windows-1252", utf8 + "[s]\r\nk=\xC3\xA9t\xC3\xA9\r\n", "k", "\xE9t\xE9"},
      {"UTF-8: a letter that Windows-1252 lacks", utf8 + "[s]\r\nk=\xD0\x96x\r\n", "k", "?x"},
      {"UTF-8: a letter beyond 16 bits", utf8 + "[s]\r\nk=\xF0\x9F\x98\x80x\r\n", "k", "??x"},
      {"UTF-8: a byte that starts nothing", utf8 + "[s]\r\nk=a\xA9\xFF b\r\n", "k", "a?? b"},
      {"UTF-8: a sequence cut short", utf8 + "[s]\r\nk=a\xC3z\xE2\x82z\r\n", "k", "a?z?z"},
      {"UTF-8: a wrong second byte is taken", utf8 + "[s]\r\nk=a\xE0\x80z\xED\xA0\x80z\r\n", "k", "a?z??z"},
      {"UTF-8: the file ends within a sequence", utf8 + "[s]\r\nk=a\xE9z", "k", "a?"},
      {"8-bit text is taken byte for byte", "[s]\r\nk=\xC3\xA9\x81\x80\r\n", "k", "\xC3\xA9\x81\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.WriteConfig(c.file);
    EXPECT_EQ(Read(c.key), c.expected);
  }
}

// The reader's file is named by the same rules as a rename's.
TEST(NameRules, TheReadersFileName) {
  const struct {
    const char* file;
    std::string expected;
  } cases[] = {
      {"MODULES\\korvanel.INI", "v"},
      {"modules.\\Korvanel.ini. ", "v"},
      {"{C}\\modules\\Korvanel.ini", "v"},
      {"{Z}\\modules\\Korvanel.ini", "v"},
      {"C:modules\\Korvanel.ini", "v"},
      {"Q:\\modules\\Korvanel.ini", "1"},
      {"modules\\Korvanel.ini?", "1"},
      {"modules\\nul.ini", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Drives drives;
    drives.sandbox().WriteConfig("[s]\r\nk=v\r\n");
    drives.sandbox().Write("modules/nul.ini", "[s]\r\nk=v\r\n");
    EXPECT_EQ(Read("k", drives.Expand(c.file).c_str()), c.expected);
  }
}

#ifdef _WIN32
// Our Windows-1252 tables, which the Linux reader and names use, are the real code page's: every
// byte's letter, and every UTF-16 unit's byte.
TEST(NameRules, OurWindows1252IsTheRealOne) {
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    const char text = static_cast<char>(byte);
    wchar_t letter = 0;
    ASSERT_EQ(MultiByteToWideChar(1252, 0, &text, 1, &letter, 1), 1);
    EXPECT_EQ(windows1252::Letter(static_cast<unsigned char>(byte)), static_cast<unsigned>(letter)) << byte;
  }
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    const wchar_t letter = static_cast<wchar_t>(unit);
    char text[4];
    BOOL defaulted = FALSE;
    ASSERT_EQ(WideCharToMultiByte(1252, 0, &letter, 1, text, sizeof text, nullptr, &defaulted), 1);
    unsigned char ours;
    const bool itself = windows1252::FromUtf16(unit, ours);
    EXPECT_EQ(static_cast<unsigned char>(text[0]), ours) << std::hex << unit;
    // Whether the byte is the letter itself: it is when it reads back as the letter.
    wchar_t back = 0;
    MultiByteToWideChar(1252, 0, text, 1, &back, 1);
    EXPECT_EQ(back == letter, itself) << std::hex << unit;
  }
}
#else
// Why a name stands for no file, as the companion tells the user; and a name that stands for one
// has no explanation.
TEST(NameRules, WhyANameStandsForNoFile) {
  const Drives drives;
  fs::create_directory_symlink("/nonexistent-korvanel-drive", drives.prefix() + "/dosdevices/d:");
  const auto explained = [](const std::string& name) {
    char why[512];
    return ExplainWindowsName(name.c_str(), why, sizeof why) ? std::string(why) : "(none)";
  };
  EXPECT_EQ(explained("a.bgl"), "(none)");
  EXPECT_EQ(explained("C:\\a.bgl"), "(none)");
  EXPECT_EQ(explained("Q:\\a.bgl"), "drive Q: is not set up in the Wine prefix " + drives.prefix() +
                                        " (no dosdevices/q:)");
  EXPECT_EQ(explained("d:\\a.bgl"), "drive D: of the Wine prefix " + drives.prefix() +
                                        " leads to /nonexistent-korvanel-drive, which does not exist");
  EXPECT_EQ(explained("scenery\\NUL.bgl"), "its last part is the Windows device NUL (in any letter case, with any "
                                           "extension), not a file");
  EXPECT_EQ(explained("a?.bgl"), "it holds the character ?, which Windows does not allow in a name");
  EXPECT_EQ(explained("a\t.bgl"), "it holds the control character \\x09, which Windows does not allow in a name");
  EXPECT_EQ(explained("\\\\server\\share\\a.bgl"),
            "it starts with two separators, a network or device name, which is not looked up on Linux");
  {
    const EnvironmentSet missing("WINEPREFIX", "/nonexistent-korvanel-prefix");
    EXPECT_FALSE(MoveFileA("a", "C:\\b"));
    EXPECT_EQ(explained("C:\\a.bgl"), "drive C: is not set up: there is no Wine prefix /nonexistent-korvanel-prefix "
                                      "(set WINEPREFIX to the prefix the simulator runs in)");
  }
  {
    const EnvironmentSet relative("WINEPREFIX", "relative/prefix");
    EXPECT_EQ(explained("C:\\a.bgl"),
              "drive C: cannot be found: WINEPREFIX is relative/prefix, which Wine refuses as it is no absolute path");
  }
}

// Without WINEPREFIX the prefix is ~/.wine.
TEST(NameRules, ThePrefixIsInTheHomeFolderByDefault) {
  Sandbox sandbox;
  const std::string home = sandbox.root().string();
  fs::create_directories(home + "/.wine/dosdevices");
  fs::create_directory_symlink(home, home + "/.wine/dosdevices/c:");
  const EnvironmentSet noPrefix("WINEPREFIX", nullptr);
  const EnvironmentSet homeSet("HOME", home.c_str());
  sandbox.Write("a", "a");
  EXPECT_TRUE(MoveFileA("C:\\a", "C:\\b"));
  EXPECT_EQ(sandbox.Files(), (Files{{"b", "a"}}));
}

// Names that Windows cannot give stand on a Linux disk all the same; the stand-ins, as Wine, never
// touch them.
TEST(NameRules, FilesOnDiskThatWindowsCannotName) {
  for (const char* name : {"nul.txt", "b?c", "b*", "dots."}) {
    SCOPED_TRACE(name);
    Sandbox sandbox;
    sandbox.Write(name, "x");
    EXPECT_FALSE(MoveFileA(name, "renamed"));
    EXPECT_EQ(sandbox.Files(), (Files{{name, "x"}}));
  }
}

// ---- The rules on text alone: text in, text out, no disk ----------------------------------------

// What TextOfName makes of `rest`: the text, or its fault in angle brackets.
std::string TextOf(const std::string& rest, bool relative) {
  char out[kUnixPathSize];
  char detail[8] = "";
  switch (TextOfName(rest.c_str(), relative, out, detail)) {
    case NameFault::kNone: return out;
    case NameFault::kTooLong: return "<too long>";
    case NameFault::kForbiddenCharacter: return "<forbidden " + std::string(detail) + ">";
    case NameFault::kDotsOnly: return "<dots only>";
    default: return "<another fault>";
  }
}

std::string Repeated(const std::string& text, size_t times) {
  std::string repeated;
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// A name from where it starts on, as the text rules make it before the disk is looked at.
TEST(NameRules, TheTextOfANameBeforeTheDiskIsLookedAt) {
  struct Case {
    const char* name;
    std::string rest;
    bool relative;  // it starts at the current folder, not at a drive's folder
    std::string expected;
  };
  const Case cases[] = {
      {"\".\" and \"..\" resolved in the text", "a\\.\\b\\..\\c", true, "a/c"},
      {"a \"..\" at the start of a relative name stays", "..\\..\\a\\..\\b", true, "../../b"},
      {"and so does one that climbs out of it", "a\\..\\..\\b", true, "../b"},
      {"never above a drive's folder", "\\a\\b\\..\\..\\..\\c", false, "c"},
      {"a run of separators is one, and a leading one goes", "\\\\a\\/b\\", false, "a/b/"},
      {"the last part loses its trailing dots and spaces", "a.bgl. . ", true, "a.bgl"},
      {"a part before a separator loses one trailing dot, not two, and no space", "dir.\\x..\\y. \\a", true,
       "dir/x./y. /a"},
      {"a last part of dots only is the folder it is in", "d\\...", true, "d/"},
      {"\"...\" before a separator is \"..\", which names nothing", "d\\...\\b", true, "<dots only>"},
      {"a part of dots only is found before a forbidden character after it", "d\\...\\b?", true, "<dots only>"},
      {"a forbidden character", "b|c", true, "<forbidden |>"},
      {"a control character", "b\x1F", true, "<forbidden \x1F>"},
      {"DEL and the letters beyond ASCII are allowed", "b\x7F\xA0", true, "b\x7F\xC2\xA0"},
      {"a part that \"..\" takes away is not looked at", "x?\\..\\y*", true, "<forbidden *>"},
      {"each byte of Windows-1252 as its letter in UTF-8", "sc\xE8ne\\\x80\x9F", true,
       "sc\xC3\xA8ne/\xE2\x82\xAC\xC5\xB8"},
      {"the five unused bytes as the control characters of their number", "\x81\x8D\x8F\x90\x9D", true,
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"UTF-8 in a name is two letters of Windows-1252", "\xC3\xA9", true, "\xC3\x83\xC2\xA9"},
      {"the longest that fits in UTF-8", std::string(kUnixPathSize / 2 - 1, '\xE9'), true,
       Repeated("\xC3\xA9", kUnixPathSize / 2 - 1)},
      {"one letter more fits in the code page but not in UTF-8", std::string(kUnixPathSize / 2, '\xE9'), true,
       "<too long>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextOf(c.rest, c.relative), c.expected);
  }
}

// A device is told by the last part of a name as it is given; "" for none.
TEST(NameRules, DevicesByTheTextOfTheLastPart) {
  const struct {
    const char* name;
    const char* device;
  } cases[] = {
      {"nul", "NUL"}, {"scenery\\Con .bgl", "CON"}, {"C:aux.", "AUX"}, {"C:\\d/pRn:x", "PRN"},
      {"COM9.a.b", "COM9"}, {"lpt1", "LPT1"}, {"conin$", "CONIN$"}, {"CONOUT$ .x", "CONOUT$"},
      // No device: a number out of range, more letters, a device's name as the extension, a blank
      // before it, a device's name as a folder, or no last part at all.
      {"com0", ""}, {"lpt10", ""}, {"nulx", ""}, {"a.nul", ""}, {"clock$", ""}, {"CONOUT$$", ""}, {" nul", ""},
      {"nul\\a", ""}, {"C:", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char device[8] = "";
    EXPECT_EQ(IsDeviceName(c.name, device) ? std::string(device) : "", c.device);
  }
}

// What Windows drops from the end of a name before it looks at the disk.
TEST(NameRules, WhatTheEndOfANameLoses) {
  const struct {
    const char* name;
    unsigned dropped;
  } cases[] = {
      {"a.bgl. . ", 4}, {"a.bgl", 0}, {"C:x .", 2}, {"dir.\\a", 0}, {"d\\...", 0}, {"d\\. .", 0}, {"a. \\", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LengthDroppedFromEnd(c.name), c.dropped);
  }
}

// The letters that Wine takes for one in another letter case: both folded alike, and alike to the
// look in a folder.
TEST(NameRules, LettersThatPairUp) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    std::string folded;  // `a` folded
    bool one;            // a and b are one name
  };
  const Case cases[] = {
      {"ASCII", "Scenery/a.BGL", "sCENERY/A.bgl", "SCENERY/A.BGL", true},
      {"Latin-1, from \xC3\xA0 to \xC3\xBE", "\xC3\xA0\xC3\xA9\xC3\xBE", "\xC3\x80\xC3\x89\xC3\x9E",
       "\xC3\x80\xC3\x89\xC3\x9E", true},
      {"the letters of Windows-1252 beyond Latin-1, and \xC3\xBF", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF",
       "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", true},
      {"\xC6\x92, whose capital Windows-1252 lacks", "\xC6\x92", "\xC6\x91", "\xC6\x91", true},
      {"\xC3\xB7 and \xC3\x97 are no letters", "\xC3\xB7", "\xC3\x97", "\xC3\xB7", false},
      {"letters beyond Windows-1252 stay as they are", "\xD0\xB6", "\xD0\x96", "\xD0\xB6", false},
      {"a byte that starts no letter stands for itself", "a\xFF", "A\xFF", "A\xFF", true},
      {"and is not the letter it stands for in the code page", "\xFF", "\xC3\xBF", "\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char foldedA[kUnixPathSize];
    char foldedB[kUnixPathSize];
    FoldLetterCase(c.a.c_str(), foldedA);
    FoldLetterCase(c.b.c_str(), foldedB);
    EXPECT_EQ(std::string(foldedA), c.folded);
    EXPECT_EQ(std::string(foldedA) == foldedB, c.one);
    EXPECT_EQ(SameLetters(c.a.c_str(), c.b.data(), static_cast<unsigned>(c.b.size())), c.one);
  }
}
#endif

}  // namespace
