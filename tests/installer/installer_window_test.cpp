// The installer and the uninstaller worked through their real windows, as a person works them,
// under Wine on a virtual X display (tests/manager/run-window-test): the folder page read and filled
// in, its buttons pressed, its messages read and answered. A picture of the screen is kept at each
// page that tells the user something (in the folder KORVANEL_SCREENSHOTS names).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lib/companion/simulator/simulator_facts.h"
#include "tests/sandbox.h"
#include "tests/windows/window_test.h"

namespace fs = std::filesystem;

namespace {

// The controls of NSIS's pages: the folder field of the folder page, and the buttons below every page.
constexpr int kFolderField = 1019;
constexpr int kNextButton = IDOK;
const std::string kSetupTitle = "Korvanel " KORVANEL_VERSION " Setup";
const std::string kUninstallTitle = "Korvanel " KORVANEL_VERSION " Uninstall";

struct TitleSearch {
  const std::string& title;
  HWND other;
  HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM data) {
  TitleSearch& search = *reinterpret_cast<TitleSearch*>(data);
  if (window == search.other || !IsWindowVisible(window) || TextOf(window).rfind(search.title, 0) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

// A shown top-level window whose title begins with `title` (a page may add to it), other than `other`.
HWND FindTitled(const std::string& title, HWND other = nullptr) {
  TitleSearch search{title, other, nullptr};
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK AddTitle(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) *reinterpret_cast<std::string*>(data) += "[" + TextOf(window) + "] ";
  return TRUE;
}

// The titles of all shown top-level windows, for a message.
std::string Titles() {
  std::string titles;
  EnumWindows(AddTitle, reinterpret_cast<LPARAM>(&titles));
  return titles;
}

// A control of the page that the window shows now (NSIS's pages are dialogs inside its window).
HWND PageControl(HWND window, int id) {
  for (HWND page = FindWindowExA(window, nullptr, "#32770", nullptr); page != nullptr;
       page = FindWindowExA(window, page, "#32770", nullptr)) {
    HWND control = GetDlgItem(page, id);
    if (control != nullptr && IsWindowVisible(control)) return control;
  }
  return nullptr;
}

BOOL CALLBACK AddText(HWND child, LPARAM data) {
  char name[32] = "";
  GetClassNameA(child, name, sizeof name);
  if (IsWindowVisible(child) && std::string(name) == "Static") *reinterpret_cast<std::string*>(data) += TextOf(child) + "\n";
  return TRUE;
}

// Every text on the page that the window shows now, and on the window itself.
std::string PageTexts(HWND window) {
  std::string texts;
  EnumChildWindows(window, AddText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// Whether the window's button `id` reads `text` and can be pressed.
bool Pressable(HWND window, int id, const std::string& text) {
  HWND button = GetDlgItem(window, id);
  return button != nullptr && TextOf(button) == text && IsWindowVisible(button) && IsWindowEnabled(button);
}

// Presses a button of the window as a click does: it must be shown and enabled. Posted, because the
// click may open a message that waits for us.
void Press(HWND window, int id) {
  HWND button = GetDlgItem(window, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  ASSERT_TRUE(IsWindowVisible(button) && IsWindowEnabled(button)) << "button " << TextOf(button) << " cannot be pressed";
  PostMessageA(button, BM_CLICK, 0, 0);
}


PROCESS_INFORMATION Start(std::string command) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
      << command;
  CloseHandle(process.hThread);
  return process;
}

// The installer, started with the simulator's folder recorded in the registry, on a made-up
// simulator's folder (the sandbox) that holds a user's Korvanel.ini.
class InstallerWindow : public testing::Test {
 protected:
  void SetUp() override {
    sandbox_.WriteConfig(kConfiguration);
    sandbox_.Write("FS9.EXE", "the simulator");
    sandbox_.Write("Addon Scenery/Harbour/scenery/harbour.bgl", "harbour");
    const std::string recorded = sandbox_.root().string() + "\\";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSimulatorKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, kSimulatorValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(recorded.c_str()),
                   static_cast<DWORD>(recorded.size() + 1));
    RegCloseKey(key);
  }

  void TearDown() override {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kSimulatorKey);
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the installer did not end";
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hProcess);
  }

  // Fills in the folder page with `folder` and presses Install; gives the message that shows then,
  // after answering it.
  std::string InstallInto(HWND window, const std::string& folder, const std::string& picture) {
    HWND field = PageControl(window, kFolderField);
    EXPECT_NE(field, nullptr) << "the folder page does not show";
    if (field == nullptr) return "";
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    Press(window, kNextButton);
    HWND message = WaitFor([&] { return FindTitled(kSetupTitle, window); });
    EXPECT_NE(message, nullptr) << "no message showed for " << folder;
    if (message == nullptr) return "";
    const std::string text = PageTexts(message);
    Screenshot(picture);
    Press(message, IDOK);
    WaitFor([&] { return IsWindow(message) ? nullptr : window; });
    return text;
  }

  static constexpr char kConfiguration[] = "[PathSwap2]\r\nDynamicScenery1=Addon Scenery\\Harbour\\scenery\\harbour.bgl\r\n";
  Sandbox sandbox_;
  PROCESS_INFORMATION process_{};
};

TEST_F(InstallerWindow, ProposesTheRecordedFolderRefusesWhatCannotTakeItAndKeepsTheConfiguration) {
  process_ = Start("\"" + Beside("Korvanel-" KORVANEL_VERSION "-setup.exe").string() + "\"");
  HWND window = WaitFor([&] { return FindTitled(kSetupTitle); });
  ASSERT_NE(window, nullptr) << "the installer's window did not show: " << Titles();
  HWND field = WaitFor([&] { return PageControl(window, kFolderField); });
  ASSERT_NE(field, nullptr) << "the installer does not open on its folder page";
  EXPECT_EQ(TextOf(field), sandbox_.root().string()) << "the folder proposed is not the one the registry records";
  EXPECT_NE(PageTexts(window).find("Pick the simulator's folder"), std::string::npos) << PageTexts(window);
  Screenshot("folder-page");

  // A folder without Modules: refused, saying what to pick, and the folder page stays.
  const fs::path elsewhere = sandbox_.root() / "Addon Scenery";
  std::string message = InstallInto(window, elsewhere.string(), "folder-without-modules");
  EXPECT_NE(message.find(elsewhere.string() + " holds no Modules folder"), std::string::npos) << message;
  EXPECT_NE(message.find("Pick the folder that holds FS9.EXE and its Modules folder"), std::string::npos) << message;
  EXPECT_NE(PageControl(window, kFolderField), nullptr) << "the folder page did not stay";

  // The simulator running: refused, saying to close it and try again.
  fs::copy_file(ProgramBeside("fs9_stand_in"), sandbox_.root() / "FS9.EXE", fs::copy_options::overwrite_existing);
  const fs::path ready = sandbox_.root() / "ready", release = sandbox_.root() / "release";
  PROCESS_INFORMATION simulator = Start("\"" + (sandbox_.root() / "FS9.EXE").string() + "\" \"" + ready.string() +
                                        "\" \"" + release.string() + "\"");
  for (int i = 0; i < 300 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  message = InstallInto(window, sandbox_.root().string(), "simulator-running");
  EXPECT_NE(message.find("Flight Simulator is running (FS9.EXE)"), std::string::npos) << message;
  EXPECT_NE(message.find("Close the simulator, Korvanel Manager and korvanel, and try again. Nothing has been changed."),
            std::string::npos)
      << message;
  std::ofstream(release).put('\n');
  WaitForSingleObject(simulator.hProcess, 10000);
  CloseHandle(simulator.hProcess);
  EXPECT_FALSE(fs::exists(sandbox_.root() / "modules" / "Korvanel.dll")) << "a refused install wrote files";

  // The simulator's folder, the simulator closed: installed, the user's configuration kept.
  SendMessageA(PageControl(window, kFolderField), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(sandbox_.root().string().c_str()));
  Press(window, kNextButton);
  ASSERT_NE(WaitFor([&] { return Pressable(window, kNextButton, "&Finish") ? window : nullptr; }), nullptr)
      << "the installer did not come to its last page: " << PageTexts(window);
  EXPECT_NE(PageTexts(window).find("Korvanel is installed"), std::string::npos) << PageTexts(window);
  EXPECT_NE(PageTexts(window).find("Your Korvanel.ini was kept as it was"), std::string::npos) << PageTexts(window);
  Screenshot("finished");
  Press(window, kNextButton);
  ASSERT_EQ(WaitForSingleObject(process_.hProcess, 30000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(fs::exists(sandbox_.root() / "modules" / "Korvanel.dll"));
  EXPECT_EQ(ReadFile(sandbox_.root() / "modules" / "Korvanel.ini"), kConfiguration);

  // The uninstaller says what stays, and leaves it.
  PROCESS_INFORMATION uninstaller = Start("\"" + (sandbox_.root() / "modules" / "Uninstall Korvanel.exe").string() + "\"");
  CloseHandle(uninstaller.hProcess);
  HWND uninstall = WaitFor([&] { return FindTitled(kUninstallTitle); });
  ASSERT_NE(uninstall, nullptr) << "the uninstaller's window did not show";
  const std::string stays = "Korvanel.ini and every scenery file stay as they are, under the names they have now.";
  WaitFor([&] { return PageTexts(uninstall).find(stays) != std::string::npos ? uninstall : nullptr; });
  EXPECT_NE(PageTexts(uninstall).find(stays), std::string::npos)
      << PageTexts(uninstall);
  Screenshot("uninstall-page");
  Press(uninstall, kNextButton);
  ASSERT_NE(WaitFor([&] { return Pressable(uninstall, kNextButton, "&Close") ? uninstall : nullptr; }), nullptr)
      << "the uninstall did not end: " << PageTexts(uninstall);
  Press(uninstall, kNextButton);
  WaitFor([&] { return IsWindow(uninstall) ? nullptr : window; });
  EXPECT_FALSE(fs::exists(sandbox_.root() / "modules" / "Korvanel.dll"));
  EXPECT_EQ(ReadFile(sandbox_.root() / "modules" / "Korvanel.ini"), kConfiguration);
  EXPECT_EQ(ReadFile(sandbox_.root() / "Addon Scenery" / "Harbour" / "scenery" / "harbour.bgl"), "harbour");
}

}  // namespace
