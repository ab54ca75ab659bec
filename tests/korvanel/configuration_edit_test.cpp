// The edit as a pure step: a configuration's bytes and a request in, the new bytes or a refusal out,
// with no disk at all. The edits through korvanel, on the whole reader corpus, are in edit_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/companion/edit/configuration_edit.h"
#include "variants/pass_record.h"

namespace {

// The braces fill EditRequest in member order, so the order here must follow the struct: pass,
// action, position, path, the flag to list a path again, and the text a face showed. The flag is
// off and the shown text left unset, so neither plays a part in these tests. The request keeps a
// pointer to `pass`, which must therefore outlive it.
EditRequest Set(const Pass& pass, unsigned position, const std::string& path) {
  return {&pass, EditAction::kSet, position, path, false, {}};
}
// Position 0 is a placeholder: an add picks its own position, and the tests read it back from the
// result.
EditRequest Add(const Pass& pass, const std::string& path) { return {&pass, EditAction::kAdd, 0, path, false, {}}; }
EditRequest Remove(const Pass& pass, unsigned position) { return {&pass, EditAction::kRemove, position, "", false, {}}; }

// Puts a zero byte after each character, which is right for ASCII only: "[A" becomes the four
// bytes 5B 00 41 00.
std::string Utf16Little(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

// Copies the list into a vector, so that a whole list can be compared, and printed on a mismatch,
// in one expectation.
std::vector<std::string> Lines(const LineList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.count(); ++i) lines.push_back(list[i]);
  return lines;
}

TEST(ConfigurationEdit, ChangesOnlyTheLinesOfThePosition) {
  struct Case {
    const char* name;
    std::string before;
    EditRequest request;
    std::string after;
    // The position the result must report; for an add, the one that the edit chose.
    unsigned position;
    // The lines taken out, in file order and without their line ends; a line whose value is
    // replaced counts as taken out.
    std::vector<std::string> removed;
  };
  const std::string bom = "\xFF\xFE";
  const Case cases[] = {
      {"set replaces the line the reader takes and takes out the others of its key",
       "; mine\r\n[PathSwap2]\r\nDynamicScenery1=a\r\ndynamicscenery1\r\nDynamicScenery2=b\r\n",
       Set(kStartPass, 1, "c"), "; mine\r\n[PathSwap2]\r\nDynamicScenery1=c\r\nDynamicScenery2=b\r\n", 1,
       {"DynamicScenery1=a", "dynamicscenery1"}},
      {"set acts on the first section of the name only", "[PathSwap3]\nDynamicScenery2=a\n[pathswap3]\nDynamicScenery2=b\n",
       Set(kStopPass, 2, "c"), "[PathSwap3]\nDynamicScenery2=c\n[pathswap3]\nDynamicScenery2=b\n", 2,
       {"DynamicScenery2=a"}},
      {"add takes the lowest position that is missing or empty, after the section's last key",
       "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=\n[PathSwap3]\n", Add(kStartPass, "b"),
       "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\n[PathSwap3]\n", 2, {"DynamicScenery2="}},
      {"add puts a missing key after the section's last key line, in the file's line end",
       "[PathSwap2]\rDynamicScenery1=a\r; note\r[PathSwap3]\r", Add(kStartPass, "b"),
       "[PathSwap2]\rDynamicScenery1=a\rDynamicScenery2=b\r; note\r[PathSwap3]\r", 2, {}},
      {"a missing section goes at the end, which still has no line end", "[PathSwap2]\r\nDynamicScenery1=a",
       Add(kStopPass, "b"), "[PathSwap2]\r\nDynamicScenery1=a\r\n[PathSwap3]\r\nDynamicScenery1=b", 1, {}},
      {"remove of the last line takes the line end before it too", "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b",
       Remove(kStartPass, 2), "[PathSwap2]\nDynamicScenery1=a", 2, {"DynamicScenery2=b"}},
      {"blanks at a path's end are kept in quotes", "[PathSwap2]\n", Set(kStartPass, 1, " a.bgl "),
       "[PathSwap2]\nDynamicScenery1=\" a.bgl \"\n", 1, {}},
      {"a UTF-16 file gets its new line in UTF-16, and keeps an odd last byte last",
       bom + Utf16Little("[PathSwap2]\r\n") + "!", Set(kStartPass, 3, "a"),
       bom + Utf16Little("[PathSwap2]\r\nDynamicScenery3=a\r\n") + "!", 3, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // An empty string means that the request is acceptable in itself, before a file is looked at.
    EXPECT_EQ(RequestRefusal(test.request), "");
    // `false` says that the bytes are those of an existing file; the test of a made file passes
    // `true`.
    const Rewrite rewrite = RewriteConfiguration(test.before, false, test.request);
    ASSERT_EQ(rewrite.result.status, EditResult::Status::kChanged) << rewrite.result.message;
    EXPECT_EQ(rewrite.bytes, test.after);
    EXPECT_EQ(rewrite.result.position, test.position);
    EXPECT_EQ(Lines(rewrite.result.removed), test.removed);
  }
}

TEST(ConfigurationEdit, MadeFileListsEveryLineAsPutIn) {
  const Rewrite rewrite = RewriteConfiguration(NewConfiguration(), true, Add(kStopPass, "a.bgl"));
  ASSERT_EQ(rewrite.result.status, EditResult::Status::kChanged);
  const std::vector<std::string> added = Lines(rewrite.result.added);
  // Two opening lines, two section headers and the new key make five. Only the first opening line
  // is checked, by its start, and the comparison below skips both.
  ASSERT_EQ(added.size(), 5u);
  EXPECT_EQ(added[0].rfind("; Korvanel:", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(added.begin() + 2, added.end()),
            (std::vector<std::string>{"[PathSwap2]", "[PathSwap3]", "DynamicScenery1=a.bgl"}));
}

// These refusals come from the request alone, so no configuration is given. Places in a path count
// from 1: in "red" followed by ESC, the ESC is at byte 4.
TEST(ConfigurationEdit, RefusesWhatNoFileCanTake) {
  struct Case {
    const char* name;
    EditRequest request;
    const char* words;
  };
  // The NUL case gives its length, 3, because a plain literal would end at the NUL and pass as
  // "a".
  const Case cases[] = {
      {"position 0", Set(kStartPass, 0, "a"), "There is no position 0"},
      {"position 6", Remove(kStopPass, 6), "There is no position 6"},
      {"an empty path", Set(kStartPass, 1, ""), "The path is empty"},
      {"a line end", Add(kStartPass, "a\nb"), "a line end or a NUL"},
      {"a NUL", Add(kStartPass, std::string("a\0b", 3)), "a line end or a NUL"},
      // No Windows file name holds a control character: refused, with the character and its place.
      {"an ESC", Add(kStartPass, "red\x1b" "[31m.bgl"), "holds the control character \x1b at byte 4"},
      {"a tab", Set(kStopPass, 2, "a\tb"), "holds the control character \t at byte 2"},
      {"the last control character", Set(kStartPass, 1, "ab\x1f"), "holds the control character \x1f at byte 3"},
      {"a path the module passes over", Add(kStartPass, std::string(kLongestPath + 1, 'p')), "is 199 bytes long"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_NE(RequestRefusal(test.request).find(test.words), std::string::npos) << RequestRefusal(test.request);
  }
  // The limit itself is allowed: 198 bytes pass, where 199 were refused above.
  EXPECT_EQ(RequestRefusal(Add(kStartPass, std::string(kLongestPath, 'p'))), "");
  // A space, a DEL and the bytes above 127 are no control characters a file name lacks.
  EXPECT_EQ(RequestRefusal(Add(kStartPass, "a b\x7f\x80\xff.bgl")), "");
}

// Each request here is well formed; it is the content of the file that rules it out.
TEST(ConfigurationEdit, RefusesWhatThisFileCannotTake) {
  const std::string full = "[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\nDynamicScenery3=c\nDynamicScenery4=d\n"
                           "DynamicScenery5=e\n";
  const Rewrite all = RewriteConfiguration(full, false, Add(kStartPass, "f"));
  EXPECT_EQ(all.result.status, EditResult::Status::kRefused);
  EXPECT_NE(all.result.message.find("All five positions of [PathSwap2] are set"), std::string::npos);
  // The file has no [PathSwap3] section at all, and the removal is refused as for a missing key.
  const Rewrite none = RewriteConfiguration(full, false, Remove(kStopPass, 1));
  EXPECT_EQ(none.result.status, EditResult::Status::kRefused);
  EXPECT_NE(none.result.message.find("has no line"), std::string::npos);
  // A refusal hands back no bytes, not the old ones, so a caller must look at the status before it
  // writes them.
  EXPECT_EQ(none.bytes, "");
}

}  // namespace
