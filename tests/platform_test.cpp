// The two platform calls as the passes rely on them. The same cases run against our stand-ins
// and against the real Windows calls, so that the stand-ins are known to mean what Windows means.
// What a configuration reads as is held in one place, the profile corpus (tests/corpus/expected.txt);
// here are the reader's buffer, its default and the rename.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform_api.h"
#include "tests/sandbox.h"

namespace {

const char kIni[] = "modules\\Korvanel.ini";

std::string Read(const char* section, const char* key, unsigned size = 200, const char* fallback = "1") {
  std::string buffer(size + 1, '#');
  GetPrivateProfileStringA(section, key, fallback, &buffer[0], size, kIni);
  return buffer.c_str();
}

TEST(ProfileReader, CutsToTheBufferAndNeverOverflows) {
  Sandbox sandbox;
  const std::string huge(100000, 'v');
  sandbox.WriteConfig("[s]\n" + std::string(100000, 'n') + "=x\nk=" + huge + "\nq=\"abcdef\"\nr=abc   \n");
  EXPECT_EQ(Read("s", "k"), std::string(199, 'v'));
  EXPECT_EQ(Read("s", "k", 1), "");
  EXPECT_EQ(Read("s", "q", 4), "abc");
  // Wine's reader drops one byte too many when the value without its opening quote just fills the
  // buffer, and ours reads as Wine's does.
  EXPECT_EQ(Read("s", "q", 7), "abcde");
  EXPECT_EQ(Read("s", "q", 8), "abcdef");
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
