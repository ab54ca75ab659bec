// What the passes read from modules\Korvanel.ini, and what they do with what they read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/sandbox.h"
#include "variants/pass_record.h"
#include "variants/routines.h"
#include "variants/variant_list.h"

namespace {

using Files = std::map<std::string, std::string>;

// What each configuration reads as, position by position, is the profile corpus's table
// (tests/corpus/expected.txt); without any file, every position reads the default.
TEST(ReadVariantPath, ReadsTheDefaultWithoutAFile) {
  Sandbox sandbox;
  const std::vector<std::string> allDefault = {"1", "1", "1", "1", "1"};
  EXPECT_EQ(ReadSection("PathSwap2"), allDefault);
  EXPECT_EQ(ReadSection("PathSwap3"), allDefault);
}

TEST(ReadVariantPath, ReadsTheFileAfreshEachTime) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=first\n");
  EXPECT_EQ(ReadSection("PathSwap2")[0], "first");
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=edited\n");
  EXPECT_EQ(ReadSection("PathSwap2")[0], "edited");
}

// Each case: a configuration, the files before, which pass runs (2 or 3, in order), the files after.
struct PassCase {
  const char* name;
  std::string config;
  Files before;
  std::vector<int> passes;
  Files after;
};

void RunPassCases(const std::vector<PassCase>& cases) {
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    if (!c.config.empty()) sandbox.WriteConfig(c.config);
    for (const auto& [name, contents] : c.before) sandbox.Write(name, contents);
    for (int pass : c.passes) pass == 2 ? PathSwap2Pass() : PathSwap3Pass();
    EXPECT_EQ(sandbox.Files(), c.after);
  }
}

TEST(Passes, ActOnWhatTheConfigurationSays) {
  const std::string path198(198, 'p');
  const std::string path199(199, 'p');
  RunPassCases({
      // Every missing key reads as "1": five exchanges leave the files exchanged once, five
      // rotations leave them rotated twice.
      {"no file, two-way", "", {{"1", "a"}, {"12", "b"}}, {2}, {{"1", "b"}, {"12", "a"}}},
      {"no file, three-way", "", {{"1", "a"}, {"12", "b"}, {"13", "c"}}, {3}, {{"1", "b"}, {"12", "c"}, {"13", "a"}}},
      {"key 6 is never read", "[PathSwap2]\nDynamicScenery6=q\n", {{"q", "a"}, {"q2", "b"}}, {2},
       {{"q", "a"}, {"q2", "b"}}},
      // An empty path leaves only the bare suffix names to act on.
      {"empty value, two-way", "[PathSwap2]\nDynamicScenery1=\n", {{"x", "c"}}, {2}, {{"2", "c"}}},
      {"empty value, three-way", "[PathSwap3]\nDynamicScenery1=\n", {{"2", "b"}, {"x", "c"}}, {3},
       {{"3", "b"}, {"2", "c"}}},
      {"same path twice in one section", "[PathSwap2]\nDynamicScenery1=s\nDynamicScenery4=s\n",
       {{"s", "a"}, {"s2", "b"}}, {2}, {{"s", "a"}, {"s2", "b"}}},
      {"same path in both sections", "[PathSwap2]\nDynamicScenery1=s\n[PathSwap3]\nDynamicScenery1=s\n",
       {{"s", "a"}, {"s2", "b"}, {"s3", "c"}}, {2, 3}, {{"s", "c"}, {"s2", "b"}, {"s3", "a"}}},
      // A holding name left by a cut-off start is taken up by the next stop.
      {"holding name shared by both sections", "[PathSwap2]\nDynamicScenery1=s\n[PathSwap3]\nDynamicScenery2=s\n",
       {{"sx", "a"}, {"s3", "b"}}, {3}, {{"s", "b"}, {"s2", "a"}}},
      {"a 198-byte path works", "[PathSwap2]\nDynamicScenery1=" + path198 + "\n",
       {{path198, "a"}, {path198 + "2", "b"}}, {2}, {{path198, "b"}, {path198 + "2", "a"}}},
      {"a 199-byte path is passed over", "[PathSwap2]\nDynamicScenery1=" + path199 + "\n",
       {{path199, "a"}, {path199 + "2", "b"}, {path199 + "x", "c"}}, {2},
       {{path199, "a"}, {path199 + "2", "b"}, {path199 + "x", "c"}}},
      {"a 300-byte value is passed over", "[PathSwap3]\nDynamicScenery1=" + std::string(300, 'p') + "\n",
       {{path199, "a"}, {path199 + "2", "b"}, {path199 + "3", "c"}}, {3},
       {{path199, "a"}, {path199 + "2", "b"}, {path199 + "3", "c"}}},
      {"a path that names a folder", "[PathSwap2]\nDynamicScenery1=area\\scenery\n",
       {{"area/scenery/a.bgl", "a"}, {"area/scenery2/b.bgl", "b"}}, {2},
       {{"area/scenery/b.bgl", "b"}, {"area/scenery2/a.bgl", "a"}}},
  });
}

TEST(Passes, ReadTheEditedConfigurationOnTheNextRun) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=first\n");
  sandbox.Write("first", "a");
  sandbox.Write("first2", "b");
  sandbox.Write("next", "c");
  sandbox.Write("next2", "d");
  PathSwap2Pass();
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=next\n");
  PathSwap2Pass();
  EXPECT_EQ(sandbox.Files(), (Files{{"first", "b"}, {"first2", "a"}, {"next", "d"}, {"next2", "c"}}));
}

TEST(BuildVariantNames, AppendsOneCharacterAfterAnyExtension) {
  VariantNames names;
  std::string("scenery\\area.bgl").copy(names.names[kActive], kPathBufferSize);
  names.names[kActive][16] = '\0';
  ASSERT_TRUE(BuildVariantNames(names));
  EXPECT_STREQ(names.names[kSecond], "scenery\\area.bgl2");
  EXPECT_STREQ(names.names[kThird], "scenery\\area.bgl3");
  EXPECT_STREQ(names.names[kHolding], "scenery\\area.bglx");
}

}  // namespace
