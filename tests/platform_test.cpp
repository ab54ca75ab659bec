// The two platform calls as the passes rely on them. The same cases run against our stand-ins
// and against the real Windows calls, so that the stand-ins are known to mean what Windows means.
#include <gtest/gtest.h>

#include <string>

#include "platform_api.h"
#include "sandbox.h"

namespace {

const char kIni[] = "modules\\Korvanel.ini";

std::string Read(const char* section, const char* key, unsigned size = 200, const char* fallback = "1") {
  std::string buffer(size + 1, '#');
  GetPrivateProfileStringA(section, key, fallback, &buffer[0], size, kIni);
  return buffer.c_str();
}

TEST(ProfileReader, FollowsTheWindowsRules) {
  struct Case {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "[s]\nk=v\n", "s", "k", "v"},
      {"no final line end", "[s]\nk=v", "s", "k", "v"},
      {"letter case of names", "[SeCtIoN]\nKeY=Value\n", "section", "KEY", "Value"},
      {"blanks around names and value", " \t[ s ] \n \t k \t= \t v w \t\n", "s", "k", "v w"},
      {"double quotes", "[s]\nk= \"a b\" \n", "s", "k", "a b"},
      {"single quotes", "[s]\nk='a b'\n", "s", "k", "a b"},
      {"quotes must pair", "[s]\nk=\"a b'\n", "s", "k", "\"a b'"},
      {"a lone quote stays", "[s]\nk=\"\n", "s", "k", "\""},
      {"empty quotes", "[s]\nk=\"\"\n", "s", "k", ""},
      {"empty value", "[s]\nk=\n", "s", "k", ""},
      {"CR LF", "[s]\r\nk=v\r\nj=w\r\n", "s", "j", "w"},
      {"CR alone", "[s]\rk=v\rj=w\r", "s", "j", "w"},
      {"mixed line ends", "[t]\nk=1\r\n[s]\rk=v\nj=w\r", "s", "j", "w"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
      {"missing key", "[s]\nj=v\n", "s", "k", "1"},
      {"missing section", "[t]\nk=v\n", "s", "k", "1"},
      {"key outside any section", "k=v\n[s]\n", "s", "k", "1"},
      {"first key of a name wins", "[s]\nk=first\nk=second\n", "s", "k", "first"},
      {"only the first section of a name", "[s]\nj=1\n[t]\nk=t\n[S]\nk=later\n", "s", "k", "1"},
      {"a line without = is a key without value", "[s]\nk\nk=v\n", "s", "k", "1"},
      {"a [ line without ] is no section", "[s]\n[t\nk=v\n", "s", "k", "v"},
      {"section name runs to the last ]", "[a]b]\nk=v\n", "a]b", "k", "v"},
      {"= in the value", "[s]\nk=a=b\n", "s", "k", "a=b"},
      {"comment lines are not keys", "[s]\n;k=c\nk=v\n", "s", "k", "v"},
      {"other sections' keys", "[s]\nk=v\n[t]\nk=w\n", "t", "k", "w"},
      {"bytes above 127 kept", "[s]\nk=\xE9t\xE9\n", "s", "k", "\xE9t\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.WriteConfig(c.file);
    EXPECT_EQ(Read(c.section, c.key), c.expected);
  }
}

TEST(ProfileReader, CutsToTheBufferAndNeverOverflows) {
  Sandbox sandbox;
  const std::string huge(100000, 'v');
  sandbox.WriteConfig("[s]\n" + std::string(100000, 'n') + "=x\nk=" + huge + "\nq=\"abcdef\"\nr=abc   \n");
  EXPECT_EQ(Read("s", "k"), std::string(199, 'v'));
  EXPECT_EQ(Read("s", "k", 1), "");
  EXPECT_EQ(Read("s", "q", 4), "abc");
#ifdef _WIN32
  // Wine's reader drops one byte too many when the value without its opening quote just fills the
  // buffer; ours keeps the whole value, which fits.
  EXPECT_EQ(Read("s", "q", 7), "abcde");
#else
  EXPECT_EQ(Read("s", "q", 7), "abcdef");
#endif
  EXPECT_EQ(Read("s", "r", 4), "abc");
}

TEST(ProfileReader, GivesTheDefaultWithoutAFile) {
  Sandbox sandbox;
  EXPECT_EQ(Read("s", "k"), "1");
  EXPECT_EQ(Read("s", "k", 200, "dflt   "), "dflt");
  EXPECT_EQ(Read("s", "k", 3, "long"), "lo");
  std::filesystem::create_directories("modules/Korvanel.ini");
  EXPECT_EQ(Read("s", "k"), "1");
}

TEST(MoveFile, RenamesFilesAndFolders) {
  Sandbox sandbox;
  sandbox.Write("a", "A");
  sandbox.Write("dir/inside", "I");
  EXPECT_TRUE(MoveFileA("a", "b"));
  EXPECT_TRUE(MoveFileA("dir", "dir2"));
  EXPECT_TRUE(MoveFileA("dir2\\inside", "dir2\\moved"));
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{{"b", "A"}, {"dir2/moved", "I"}}));
}

TEST(MoveFile, NeverReplacesAndFailsWithoutChange) {
  Sandbox sandbox;
  sandbox.Write("a", "source");
  sandbox.Write("b", "target, byte for byte");
  sandbox.Write("dir/f", "in a folder");
  const auto before = sandbox.Files();
  EXPECT_FALSE(MoveFileA("a", "b"));
  EXPECT_FALSE(MoveFileA("a", "dir"));
  EXPECT_FALSE(MoveFileA("dir", "b"));
  EXPECT_FALSE(MoveFileA("missing", "c"));
  EXPECT_FALSE(MoveFileA("", "c"));
  EXPECT_FALSE(MoveFileA("a", ""));
  EXPECT_FALSE(MoveFileA("a", "nowhere\\c"));
  EXPECT_EQ(sandbox.Files(), before);
}

}  // namespace
