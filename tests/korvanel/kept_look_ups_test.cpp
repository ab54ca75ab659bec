// A check, plan or refresh looks at each name on disk once, and keeps what it found for its own
// length only: a second one sees what changed in between, and a run looks again after each rename.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/report/check.h"
#include "lib/companion/system/system.h"
#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "tests/sandbox.h"
#include "variants/variant_list.h"

namespace {

// Two groups of each pass, one of them with a name that a folder takes, so that plans and findings
// ask of every name several times over.
void LayOutGroups(const Sandbox& sandbox) {
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a.bgl\nDynamicScenery2=Addon Scenery\\b.bgl\n"
                      "[PathSwap3]\nDynamicScenery1=c.bgl\nDynamicScenery3=Addon Scenery\\b.bgl\n");
  sandbox.Write("a.bgl", "a");
  sandbox.Write("a.bgl2", "a2");
  sandbox.Write("Addon Scenery/b.bgl", "b");
  sandbox.Write("Addon Scenery/b.bglx/inside", "holding taken by a folder");
  sandbox.Write("c.bgl3", "c3");
}

TEST(KeptLookUps, ACheckOrPlanLooksAtEachNameOnce) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  // Every name of every group, of both passes, and the configuration.
  const size_t names = NamesThatMatter(PathsRead()).size();
  ASSERT_EQ(names, 17u);
  std::uint64_t before = NamesLookedUpOnDisk();
  CheckConfiguration();
  EXPECT_EQ(NamesLookedUpOnDisk() - before, names);
  for (const Pass* pass : kPasses) {
    before = NamesLookedUpOnDisk();
    EXPECT_FALSE(PlanPass(*pass, PathsRead()).renames.empty());
    EXPECT_EQ(NamesLookedUpOnDisk() - before, names) << pass->section;
  }
}

TEST(KeptLookUps, NothingIsKeptFromOneCheckToTheNext) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  const auto sizeOf = [](const CheckReport& report, const std::string& name) {
    for (const SectionReport& section : report.sections) {
      for (const PositionReport& position : section.positions) {
        for (const NameReport& looked : position.names) {
          if (looked.name == name) return looked.facts.exists ? static_cast<int>(looked.facts.size) : -1;
        }
      }
    }
    return -2;
  };
  EXPECT_EQ(sizeOf(CheckConfiguration(), "a.bgl2"), 2);
  sandbox.Write("a.bgl2", "another program wrote this");
  EXPECT_EQ(sizeOf(CheckConfiguration(), "a.bgl2"), 26);
  std::filesystem::remove(sandbox.root() / "a.bgl2");
  EXPECT_EQ(sizeOf(CheckConfiguration(), "a.bgl2"), -1);
  // Outside a check nothing is kept at all.
  sandbox.Write("a.bgl2", "back");
  EXPECT_EQ(LookUpName("a.bgl2").size, 4u);
  sandbox.Write("a.bgl2", "back again");
  EXPECT_EQ(LookUpName("a.bgl2").size, 10u);
}

// A run made while names are kept (as by a refresh around it) trusts nothing it found before a
// rename: one whose second group cannot move (its holding name is taken) reports what stands on
// disk after the first group has moved, and so does every look after it.
TEST(KeptLookUps, ARunCutHalfWayReportsWhatIsOnDisk) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  sandbox.Write("Addon Scenery/b.bgl2", "b2");
  const KeptLookUps kept;
  for (const char* name : {"a.bgl", "a.bgl2", "a.bglx", "Addon Scenery\\b.bgl", "Addon Scenery\\b.bgl2"}) {
    LookUpName(name);
  }
  const PassReport report = RunPass(kStartPass, PathsRead());
  bool refused = false;
  for (const ModelledRename& rename : report.renames) refused = refused || rename.outcome != RenameOutcome::kRenamed;
  ASSERT_TRUE(refused);
  const struct {
    const char* name;
    const char* label;  // the name it had before the run; null: nothing stands there
    std::uint64_t size;
  } cases[] = {
      {"a.bgl", "a.bgl2", 2},
      {"a.bgl2", "a.bgl", 1},
      {"a.bglx", nullptr, 0},
      {"Addon Scenery\\b.bgl", "Addon Scenery\\b.bgl", 1},
      {"Addon Scenery\\b.bgl2", "Addon Scenery\\b.bgl2", 2},
  };
  for (const auto& test : cases) {
    const std::string* label = report.after.Find(test.name);
    EXPECT_EQ(label == nullptr ? "" : *label, test.label == nullptr ? "" : test.label) << test.name;
    const NameFacts facts = LookUpName(test.name);
    EXPECT_EQ(facts.exists, test.label != nullptr) << test.name;
    EXPECT_EQ(facts.size, test.size) << test.name;
  }
}

// What a look at a name alone finds (outside a check, which opens it on Windows) and what a check
// finds of it (from its folder's listing where that tells it for sure) are one: its size, times
// and identity alike.
void ExpectSameFacts(const NameFacts& checked, const NameFacts& alone, const std::string& name) {
  EXPECT_EQ(checked.exists, alone.exists) << name;
  EXPECT_EQ(checked.folder, alone.folder) << name;
  EXPECT_EQ(checked.size, alone.size) << name;
  EXPECT_EQ(checked.modified, alone.modified) << name;
  EXPECT_EQ(checked.volume, alone.volume) << name;
  EXPECT_EQ(checked.file, alone.file) << name;
}

// Where a check takes what a name is from its folder's listing, rather than opening it, the guard
// of the simulator's own files still tells each name that reaches one of them, by any way: a hard
// link of the configuration beside a copy of it of the same size and time (one file, and one that
// only looks like it), a link to it, and a link to a folder above (`up` -> `..`) on the way.
TEST(KeptLookUps, ListingsTellWhatAnOpenTells) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=a.bgl\n");
  sandbox.Write("a.bgl", "a");
  sandbox.Write("Addon Scenery/b.bgl", "b");
  const LaidByShell laid(sandbox,
                         "cp -p modules/Korvanel.ini copy.bgl && ln modules/Korvanel.ini hard.bgl && "
                         "ln -s modules/Korvanel.ini link.bgl && ln -s .. 'Addon Scenery/up'",
                         "rm -f copy.bgl hard.bgl link.bgl 'Addon Scenery/up'");
  const struct {
    const char* name;
    OwnFile what;
  } cases[] = {
      {"a.bgl", OwnFile::kNone},
      {"Addon Scenery\\b.bgl", OwnFile::kNone},
      {"copy.bgl", OwnFile::kNone},
      {"hard.bgl", OwnFile::kConfiguration},
      {"link.bgl", OwnFile::kConfiguration},
      {"Addon Scenery\\up\\modules", OwnFile::kModulesFolder},
      {"Addon Scenery\\up\\modules\\Korvanel.ini", OwnFile::kConfiguration},
      {"Addon Scenery\\up\\a.bgl", OwnFile::kNone},
      {"Addon Scenery\\up\\missing.bgl", OwnFile::kNone},
  };
  for (const auto& test : cases) {
    const NameFacts alone = LookUpName(test.name);
    const OwnFile ownAlone = OwnFileMovedBy(test.name).what;
    const KeptLookUps kept;
    ExpectSameFacts(LookUpName(test.name), alone, test.name);
    EXPECT_EQ(OwnFileMovedBy(test.name).what, test.what) << test.name;
    EXPECT_EQ(ownAlone, test.what) << test.name;
  }
  // The hard link and the configuration are one file, the copy another.
  const KeptLookUps kept;
  const NameFacts configuration = LookUpName(kConfigFileName);
  EXPECT_EQ(LookUpName("hard.bgl").file, configuration.file);
  EXPECT_NE(LookUpName("copy.bgl").file, configuration.file);
  EXPECT_EQ(LookUpName("copy.bgl").size, configuration.size);
  EXPECT_EQ(LookUpName("copy.bgl").modified, configuration.modified);
}

// A check of names that are plain files in plain folders opens none of them: its folders'
// listings tell what each is (natively nothing is ever opened; under Wine a drive's root is listed
// with its own entry "." too).
TEST(KeptLookUps, ACheckOfPlainNamesOpensNone) {
  Sandbox sandbox;
  LayOutGroups(sandbox);
  const std::uint64_t before = NamesOpenedToLook();
  const CheckReport report = CheckConfiguration();
  EXPECT_FALSE(report.sections.empty());
  EXPECT_EQ(NamesOpenedToLook() - before, 0u);
}

// A file renamed onto a name after its folder was listed, even one of the same size and time of
// change as the file listed there, is looked at as what stands there now, and so is an entry that
// changed while its folder did not (a file written in place).
TEST(KeptLookUps, WhatChangedSinceItsFolderWasListedIsLookedAtAsItIsNow) {
  Sandbox sandbox;
  sandbox.Write("a.bgl", "a");
  sandbox.Write("c.bgl", "c");
  sandbox.Write("d.bgl", "d");
  sandbox.InLinuxShell("printf b > b.bgl && touch -r c.bgl b.bgl");
  {
    const KeptLookUps kept;
    EXPECT_EQ(LookUpName("d.bgl").size, 1u);
  }
  sandbox.Write("d.bgl", "written again, longer");
  NameFacts written;
  {
    const KeptLookUps kept;
    written = LookUpName("d.bgl");
  }
  EXPECT_EQ(written.size, 21u);
  ExpectSameFacts(written, LookUpName("d.bgl"), "d.bgl");
  NameFacts renamed;
  {
    const KeptLookUps kept;
    LookUpName("a.bgl");
    std::filesystem::rename(sandbox.root() / "b.bgl", sandbox.root() / "c.bgl");
    renamed = LookUpName("c.bgl");
  }
  ExpectSameFacts(renamed, LookUpName("c.bgl"), "c.bgl");
  // A name that was missing when another name of its folder was last looked at comes later.
  NameFacts appeared;
  {
    const KeptLookUps kept;
    LookUpName("a.bgl");
    std::filesystem::rename(sandbox.root() / "d.bgl", sandbox.root() / "e.bgl");
    appeared = LookUpName("e.bgl");
  }
  EXPECT_TRUE(appeared.exists);
  ExpectSameFacts(appeared, LookUpName("e.bgl"), "e.bgl");
}

// A name is resolved once for a check, and again in a later one wherever a folder on its way has
// changed since: the later check finds it as a name resolved outside any check does.
TEST(KeptLookUps, ANameIsResolvedAgainOnceAFolderOnItsWayChanged) {
  struct Case {
    const char* change;  // made in a Linux shell between the two checks
    const char* name;
  };
  const Case cases[] = {
      {"mv 'Addon Scenery/scenery' 'Addon Scenery/SCENERY'", "Addon Scenery\\scenery\\a.bgl"},
      {"printf A > 'Addon Scenery/scenery/A.BGL'", "Addon Scenery\\scenery\\a.bgl"},
      {"mkdir 'Addon Scenery/Scenery'", "Addon Scenery\\scenery\\a.bgl"},
      {"mkdir later && printf b > later/b.bgl", "later\\b.bgl"},
      {"mv 'Addon Scenery' Addon", "Addon Scenery\\scenery\\a.bgl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Sandbox sandbox;
    sandbox.Write("Addon Scenery/scenery/a.bgl", "a");
    {
      const KeptLookUps kept;
      NameIdentity(c.name);
    }
    sandbox.InLinuxShell(c.change);
    std::string identity, spelt;
    {
      const KeptLookUps kept;
      identity = NameIdentity(c.name);
      spelt = NameOnDisk(c.name);
    }
    EXPECT_EQ(identity, NameIdentity(c.name));
    EXPECT_EQ(spelt, NameOnDisk(c.name));
  }
}

}  // namespace

// What a check found of a folder is trusted by a later one only while the folder's time of change
// tells every change since. Two changes within one tick of the clock that stamps them give a folder
// one time, so a rename made at once after a check is held to what the next check finds. Under
// Windows the folder is also given back the time it had, as a change within the same tick leaves it.
TEST(KeptLookUps, ARenameAtOnceAfterACheckIsSeenByTheNext) {
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    Sandbox sandbox;
    sandbox.Write("Addon Scenery/scenery/a.bgl", "a");
    const std::string name = "Addon Scenery\\scenery\\A.BGL";
    const std::string other = "Addon Scenery\\scenery\\b.bgl";
    const std::filesystem::path folder = sandbox.root() / "Addon Scenery" / "scenery";
#ifdef _WIN32
    const HANDLE handle = CreateFileW(folder.wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    FILETIME changed;
    GetSystemTimeAsFileTime(&changed);
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &changed));
#endif
    {
      const KeptLookUps kept;
      NameOnDisk(name);
      LookUpName(other);
    }
    std::filesystem::rename(folder / "a.bgl", folder / "A.BGL");
    sandbox.Write("Addon Scenery/scenery/b.bgl", "b");
#ifdef _WIN32
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &changed));
    CloseHandle(handle);
#endif
    std::string spelt;
    NameFacts facts;
    {
      const KeptLookUps kept;
      spelt = NameOnDisk(name);
      facts = LookUpName(other);
    }
    EXPECT_EQ(spelt, NameOnDisk(name));
    EXPECT_TRUE(facts.exists);
  }
}
