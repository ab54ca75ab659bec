// Configurations and paths as a careless editor, a damaged disk or another program can leave them.
// Each case runs a pass on real files and checks what was read, what moved, and that nothing else
// changed: not the configuration and not any file the pass had no business with. The same cases run
// natively against our stand-ins and under Wine against the real calls. The finer rules of the reader
// (NUL bytes, UTF-16, quotes, line ends) are cases of the profile corpus, tests/corpus/expected.txt.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/platform_api.h"
#include "tests/sandbox.h"
#include "variants/routines.h"
#include "variants/variant_list.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// UTF-8 text as the system's code page writes it: the ANSI code page (Windows-1252, under Wine and
// for our stand-ins alike), with '?' for what it cannot hold.
std::string InCodePage(const std::string& utf8) {
#ifdef _WIN32
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], size)));
  std::string ansi(wide.size() * 2, '\0');
  ansi.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &ansi[0],
                                                      static_cast<int>(ansi.size()), nullptr, nullptr)));
  return ansi;
#else
  // Enough of Windows-1252 for these cases: letters U+00A0 to U+00FF are their own byte, and each
  // UTF-16 unit of another letter (two for one beyond 16 bits) is a '?'.
  std::string ansi;
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 1) {
      ansi += utf8[at];
    } else if (lead < 0xC4) {
      ansi += static_cast<char>(((lead & 0x03) << 6) | (utf8[at + 1] & 0x3F));
    } else {
      ansi.append(length == 4 ? 2 : 1, '?');
    }
    at += length;
  }
  return ansi;
#endif
}

// `text` (ASCII and \u escapes) as UTF-16 with its byte-order mark, or without it.
std::string Utf16(const std::u16string& text, bool bigEndian, bool withMark = true) {
  std::string bytes;
  auto put = [&](char16_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  };
  if (withMark) put(0xFEFF);
  for (char16_t unit : text) put(unit);
  return bytes;
}

// Bytes from a fixed seed, the same on every platform and every run.
std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes;
  while (bytes.size() < count) bytes += static_cast<char>(generator() & 0xFF);
  return bytes;
}

// Files "1" and "12": every position that reads the default exchanges them, so a pass that reads the
// default at all five positions leaves them exchanged once.
const Files kDefaultNames = {{"1", "one"}, {"12", "twelve"}};
const Files kDefaultNamesExchanged = {{"1", "twelve"}, {"12", "one"}};
const std::vector<std::string> kAllDefault = {"1", "1", "1", "1", "1"};

// `files` with `more` added, or put in place of what stood under the same names.
Files With(Files files, const Files& more) {
  for (const auto& [name, contents] : more) files[name] = contents;
  return files;
}

struct HostileCase {
  std::string name;
  std::string config;              // the bytes of modules\Korvanel.ini
  std::vector<std::string> reads;  // what positions 1 to 5 of PathSwap2 read
  Files before;
  Files after;  // after one PathSwap2Pass
};

void RunCase(const Sandbox& sandbox, const HostileCase& c) {
  sandbox.WriteConfig(c.config);
  for (const auto& [name, contents] : c.before) sandbox.Write(name, contents);
  EXPECT_EQ(ReadSection("PathSwap2"), c.reads);
  PathSwap2Pass();
  EXPECT_EQ(sandbox.Files(), c.after);
  EXPECT_EQ(ReadFile("modules/Korvanel.ini"), c.config) << "the pass changed its configuration";
}

TEST(HostileConfiguration, DamagedText) {
  using namespace std::string_literals;
  const std::string random = RandomBytes(64 * 1024, 20040101);
  // A byte-order mark at the start would make these bytes a different kind of text.
  ASSERT_NE(random.substr(0, 2), "\xFF\xFE");
  ASSERT_NE(random.substr(0, 2), "\xFE\xFF");
  const std::string megabyte(1 << 20, 'm');
  // Three names: one in ASCII, one with letters of every Western code page (été), one with
  // letters that no Western code page holds (Жук).
  const std::u16string wideText =
      u"[PathSwap2]\r\nDynamicScenery1=wide.bgl\r\nDynamicScenery2=\u00e9t\u00e9.bgl\r\n"
      u"DynamicScenery3=\u0416\u0443\u043a.bgl\r\n";
  const std::string ete = "\xC3\xA9t\xC3\xA9.bgl";
  const std::string zhuk = "\xD0\x96\xD1\x83\xD0\xBA.bgl";
  const Files wideBefore = With(kDefaultNames, {{"wide.bgl", "a"}, {"wide.bgl2", "b"}, {ete, "c"}, {ete + "2", "d"},
                                                {zhuk, "e"}, {zhuk + "2", "f"}});
  // The ANSI code page holds no Cyrillic: the name reads as question marks, which name no file.
  const Files wideAfter = With(kDefaultNames, {{"wide.bgl", "b"}, {"wide.bgl2", "a"}, {ete, "d"}, {ete + "2", "c"},
                                               {zhuk, "e"}, {zhuk + "2", "f"}});
  const std::vector<std::string> wideReads = {"wide.bgl", InCodePage(ete), InCodePage(zhuk), "1", "1"};
  const HostileCase cases[] = {
      // A NUL byte ends the name or value it stands in; the line still runs to its line end, and
      // its "=" and last "]" are found past the NUL. (No file here is called "nul": on Windows that
      // is a device.)
      {"NUL bytes",
       "[PathSwap2\0 old]\r\nDynamicScenery1=zero.bgl\0 old\r\nDynamicScenery2\0 old=two.bgl\r\n"
       "DynamicScenery3 \0=three.bgl\r\n\0DynamicScenery4=four.bgl\r\nDynamicScenery5=\"q.bgl\0\"\r\n"s,
       {"zero.bgl", "two.bgl", "1", "1", "\"q.bgl"},
       With(kDefaultNames, {{"zero.bgl", "a"}, {"zero.bgl2", "b"}, {"two.bgl", "c"}, {"two.bgl2", "d"},
                            {"three.bgl", "e"}, {"three.bgl2", "f"}, {"four.bgl", "g"}, {"four.bgl2", "h"}}),
       With(kDefaultNames, {{"zero.bgl", "b"}, {"zero.bgl2", "a"}, {"two.bgl", "d"}, {"two.bgl2", "c"},
                            {"three.bgl", "e"}, {"three.bgl2", "f"}, {"four.bgl", "g"}, {"four.bgl2", "h"}})},
      {"lines of a megabyte: a key, a value, a comment",
       "[PathSwap2]\r\n" + megabyte + "=junk\r\nDynamicScenery1=big.bgl\r\nDynamicScenery2=" + megabyte + "\r\n;" +
           megabyte + "\r\nDynamicScenery3=after.bgl\r\n",
       {"big.bgl", std::string(199, 'm'), "after.bgl", "1", "1"},
       With(kDefaultNames, {{"big.bgl", "a"}, {"big.bgl2", "b"}, {"after.bgl", "c"}, {"after.bgl2", "d"}}),
       With(kDefaultNames, {{"big.bgl", "b"}, {"big.bgl2", "a"}, {"after.bgl", "d"}, {"after.bgl2", "c"}})},
      {"random bytes only", random, kAllDefault, kDefaultNames, kDefaultNamesExchanged},
      {"random bytes, then the section", random + "\r\n[PathSwap2]\r\nDynamicScenery1=found.bgl\r\n",
       {"found.bgl", "1", "1", "1", "1"}, With(kDefaultNames, {{"found.bgl", "a"}, {"found.bgl2", "b"}}),
       With(kDefaultNames, {{"found.bgl", "b"}, {"found.bgl2", "a"}})},
      // UTF-16 with its byte-order mark is read as text, and its letters arrive in the system's
      // code page.
      {"UTF-16 little-endian with its byte-order mark", Utf16(wideText, false), wideReads, wideBefore, wideAfter},
      {"UTF-16 big-endian with its byte-order mark", Utf16(wideText, true), wideReads, wideBefore, wideAfter},
      // Without the mark the same bytes are 8-bit text with a NUL after every letter: nothing is found.
      {"UTF-16 without its byte-order mark", Utf16(wideText, false, false), kAllDefault, wideBefore,
       With(wideBefore, kDefaultNamesExchanged)},
      {"bytes above 127 in the system's code page", "[PathSwap2]\r\nDynamicScenery2=" + InCodePage(ete) + "\r\n",
       {"1", InCodePage(ete), "1", "1", "1"}, With(kDefaultNames, {{ete, "c"}, {ete + "2", "d"}}),
       With(kDefaultNames, {{ete, "d"}, {ete + "2", "c"}})},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    RunCase(sandbox, c);
  }
}

// Paths of every kind, five to a configuration; `here` is the name of the simulator's folder.
std::vector<HostileCase> PathCases(const std::string& here) {
  return {
      // The names derived from a path that ends in a separator lie inside the folder it names: the
      // folder cannot move into itself, but a file under the holding name inside it moves on.
      {"path separators at the end", "[PathSwap2]\r\nDynamicScenery1=box\\\r\nDynamicScenery2=file.bgl\\\r\n"
       "DynamicScenery3=lid/\r\n",
       {"box\\", "file.bgl\\", "lid/", "1", "1"},
       {{"box/x", "a"}, {"file.bgl", "b"}, {"file.bgl2", "c"}, {"lid/2", "d"}, {"lid2", "e"}},
       {{"box/2", "a"}, {"file.bgl", "b"}, {"file.bgl2", "c"}, {"lid/2", "d"}, {"lid2", "e"}}},
      // ".." takes away the segment before it, whether that names a folder, a file or nothing at all.
      {"`..` and `.` segments", "[PathSwap2]\r\nDynamicScenery1=scenery\\..\\up.bgl\r\n"
       "DynamicScenery2=missing\\..\\gone.bgl\r\nDynamicScenery3=up.bgl\\..\\other.bgl\r\n"
       "DynamicScenery4=..\\" + here + "\\back.bgl\r\nDynamicScenery5=.\\.\\dot.bgl\r\n",
       {"scenery\\..\\up.bgl", "missing\\..\\gone.bgl", "up.bgl\\..\\other.bgl", "..\\" + here + "\\back.bgl",
        ".\\.\\dot.bgl"},
       {{"scenery/kept.bgl", "k"}, {"up.bgl", "a"}, {"up.bgl2", "b"}, {"gone.bgl", "c"}, {"gone.bgl2", "d"},
        {"other.bgl", "e"}, {"other.bgl2", "f"}, {"back.bgl", "g"}, {"back.bgl2", "h"}, {"dot.bgl", "i"},
        {"dot.bgl2", "j"}},
       {{"scenery/kept.bgl", "k"}, {"up.bgl", "b"}, {"up.bgl2", "a"}, {"gone.bgl", "d"}, {"gone.bgl2", "c"},
        {"other.bgl", "f"}, {"other.bgl2", "e"}, {"back.bgl", "h"}, {"back.bgl2", "g"}, {"dot.bgl", "j"},
        {"dot.bgl2", "i"}}},
      // A folder is exchanged with a file as a file is; a path into a folder that does not exist
      // renames nothing, and makes no folder.
      {"a path that names a folder, a folder that does not exist",
       "[PathSwap2]\r\nDynamicScenery1=area\r\nDynamicScenery2=nowhere\\lost.bgl\r\n",
       {"area", "nowhere\\lost.bgl", "1", "1", "1"},
       With(kDefaultNames, {{"area/inside.bgl", "a"}, {"area2", "b"}, {"lost.bgl", "c"}, {"lost.bgl2", "d"}}),
       With(kDefaultNamesExchanged, {{"area", "b"}, {"area2/inside.bgl", "a"}, {"lost.bgl", "c"}, {"lost.bgl2", "d"}})},
  };
}

TEST(HostileConfiguration, HostilePaths) {
  const size_t count = PathCases("").size();
  for (size_t i = 0; i < count; ++i) {
    Sandbox sandbox;
    const HostileCase c = PathCases(sandbox.root().filename().string())[i];
    SCOPED_TRACE(c.name);
    RunCase(sandbox, c);
    EXPECT_FALSE(fs::exists(sandbox.root() / "nowhere")) << "a pass made a folder";
  }
}

// Renames by names with "." and ".." segments, one after the other in one folder: the rename
// resolves them in the text, as Windows does, before it looks at the disk.
TEST(HostileConfiguration, DotSegmentsInRenames) {
  Sandbox sandbox;
  const std::string here = sandbox.root().filename().string();
  sandbox.Write("a", "A");
  sandbox.Write("d/f", "F");
  struct Rename {
    std::string from;
    std::string to;
    bool renamed;
  };
  const Rename renames[] = {
      {"missing\\..\\a", "d\\..\\b", true},               // through a folder that does not exist
      {"b", "d\\f\\..\\..\\c", true},                     // through a file
      {"c", "d\\.\\\\c", true},                           // "." and a run of separators
      {"d\\c\\..", "e", true},                            // ".." at the end names the folder itself
      {"e\\", "g\\", true},                               // a folder, with separators at the end
      {"..\\" + here + "\\g", "h", true},                 // out of the folder and back
      {"h\\f", "h\\..\\..\\" + here + "\\f", true},       // up past the start, and back
      {"f\\", "k", false},                                // a file is no folder
      {"f", "k\\", false},
      {"f", "h\\c\\..\\c", false},                        // onto a name that exists
  };
  for (const Rename& r : renames) {
    EXPECT_EQ(MoveFileA(r.from.c_str(), r.to.c_str()) != 0, r.renamed) << r.from << " -> " << r.to;
  }
  EXPECT_EQ(sandbox.Files(), (Files{{"f", "F"}, {"h/c", "A"}}));
}

// A configuration that cannot be read gives the default at every position, like a missing one.
void ExpectAllDefault(const Sandbox& sandbox) {
  EXPECT_EQ(ReadSection("PathSwap2"), kAllDefault);
  PathSwap2Pass();
  EXPECT_EQ(sandbox.Files(), kDefaultNamesExchanged);
}

TEST(HostileConfiguration, AConfigurationThatIsAFolder) {
  Sandbox sandbox;
  sandbox.Write("modules/Korvanel.ini/DynamicScenery1=inside", "x");
  for (const auto& [name, contents] : kDefaultNames) sandbox.Write(name, contents);
  ExpectAllDefault(sandbox);
  EXPECT_EQ(ReadFile(sandbox.root() / "modules/Korvanel.ini/DynamicScenery1=inside"), "x");
}

TEST(HostileConfiguration, AConfigurationThatMayNotBeRead) {
  Sandbox sandbox;
  const std::string config = "[PathSwap2]\r\nDynamicScenery1=a\r\n";
  sandbox.WriteConfig(config);
  for (const auto& [name, contents] : kDefaultNames) sandbox.Write(name, contents);
#ifdef _WIN32
  // Wine keeps no Windows permissions; what stops a reader there, as on Windows, is another
  // program holding the file open without sharing it.
  HANDLE held = CreateFileA("modules\\Korvanel.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ExpectAllDefault(sandbox);
  CloseHandle(held);
#else
  // Root reads a file whatever its permissions, so the read and the pass run in a child process
  // that is, as the simulator's user is, unprivileged: as root, the child becomes the user nobody
  // (65534), who may rename in the sandbox but not read the configuration.
  ASSERT_EQ(chmod("modules/Korvanel.ini", 0), 0);
  ASSERT_EQ(chmod(".", 0777), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    if (open("modules/Korvanel.ini", O_RDONLY) >= 0) _exit(4);
    const bool allDefault = ReadSection("PathSwap2") == kAllDefault;
    PathSwap2Pass();
    _exit(allDefault ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: cannot become nobody; 4: the file could be read; 1: not all read as \"1\"";
  EXPECT_EQ(sandbox.Files(), kDefaultNamesExchanged);
  chmod("modules/Korvanel.ini", 0644);
#endif
  EXPECT_EQ(ReadFile("modules/Korvanel.ini"), config);
}

// A rename that fails for a reason of its own is passed over, and the later renames still run.
TEST(HostileConfiguration, AFileInUse) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=busy.bgl\r\n");
  sandbox.Write("busy.bgl", "a");
  sandbox.Write("busy.bgl2", "b");
#ifdef _WIN32
  // Open without delete sharing, the second variant cannot be renamed; so the holding name cannot
  // move on to it either, and the active file waits under the holding name. This process holds it
  // as another program would: share modes belong to the open handle, whoever holds it.
  HANDLE held = CreateFileA("busy.bgl2", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  PathSwap2Pass();
  CloseHandle(held);
  EXPECT_EQ(sandbox.Files(), (Files{{"busy.bglx", "a"}, {"busy.bgl2", "b"}}));
  // Once the file is free, the next run ends the exchange.
  PathSwap2Pass();
#else
  // Linux has no share modes: an open file is renamed like any other, and the one who holds it
  // open keeps reading the same file under its new name.
  const int held = open("busy.bgl2", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  PathSwap2Pass();
  char contents = '\0';
  EXPECT_EQ(read(held, &contents, 1), 1);
  EXPECT_EQ(contents, 'b');
  close(held);
#endif
  EXPECT_EQ(sandbox.Files(), (Files{{"busy.bgl", "b"}, {"busy.bgl2", "a"}}));
}

}  // namespace
