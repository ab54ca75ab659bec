// korvanel.exe writing to a console, as when it is double-clicked or started at a command prompt:
// colour comes through the console's text attributes, never as codes printed as text, and the
// console is left as it was. Wine makes a console only where there is a display, so this runs on
// a virtual one (tests/manager/run-window-test).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/sandbox.h"
#include "tests/stand_in/stand_in.h"

namespace {

struct Screen {
  std::vector<std::string> lines;   // the text of each line, to the cursor's line
  std::vector<std::vector<WORD>> attributes;
};

// The test's own console, made afresh with the attributes `plain`: what a program started on it
// writes lands in its screen buffer.
HANDLE NewConsole(WORD plain) {
  FreeConsole();
  if (!AllocConsole()) return INVALID_HANDLE_VALUE;
  HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  SetConsoleTextAttribute(screen, plain);
  return screen;
}

// Runs the command line `command` on the console, and waits for it to end.
DWORD RunCommandOnConsole(std::string command) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return 99;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

// Runs the companion with `arguments` on the console, and waits for it to end.
DWORD RunOnConsole(const std::string& arguments) {
  return RunCommandOnConsole("\"" + ProgramBeside("korvanel") + "\" " + arguments);
}

// Every line on the screen, each with its blanks at the end taken off.
std::string AllOf(const Screen& screen) {
  std::string all;
  for (const std::string& line : screen.lines) all += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  return all;
}

Screen Read(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  Screen shown;
  if (!GetConsoleScreenBufferInfo(screen, &info)) return shown;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::string text(static_cast<size_t>(info.dwSize.X), ' ');
    std::vector<WORD> attributes(static_cast<size_t>(info.dwSize.X));
    DWORD got = 0;
    ReadConsoleOutputCharacterA(screen, &text[0], static_cast<DWORD>(text.size()), {0, y}, &got);
    ReadConsoleOutputAttribute(screen, attributes.data(), static_cast<DWORD>(attributes.size()), {0, y}, &got);
    shown.lines.push_back(text);
    shown.attributes.push_back(attributes);
  }
  return shown;
}

// The attributes of the first cell of `words` on the screen, or 0xFFFF where they are not there.
WORD AttributesOf(const Screen& screen, const std::string& words) {
  for (size_t y = 0; y < screen.lines.size(); ++y) {
    const size_t x = screen.lines[y].find(words);
    if (x != std::string::npos) return screen.attributes[y][x];
  }
  return 0xFFFF;
}

TEST(Console, ColoursThroughTheConsolesAttributesAndShowsNoCodes) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
  sandbox.Write("a.bgl", "a");
  sandbox.Write("a.bgl2", "a2");
  constexpr WORD kPlain = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  for (const bool noColour : {false, true}) {
    SCOPED_TRACE(noColour ? "NO_COLOR set" : "NO_COLOR not set");
    SetEnvironmentVariableA("NO_COLOR", noColour ? "" : nullptr);
    HANDLE console = NewConsole(kPlain);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RunOnConsole("check"), 0u);
    const Screen screen = Read(console);
    const std::string all = AllOf(screen);
    EXPECT_NE(all.find("Nothing needs attention"), std::string::npos) << all;
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_EQ(all.find("[0m"), std::string::npos) << all;
    const WORD good = FOREGROUND_GREEN | FOREGROUND_INTENSITY, faint = FOREGROUND_INTENSITY;
    EXPECT_EQ(AttributesOf(screen, "Simulator folder"), kPlain);
    EXPECT_EQ(AttributesOf(screen, "ok "), noColour ? kPlain : good) << all;
    EXPECT_EQ(AttributesOf(screen, "not set"), noColour ? kPlain : faint) << all;
    EXPECT_EQ(AttributesOf(screen, "Nothing needs attention"), noColour ? kPlain : good) << all;
    // The console keeps its own attributes for whatever is written next.
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    EXPECT_EQ(info.wAttributes, kPlain);
    CloseHandle(console);
    FreeConsole();
  }
  SetEnvironmentVariableA("NO_COLOR", nullptr);
}

// Typed at a command prompt in the simulator's folder as the guide says, "modules\korvanel run
// start", a run cut by a file in use advises the command that finishes the group as that prompt
// runs it; typed there in its turn once the file is free, it finishes the group.
TEST(Console, AdviceCanBeTypedAtThePromptItWasStartedFrom) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\n");
  sandbox.Write("a.bgl", "a");
  sandbox.Write("a.bgl2", "a2");
  std::filesystem::copy_file(ProgramBeside("korvanel"), sandbox.root() / "modules" / "korvanel.exe");
  HANDLE console = NewConsole(FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  {
    StandIn holder(ProgramBeside("hold_files"), {"a.bgl2"});
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(RunCommandOnConsole("cmd /c modules\\korvanel run start"), 1u);
  }
  const std::string all = AllOf(Read(console));
  const std::string advised = "modules\\korvanel run start --position 1";
  EXPECT_NE(all.find("\n      " + advised + "\n"), std::string::npos) << all;
  EXPECT_EQ(RunCommandOnConsole("cmd /c " + advised), 0u) << AllOf(Read(console));
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{{"a.bgl", "a2"}, {"a.bgl2", "a"}}));
  CloseHandle(console);
  FreeConsole();
}

}  // namespace
