// What the companion's faces ask of its core, called directly: where the simulator's folder is and
// how a picked path is stored in the configuration, which file the next flight uses, an edit made
// on condition of what the face showed, and the advice phrases of the face that shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/companion/edit/edit.h"
#include "lib/companion/edit/stored_path.h"
#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check.h"
#include "lib/companion/report/check_text.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/shown_text.h"
#include "tests/sandbox.h"

namespace {

TEST(SimulatorFolder, IsTheFolderAboveAModulesFolder) {
  const struct {
    const char* program;
    const char* above;
  } cases[] = {
      {"C:\\Flight Simulator 9\\Modules", "C:\\Flight Simulator 9"},
      {"C:\\Flight Simulator 9\\modules", "C:\\Flight Simulator 9"},
      {"/home/pilot/fs9/MODULES", "/home/pilot/fs9"},
      {"C:\\Modules", "C:\\"},  // "C:" alone would be the current folder of drive C:
      {"/modules", "/"},
      {"C:\\Flight Simulator 9\\Downloads", ""},
      {"C:\\Flight Simulator 9\\modules2", ""},
      {"modules", ""},
      {"", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(FolderAboveModules(test.program), test.above) << test.program;
}

TEST(SimulatorFolder, HoldsAModulesFolderOnlyWhereOneIs) {
  Sandbox sandbox;
  EXPECT_TRUE(HoldsModulesFolder());
  sandbox.Write("Addon Scenery/modules", "a file, not a folder");
  std::string problem;
  ASSERT_TRUE(EnterFolder("Addon Scenery", problem)) << problem;
  EXPECT_FALSE(HoldsModulesFolder());
}

// A path inside the simulator's folder, however it is spelt, is stored relative to it in the
// spelling it was picked in; the folder itself and every path outside it stay as they are.
TEST(SimulatorFolder, StoresAPathInsideItRelativeToIt) {
  Sandbox sandbox;
  sandbox.Write("Addon Scenery/Harbour/harbour.bgl", "harbour");
  const std::string self = sandbox.root().filename().string();
  const std::string up = "..\\" + self;
  const struct {
    std::string picked;
    std::string stored;
  } cases[] = {
      {up + "\\Addon Scenery\\Harbour\\harbour.bgl", "Addon Scenery\\Harbour\\harbour.bgl"},
      {"../" + self + "/Addon Scenery/Harbour", "Addon Scenery/Harbour"},
      {up + "\\\\Addon Scenery\\Harbour", "Addon Scenery\\Harbour"},
      {up + "\\.\\Addon Scenery", "Addon Scenery"},
      {up + "\\Addon Scenery\\..\\..\\" + self + "\\Addon Scenery\\Harbour\\harbour.bgl", "Addon Scenery\\Harbour\\harbour.bgl"},
      {"Addon Scenery\\Harbour\\harbour.bgl", "Addon Scenery\\Harbour\\harbour.bgl"},
      {up, up},
      {up + "\\", up + "\\"},
      {"..\\" + self + "x\\a.bgl", "..\\" + self + "x\\a.bgl"},  // beside it, its name and more
      {"..\\other\\a.bgl", "..\\other\\a.bgl"},
  };
  for (const auto& test : cases) EXPECT_EQ(PathToStore(test.picked), test.stored) << test.picked;
}

// The next flight uses what stands under each active name after the next start: for a start group,
// the file now under its second variant; for a stop group, which the start leaves alone, its own.
TEST(NextFlight, IsWhatTheNextStartLeavesUnderEachActiveName) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a.bgl\nDynamicScenery2=gone.bgl\n"
                      "[PathSwap3]\nDynamicScenery1=b.bgl\nDynamicScenery2=b.bgl\n");
  sandbox.Write("a.bgl", "active");
  sandbox.Write("a.bgl2", "the second one");
  sandbox.Write("b.bgl", "b");
  const CheckReport report = CheckConfiguration();

  const std::vector<ActiveFile> start = NextFlight(report, kStartPass);
  ASSERT_EQ(start.size(), 3u);  // a.bgl, gone.bgl, and "1" for the three keys not set
  EXPECT_EQ(start[0].from, "a.bgl2");
  EXPECT_EQ(start[0].facts.size, 14u);
  EXPECT_EQ(ShownActiveFile(start[0]), "second: 14 bytes, " + LocalTime(start[0].facts.modified));
  EXPECT_EQ(ShownActiveFile(start[1]), "nothing");
  EXPECT_EQ(FileOfPosition(start, 5), &start[2]);

  const std::vector<ActiveFile> stop = NextFlight(report, kStopPass);
  ASSERT_EQ(stop.size(), 2u);
  EXPECT_EQ(FileOfPosition(stop, 2), &stop[0]);  // one group for both positions that name it
  EXPECT_EQ(ShownActiveFile(stop[0]), "active: 1 byte, " + LocalTime(stop[0].facts.modified));
}

// An edit made on condition of what was shown is refused where another program has changed the
// position since, and made where it reads as shown.
TEST(Edit, OnConditionOfWhatWasShownIsRefusedWhereThePositionChanged) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=b.bgl\n");
  EditRequest request{&kStartPass, EditAction::kRemove, 1, "", false, std::string("a.bgl")};
  const EditResult refused = EditConfiguration(request);
  EXPECT_EQ(refused.status, EditResult::Status::kRefused);
  EXPECT_NE(refused.message.find("[PathSwap2] DynamicScenery1 reads \"b.bgl\" now, not \"a.bgl\" as shown: another "
                                 "program changed"),
            std::string::npos)
      << refused.message;
  EXPECT_EQ(ReadFile(sandbox.root() / "modules" / "Korvanel.ini"), "[PathSwap2]\nDynamicScenery1=b.bgl\n");

  request = {&kStartPass, EditAction::kSet, 2, "c.bgl", false, std::string("1")};  // not set reads as "1"
  EXPECT_EQ(EditConfiguration(request).status, EditResult::Status::kChanged);
  request = {&kStartPass, EditAction::kRemove, 1, "", false, std::string("b.bgl")};
  EXPECT_EQ(EditConfiguration(request).status, EditResult::Status::kChanged);
  EXPECT_EQ(ReadFile(sandbox.root() / "modules" / "Korvanel.ini"), "[PathSwap2]\nDynamicScenery2=c.bgl\n");
}

// A path that its section lists already is refused as such, so that a face may ask the user and
// then make the edit all the same; check then gives both rows the verdict of a path listed twice.
TEST(Edit, OfAPathListedAlreadyIsMadeOnlyWhenAskedToListItAgain) {
  Sandbox sandbox;
  const std::string config = "[PathSwap2]\nDynamicScenery1=a.bgl\n";
  sandbox.WriteConfig(config);
  sandbox.Write("a.bgl", "a");
  sandbox.Write("a.bgl2", "a2");
  EditRequest request{&kStartPass, EditAction::kAdd, 0, "A.BGL", false, {}};
  const EditResult refused = EditConfiguration(request);
  EXPECT_EQ(refused.status, EditResult::Status::kRefused);
  EXPECT_TRUE(refused.listedAlready);
  EXPECT_EQ(ReadFile(sandbox.root() / "modules" / "Korvanel.ini"), config);
  request.evenIfListed = true;
  const EditResult made = EditConfiguration(request);
  EXPECT_EQ(made.status, EditResult::Status::kChanged) << made.message;
  EXPECT_EQ(made.position, 2u);
  EXPECT_FALSE(made.listedAlready);
  const CheckReport report = CheckConfiguration();
  EXPECT_EQ(TextOf(report.sections[0].positions[0].verdict).code, std::string("duplicate-path"));
  EXPECT_EQ(TextOf(report.sections[0].positions[1].verdict).code, std::string("duplicate-path"));
}

// The advice names the steps of the face in use: the console's commands until another face
// chooses its own phrases.
TEST(Advice, ComesFromTheTableOfTheFaceInUse) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\n[PathSwap3]\n");
  const auto nothingListed = [] {
    for (const Finding& finding : CheckConfiguration().findings) {
      if (finding.code == FindingCode::kNothingListed) return finding.message;
    }
    return std::string();
  };
  EXPECT_NE(nothingListed().find("To add one, run korvanel add start PATH (or stop), or write"), std::string::npos);
  const FaceWords window{"use Add file...", "", "", "", "", [](const Pass&) { return std::string("Free one."); },
                             [](const Pass&, unsigned) { return std::string("Press Remove."); }};
  SpeakAs(window);
  EXPECT_NE(nothingListed().find("To add one, use Add file..., or write"), std::string::npos) << nothingListed();
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a\nDynamicScenery2=b\nDynamicScenery3=c\nDynamicScenery4=d\n"
                      "DynamicScenery5=e\n");
  EXPECT_EQ(EditConfiguration({&kStartPass, EditAction::kAdd, 0, "f", false, {}}).message,
            "All five positions of [PathSwap2] are set. Free one.");
  SpeakAs(kConsoleWords);
}

}  // namespace
