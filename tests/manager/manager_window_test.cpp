// KorvanelManager.exe worked through its real window, as a user works it, on copies of the bundled
// sample: each test starts the manager from the copy's modules folder, finds its window, presses its
// buttons, fills in its dialogs and reads its controls (the lists through the manager's own memory,
// as no other process can read a list view), then holds what the window shows and what lies on disk
// to what the companion says. Run under Wine on a virtual X display by run-window-test.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "tests/stand_in/stand_in.h"
#include "tests/windows/window_test.h"

namespace fs = std::filesystem;

namespace {

// The control ids of the manager (tools/manager/resource.h).
#include "tools/manager/resource.h"

using Rows = std::vector<std::vector<std::string>>;

// A path as the lists show it, so that its file name can be read however narrow the column: the
// file name first, then its folder ("harbour.bgl - Addon Scenery\Harbour\scenery").
std::string Listed(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1) + " - " + path.substr(0, slash);
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// A window's place on the screen, or within `parent`'s client area.
RECT PlaceOf(HWND window, HWND parent = nullptr) {
  RECT place;
  GetWindowRect(window, &place);
  if (parent != nullptr) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Presses a button as a click does; posted, because the click may open a dialog that waits for us.
// The button must be one a person can click: shown, enabled, and not covered by another control.
void Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  RECT place;
  GetWindowRect(button, &place);
  POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  ScreenToClient(dialog, &middle);
  ASSERT_EQ(ChildWindowFromPointEx(dialog, middle, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED), button)
      << "button " << id << " (" << TextOf(button) << ") is hidden, disabled or covered by another control";
  PostMessageA(button, BM_CLICK, 0, 0);
}

// The manager, started from the modules folder of a fresh copy of the sample.
class ManagerWindow : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy(Beside("sample"), sandbox_.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start("modules", "Korvanel Manager - ");
  }

  // Starts the manager from the folder `below` the copy of the sample, as a double-click there does
  // (that folder the current one), and waits for its main window, whose title begins with `title`.
  void Start(const std::string& below, const std::string& title) {
    fs::create_directories(sandbox_.root() / below);
    const fs::path program = sandbox_.root() / below / "KorvanelManager.exe";
    fs::copy_file(ProgramBeside("KorvanelManager"), program, fs::copy_options::overwrite_existing);
    std::string command = "\"" + program.string() + "\"";
    const std::string current = (sandbox_.root() / below).string();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, current.c_str(), &startup,
                               &process_));
    CloseHandle(process_.hThread);
    main_ = WaitFor([&] { return Find(title); });
    ASSERT_NE(main_, nullptr) << "the manager's window did not show";
    if (title.find(" - ") != std::string::npos) WaitUntilFilled();
  }

  // Waits for the first refresh of a folder just opened, which the window makes off its thread so
  // that it answers at once: the findings' box stays empty until it has filled.
  void WaitUntilFilled() {
    ASSERT_NE(WaitFor([&] { return TextOf(GetDlgItem(main_, IDC_FINDINGS)).empty() ? nullptr : main_; }), nullptr)
        << "the manager's lists did not fill";
  }

  void TearDown() override {
    if (process_.hProcess == nullptr) return;
    if (main_ != nullptr) PostMessageA(main_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the manager did not end when its window was closed";
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hProcess);
  }

  // A visible top-level window of the manager whose title begins with `title`.
  HWND Find(const std::string& title) {
    Search search{process_.dwProcessId, title, nullptr};
    EnumWindows(Matches, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  struct Search {
    DWORD process;
    std::string title;
    HWND found;
  };
  static BOOL CALLBACK Matches(HWND window, LPARAM data) {
    Search& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    if (process != search.process || !IsWindowVisible(window) || std::string(text).rfind(search.title, 0) != 0) {
      return TRUE;
    }
    search.found = window;
    return FALSE;
  }

  HWND WaitForDialog(const std::string& title) {
    HWND dialog = WaitFor([&] { return Find(title); });
    EXPECT_NE(dialog, nullptr) << "no dialog \"" << title << "\" showed";
    return dialog;
  }

  // The text of a message box of the manager (its title is the manager's own), and the box.
  HWND WaitForMessageBox(std::string& text) {
    HWND box = WaitFor([&] {
      HWND found = Find("Korvanel Manager");
      return found != main_ ? found : nullptr;
    });
    EXPECT_NE(box, nullptr) << "no message box showed";
    if (box == nullptr) return nullptr;
    text.clear();
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (ClassOf(child) == "Static") text += TextOf(child);
    }
    return box;
  }

  // Answers the message box that must now show with `button`, and gives its text.
  std::string Answer(int button) {
    std::string text;
    HWND box = WaitForMessageBox(text);
    if (box != nullptr) Press(box, button);
    WaitFor([&] { return IsWindow(box) ? nullptr : main_; });
    return text;
  }

  void WaitUntilClosed(HWND dialog) { WaitFor([&] { return IsWindow(dialog) ? nullptr : main_; }); }

  // Every cell of a list of the main window, row by row, its first `columns` columns.
  Rows ListRows(int id, int columns = 4) { return RowsOf(GetDlgItem(main_, id), columns); }

  // The same of any list of the manager's, read through memory of the manager's own.
  Rows RowsOf(HWND list, int columns) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    constexpr size_t kText = 1024;
    char* remote = static_cast<char*>(
        VirtualAllocEx(process_.hProcess, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
    Rows rows;
    for (int row = 0; row < count; ++row) {
      rows.emplace_back();
      for (int column = 0; column < columns; ++column) {
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = remote + sizeof item;
        item.cchTextMax = kText;
        WriteProcessMemory(process_.hProcess, remote, &item, sizeof item, nullptr);
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
        char text[kText] = "";
        ReadProcessMemory(process_.hProcess, remote + sizeof item, text, sizeof text - 1, nullptr);
        rows.back().emplace_back(text);
      }
    }
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
    return rows;
  }

  // One row of a list, its first `columns` cells; none while the list is being filled.
  std::vector<std::string> Row(int id, size_t row, int columns = 4) {
    const Rows rows = ListRows(id, columns);
    return row < rows.size() ? rows[row] : std::vector<std::string>{};
  }

  std::string Cell(int id, size_t row, size_t column) {
    const std::vector<std::string> cells = Row(id, row, static_cast<int>(column) + 1);
    return column < cells.size() ? cells[column] : "";
  }

  // Selects a row of a list, as a click on it does.
  void Select(int id, int row) {
    HWND list = GetDlgItem(main_, id);
    void* remote = VirtualAllocEx(process_.hProcess, nullptr, sizeof(LVITEMA), MEM_COMMIT, PAGE_READWRITE);
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    WriteProcessMemory(process_.hProcess, remote, &item, sizeof item, nullptr);
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  }

  // Clicks a row of a list of the main window, as the mouse does.
  void Click(int id, int row) { ClickRow(GetDlgItem(main_, id), row); }

  // Clicks a row of any list of the manager's, as the mouse does.
  void ClickRow(HWND list, int row) {
    RECT* remote = static_cast<RECT*>(VirtualAllocEx(process_.hProcess, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE));
    RECT place{LVIR_LABEL, 0, 0, 0};
    WriteProcessMemory(process_.hProcess, remote, &place, sizeof place, nullptr);
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process_.hProcess, remote, &place, sizeof place, nullptr);
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
    const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    const int selected = row;
    WaitFor([&] { return SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == selected ? list : nullptr; });
  }

  // Moves the mouse over a row of a list of the main window, and leaves it there.
  void Hover(int id, int row) {
    HWND list = GetDlgItem(main_, id);
    RECT* remote = static_cast<RECT*>(VirtualAllocEx(process_.hProcess, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE));
    RECT place{LVIR_LABEL, 0, 0, 0};
    WriteProcessMemory(process_.hProcess, remote, &place, sizeof place, nullptr);
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process_.hProcess, remote, &place, sizeof place, nullptr);
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
    POINT at{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ClientToScreen(list, &at);
    // The mouse moved there as a person moves it, a pixel at a time, and then held still.
    for (int step : {-2, -1, 0}) {
      INPUT move{};
      move.type = INPUT_MOUSE;
      move.mi.dx = (at.x + step) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
      move.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
      move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &move, sizeof move);
    }
  }
  std::string ShownTipText() {
    std::pair<DWORD, std::string> tip{process_.dwProcessId, ""};
    EnumWindows(ShownTip, reinterpret_cast<LPARAM>(&tip));
    return tip.second;
  }
  // The text of the tooltip of the manager's that shows; empty while none shows.
  // ShownTip finds the visible tooltip of the process `data->first`, and gives its text in `data->second`.
  static BOOL CALLBACK ShownTip(HWND window, LPARAM data) {
    auto& tip = *reinterpret_cast<std::pair<DWORD, std::string>*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != tip.first || !IsWindowVisible(window) || ClassOf(window) != "tooltips_class32") return TRUE;
    tip.second = TextOf(window);
    return FALSE;
  }

  // Fills in the file dialog titled `title` with `name` and presses its Open button.
  void ChooseFile(const std::string& title, const std::string& name) {
    std::wstring wide(name.size() + 1, L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &wide[0],
                                                        static_cast<int>(wide.size())) - 1));
    ChooseFile(title, wide);
  }
  void ChooseFile(const std::string& title, const std::wstring& name) {
    HWND dialog = WaitForDialog(title);
    if (dialog == nullptr) return;
    HWND edit = GetDlgItem(dialog, cmb13);
    if (edit == nullptr) edit = GetDlgItem(dialog, edt1);
    ASSERT_NE(edit, nullptr) << "the file dialog has no file name field";
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Press(dialog, IDOK);
    WaitUntilClosed(dialog);
  }

  // Picks `folder` in the folder dialog that shows now, as a click in its tree of folders does
  // (the dialog takes the folder's name in the manager's memory), and confirms it.
  void ChooseFolder(const std::string& folder) {
    HWND dialog = WaitFor([&] {
      HWND found = Find("");
      return found != main_ && GetWindow(found, GW_OWNER) == main_ ? found : nullptr;
    });
    ASSERT_NE(dialog, nullptr) << "no folder dialog showed";
    ASSERT_NE(GetDlgItem(dialog, IDOK), nullptr) << "the folder dialog has no OK button";
    void* remote = VirtualAllocEx(process_.hProcess, nullptr, folder.size() + 1, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(process_.hProcess, remote, folder.c_str(), folder.size() + 1, nullptr);
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(remote));
    Press(dialog, IDOK);
    WaitUntilClosed(dialog);
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  }

  std::string Config() const { return ReadFile(sandbox_.root() / "modules" / "Korvanel.ini"); }

  // What `korvanel COMMAND...` prints for the copy of the sample.
  std::string Companion(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-C", sandbox_.root().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(ProgramBeside("korvanel"), all).out;
  }

  Sandbox sandbox_;
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

TEST_F(ManagerWindow, OpensOnTheFolderAboveModulesAndShowsBothListsAsCheckSeesThem) {
  EXPECT_EQ(TextOf(main_), "Korvanel Manager - " + sandbox_.root().string());
  const std::vector<std::string> notSet{"(not set: reads as \"1\")", "none", "not set"};
  const Rows start = ListRows(IDC_START_LIST);
  ASSERT_EQ(start.size(), 5u);
  EXPECT_EQ(start[0], (std::vector<std::string>{"1", "harbour.bgl - Addon Scenery\\Harbour\\scenery", "active, 2", "ok"}));
  EXPECT_EQ(start[1], (std::vector<std::string>{"2", "apron.bgl - Addon Scenery\\Airfield\\scenery", "active, 2", "ok"}));
  for (int row = 2; row < 5; ++row) {
    EXPECT_EQ(start[row], (std::vector<std::string>{std::to_string(row + 1), notSet[0], notSet[1], notSet[2]}));
  }
  const Rows stop = ListRows(IDC_STOP_LIST);
  ASSERT_EQ(stop.size(), 5u);
  EXPECT_EQ(stop[0], (std::vector<std::string>{"1", "trees.bmp - Addon Scenery\\Seasons\\texture", "active, 2, 3", "ok"}));
  EXPECT_EQ(stop[1], (std::vector<std::string>{"2", "ships.bgl - Addon Scenery\\Traffic\\scenery", "active, 2, 3", "ok"}));
  EXPECT_EQ(stop[4], (std::vector<std::string>{"5", notSet[0], notSet[1], notSet[2]}));
  const std::string findings = TextOf(GetDlgItem(main_, IDC_FINDINGS));
  EXPECT_EQ(findings.substr(0, findings.find('\n')), "Nothing needs attention, 2 notes.");
  EXPECT_NE(findings.find("Note: [PathSwap2] DynamicScenery3, DynamicScenery4 and DynamicScenery5: Not set, so the"),
            std::string::npos)
      << findings;
  EXPECT_NE(findings.find("Note: [PathSwap3] DynamicScenery3"), std::string::npos) << findings;
}

// Made larger (within the 1024 x 768 screen), the window gives the room to its lists and findings
// and keeps its buttons at the right edge and Close at the bottom; made small, it stops where its
// buttons still fit.
TEST_F(ManagerWindow, ResizesSensibly) {
  const auto place = [&](int id) {
    RECT rect;
    GetWindowRect(GetDlgItem(main_, id), &rect);
    MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  // From a window narrower than the one that opens on the screen's width, so that there is room.
  RECT window;
  GetWindowRect(main_, &window);
  SetWindowPos(main_, nullptr, 0, 0, window.right - window.left - 200, window.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(main_, &window);
  const RECT list = place(IDC_START_LIST);
  const RECT findings = place(IDC_FINDINGS);
  SetWindowPos(main_, nullptr, 0, 0, window.right - window.left + 200, window.bottom - window.top + 150,
               SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(main_, &client);
  EXPECT_EQ(place(IDC_START_LIST).right - place(IDC_START_LIST).left, list.right - list.left + 200);
  EXPECT_GT(place(IDC_START_LIST).bottom - place(IDC_START_LIST).top, list.bottom - list.top);
  EXPECT_GT(place(IDC_FINDINGS).bottom - place(IDC_FINDINGS).top, findings.bottom - findings.top);
  for (int id : {IDC_ADD_FILE, IDC_REFRESH, IDCANCEL}) {
    EXPECT_LT(place(id).right, client.right) << id;
    EXPECT_GT(place(id).left, place(IDC_START_LIST).right) << id;
  }
  EXPECT_GT(place(IDCANCEL).top, place(IDC_FINDINGS).bottom - 30);
  EXPECT_LE(place(IDCANCEL).bottom, client.bottom);

  SetWindowPos(main_, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(main_, &client);
  for (int id : {IDC_ADD_FILE, IDC_OPEN_FOLDER, IDCANCEL}) {
    EXPECT_LE(place(id).right, client.right) << id;
    EXPECT_LE(place(id).bottom, client.bottom) << id;
    EXPECT_GE(place(id).left, place(IDC_START_LIST).right) << id;
  }
  EXPECT_GT(place(IDC_START_LIST).right - place(IDC_START_LIST).left, 100);
}

// The window reads the disk again on the Refresh button, on F5 and when it is activated.
TEST_F(ManagerWindow, ReadsTheDiskAgainOnRefreshF5AndActivation) {
  const struct {
    const char* removed;
    std::function<void(HWND)> refresh;
    int list;
    int row;
    std::vector<std::string> shown;
  } cases[] = {
      {"Addon Scenery/Harbour/scenery/harbour.bgl2", [](HWND window) { Press(window, IDC_REFRESH); },
       IDC_START_LIST, 0, {"1", Listed("Addon Scenery\\Harbour\\scenery\\harbour.bgl"), "active", "one file"}},
      {"Addon Scenery/Airfield/scenery/apron.bgl",
       [](HWND window) {
         PostMessageA(GetDlgItem(window, IDC_START_LIST), WM_KEYDOWN, VK_F5, 0);
       },
       IDC_START_LIST, 1, {"2", Listed("Addon Scenery\\Airfield\\scenery\\apron.bgl"), "2", "one file"}},
      {"Addon Scenery/Seasons/texture/trees.bmp3",
       [](HWND window) { PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0); },
       IDC_STOP_LIST, 0, {"1", Listed("Addon Scenery\\Seasons\\texture\\trees.bmp"), "active, 2", "incomplete"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.removed);
    fs::remove(sandbox_.root() / test.removed);
    test.refresh(main_);
    std::vector<std::string> shown;
    for (int i = 0; i < 50 && (shown = Row(test.list, static_cast<size_t>(test.row))) != test.shown; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(shown, test.shown);
  }
  // The count of what needs attention, in check's words.
  const std::string check = Companion({"check"});
  const std::string findings = TextOf(GetDlgItem(main_, IDC_FINDINGS));
  EXPECT_EQ(findings.substr(0, findings.find('\n')) + "\n", check.substr(check.rfind('\n', check.size() - 2) + 1))
      << findings;
}

// Preview shows what `korvanel plan` prints, and changes nothing.
TEST_F(ManagerWindow, PreviewShowsThePlanAndChangesNothing) {
  const auto before = sandbox_.Files();
  for (const char* pass : {"start", "stop"}) {
    SCOPED_TRACE(pass);
    Press(main_, std::string(pass) == "start" ? IDC_PREVIEW_START : IDC_PREVIEW_STOP);
    HWND dialog = WaitForDialog(std::string("Preview next ") + pass);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_TEXT)), Companion({"plan", pass}));
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDOK)), "Close");
    // Closed with its button, and with Esc.
    if (std::string(pass) == "start") {
      Press(dialog, IDOK);
    } else {
      PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    WaitUntilClosed(dialog);
    EXPECT_FALSE(IsWindow(dialog));
  }
  EXPECT_EQ(sandbox_.Files(), before);
}

// Run asks first with the plan; Cancel leaves the disk alone, Run renames as `korvanel run` does.
TEST_F(ManagerWindow, RunAsksFirstThenRunsThePassAndShowsTheResult) {
  const auto before = sandbox_.Files();
  for (const char* pass : {"start", "stop"}) {
    SCOPED_TRACE(pass);
    const int button = std::string(pass) == "start" ? IDC_RUN_START : IDC_RUN_STOP;
    Press(main_, button);
    HWND question = WaitForDialog(std::string("Run ") + pass + " now");
    ASSERT_NE(question, nullptr);
    // The question and the plan in it agree that the renames are made on disk once it is answered
    // yes; from its renames on, the plan is `korvanel plan`'s.
    const std::string intro = TextOf(GetDlgItem(question, IDC_TEXT_INTRO));
    const std::string shown = TextOf(GetDlgItem(question, IDC_TEXT));
    const std::string plan = Companion({"plan", pass});
    const size_t renames = shown.find("\n\nRenames:");
    ASSERT_NE(renames, std::string::npos) << shown;
    std::string head = shown.substr(0, renames);
    std::replace(head.begin(), head.end(), '\n', ' ');
    EXPECT_NE(intro.find("These renames are made on disk"), std::string::npos) << intro;
    EXPECT_EQ(head.find("Nothing is changed"), std::string::npos) << head;
    EXPECT_NE(head.find(std::string("These renames are made on disk once you choose \"Run ") + pass + " now\"."),
              std::string::npos)
        << head;
    EXPECT_EQ(shown.substr(renames), plan.substr(std::min(plan.find("\n\nRenames:"), plan.size())));
    Screenshot(std::string("run ") + pass + " question", question);
    // Answered no with the button, and with Enter: the question starts on its safe answer.
    if (std::string(pass) == "start") {
      Press(question, IDCANCEL);
    } else {
      PostMessageA(GetDlgItem(question, IDCANCEL), WM_KEYDOWN, VK_RETURN, 0);
    }
    WaitUntilClosed(question);
    EXPECT_FALSE(IsWindow(question));
    EXPECT_EQ(sandbox_.Files(), before);
  }

  // The start pass, confirmed: the harbour's and the apron's files trade places with their variants.
  Press(main_, IDC_RUN_START);
  HWND question = WaitForDialog("Run start now");
  ASSERT_NE(question, nullptr);
  Press(question, IDOK);
  HWND result = WaitForDialog("Result of start");
  ASSERT_NE(result, nullptr);
  const std::string shown = TextOf(GetDlgItem(result, IDC_TEXT));
  Press(result, IDOK);
  WaitUntilClosed(result);
  auto after = sandbox_.Files();
  for (const char* name : {"Addon Scenery/Harbour/scenery/harbour.bgl", "Addon Scenery/Airfield/scenery/apron.bgl"}) {
    EXPECT_EQ(after[name], before.at(name + std::string("2"))) << name;
    EXPECT_EQ(after[name + std::string("2")], before.at(name)) << name;
  }
  // What the window showed is what `korvanel run` shows for the same pass: run it back, compare.
  EXPECT_EQ(shown, Companion({"run", "start"}));
  EXPECT_EQ(sandbox_.Files(), before);
}

// While the simulator runs, Run refuses, renaming nothing, and says to close it first; Preview works.
TEST_F(ManagerWindow, RunRefusesWhileTheSimulatorRuns) {
  const auto before = sandbox_.Files();
  StandIn simulator(ProgramBeside("hold_files"), {}, true);
  ASSERT_TRUE(simulator.holding());
  for (int button : {IDC_RUN_START, IDC_RUN_STOP}) {
    Press(main_, button);
    const std::string text = Answer(IDOK);
    EXPECT_NE(text.find("The simulator (FS9.EXE) is running, so nothing was renamed."), std::string::npos) << text;
    EXPECT_NE(text.find("Close the simulator first"), std::string::npos) << text;
  }
  EXPECT_EQ(sandbox_.Files(), before);
  Press(main_, IDC_PREVIEW_START);
  HWND preview = WaitForDialog("Preview next start");
  ASSERT_NE(preview, nullptr);
  Press(preview, IDOK);
  WaitUntilClosed(preview);
}

// With a file held open, as the simulator holds its scenery, Run start leaves the harbour's group
// unfinished: the result names it, the name its active file stands under and the system's reason,
// and offers Finish this group, which once the file is free makes that group's renames alone, to
// the layout of one uncut start; the apron's group, which switched, is not switched back.
TEST_F(ManagerWindow, AFailedRunOffersToFinishTheGroupAlone) {
  const std::string harbour = "Addon Scenery/Harbour/scenery/harbour.bgl", apron = "Addon Scenery/Airfield/scenery/apron.bgl";
  const auto before = sandbox_.Files();
  StandIn holder(ProgramBeside("hold_files"), {"Addon Scenery\\Harbour\\scenery\\harbour.bgl2"});
  ASSERT_TRUE(holder.holding());
  Press(main_, IDC_RUN_START);
  HWND question = WaitForDialog("Run start now");
  ASSERT_NE(question, nullptr);
  Press(question, IDOK);
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "the file still held" : "the file free");
    HWND result = WaitForDialog("Result of start");
    ASSERT_NE(result, nullptr);
    const std::string intro = TextOf(GetDlgItem(result, IDC_TEXT_INTRO));
    const std::string shown = TextOf(GetDlgItem(result, IDC_TEXT));
    EXPECT_NE(intro.find("DynamicScenery1 did not finish: the system refused a rename"), std::string::npos) << intro;
    if (held) {
      EXPECT_NE(shown.find("The file from harbour.bgl now stands under harbour.bglx"), std::string::npos) << shown;
    }
    EXPECT_NE(shown.find("(error 32)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("press Finish this group"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("korvanel run"), std::string::npos) << shown;
    EXPECT_EQ(TextOf(GetDlgItem(result, IDOK)), "&Finish this group");
    EXPECT_EQ(TextOf(GetDlgItem(result, IDCANCEL)), "Close");
    Screenshot(held ? "run-result-unfinished" : "finish-result-unfinished", result);
    const RECT place = PlaceOf(result);
    EXPECT_LE(place.right - place.left, 800) << "the result does not fit an 800 x 600 screen";
    EXPECT_LE(place.bottom - place.top, 600) << "the result does not fit an 800 x 600 screen";
    const auto cut = sandbox_.Files();
    EXPECT_EQ(cut.count(harbour), 0u);
    EXPECT_EQ(cut.at(harbour + "x"), before.at(harbour));
    EXPECT_EQ(cut.at(apron), before.at(apron + "2"));
    if (!held) holder.End();
    Press(result, IDOK);
    WaitUntilClosed(result);
  }
  HWND result = WaitForDialog("Result of start");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(result, IDC_TEXT_INTRO)), "DynamicScenery1 is finished. Each rename and its result follows below.");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(result, IDCANCEL)));
  Press(result, IDOK);
  WaitUntilClosed(result);
  // As one uncut start: both groups exchanged once.
  auto after = sandbox_.Files();
  for (const std::string& name : {harbour, apron}) {
    EXPECT_EQ(after[name], before.at(name + "2")) << name;
    EXPECT_EQ(after[name + "2"], before.at(name)) << name;
    EXPECT_EQ(after.count(name + "x"), 0u) << name;
  }
}

// A stray file under the harbour's holding name, beside both its variants, lets no rename of that
// group be made: the result of Run start names the file, as check does, and offers no Finish this
// group, which could not help; the apron's group switches all the same.
TEST_F(ManagerWindow, ARunThatMovedNoFileOfAGroupNamesWhatHoldsIt) {
  const std::string harbour = "Addon Scenery/Harbour/scenery/harbour.bgl", apron = "Addon Scenery/Airfield/scenery/apron.bgl";
  sandbox_.Write(harbour + "x", "a stray file");
  const auto before = sandbox_.Files();
  Press(main_, IDC_RUN_START);
  HWND question = WaitForDialog("Run start now");
  ASSERT_NE(question, nullptr);
  Press(question, IDOK);
  HWND result = WaitForDialog("Result of start");
  ASSERT_NE(result, nullptr);
  std::string shown = TextOf(GetDlgItem(result, IDC_TEXT));
  for (size_t at; (at = shown.find("\n    ")) != std::string::npos;) {
    shown.replace(at, shown.find_first_not_of(' ', at + 1) - at, " ");
  }
  EXPECT_NE(shown.find("\"Addon Scenery\\Harbour\\scenery\\harbour.bglx\" stands beside every variant name, so no "
                       "rename can be made for this group"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Finish this group"), std::string::npos) << shown;
  const std::string intro = TextOf(GetDlgItem(result, IDC_TEXT_INTRO));
  EXPECT_NE(intro.find("DynamicScenery1 did not finish"), std::string::npos) << intro;
  EXPECT_EQ(intro.find("Finish this group"), std::string::npos) << intro;
  EXPECT_EQ(TextOf(GetDlgItem(result, IDOK)), "Close");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(result, IDCANCEL)));
  Screenshot("run result of a stuck group", result);
  Press(result, IDOK);
  WaitUntilClosed(result);
  auto after = sandbox_.Files();
  for (const std::string& name : {harbour, harbour + "2", harbour + "x"}) EXPECT_EQ(after[name], before.at(name)) << name;
  EXPECT_EQ(after[apron], before.at(apron + "2"));
}

// Started outside a Modules folder, the manager asks for the simulator's folder, and refuses one
// without a modules folder in words that say what it expected.
class ManagerOutsideModules : public ManagerWindow {
 protected:
  void SetUp() override {
    fs::copy(Beside("sample"), sandbox_.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Start("Downloads", "Korvanel Manager");
  }
};

TEST_F(ManagerOutsideModules, AsksForTheFolderAndRefusesOneWithoutModules) {
  // Its status line says why it asks: nothing it looked at named the simulator's folder.
  const std::string status = TextOf(GetDlgItem(main_, IDC_STATUS));
  EXPECT_NE(status.find("Found no simulator's folder: the current folder ("), std::string::npos) << status;
  EXPECT_NE(status.find("KorvanelManager.exe lies in no Modules folder, and the registry names no folder that holds "
                        "one: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0 has no value "
                        "EXE Path"),
            std::string::npos)
      << status;
  Screenshot("asks for the simulator's folder");
  ChooseFolder((sandbox_.root() / "Addon Scenery").string());
  const std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("holds no modules folder, so it is not the simulator's folder. Pick the folder that holds"),
            std::string::npos)
      << refusal;
  ChooseFolder(sandbox_.root().string());
  EXPECT_EQ(TextOf(main_), "Korvanel Manager - " + sandbox_.root().string());
  WaitUntilFilled();
  EXPECT_EQ(Cell(IDC_START_LIST, 0, 1), Listed("Addon Scenery\\Harbour\\scenery\\harbour.bgl"));
}

// The registry value that the simulator's set-up writes (EXE Path, for all users), set to `folder`
// for as long as it lives, in the manager tests' own Wine prefix.
class RecordedFolder {
 public:
  explicit RecordedFolder(const std::string& folder) {
    HKEY key;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "EXE Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>(folder.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ~RecordedFolder() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey); }
  RecordedFolder(const RecordedFolder&) = delete;
  RecordedFolder& operator=(const RecordedFolder&) = delete;

 private:
  static constexpr char kKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
};

// Started outside any Modules folder, where the simulator's set-up recorded a folder in the registry.
class ManagerWithRecordedFolder : public ManagerWindow {
 protected:
  void SetUp() override {
    fs::copy(Beside("sample"), sandbox_.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void StartWith(const std::string& folder, const std::string& title) {
    recorded_.emplace(folder);
    Start("Downloads", title);
  }

  std::optional<RecordedFolder> recorded_;
};

// Where that folder holds a Modules folder, the manager opens on it.
TEST_F(ManagerWithRecordedFolder, OpensOnTheFolderThatTheRegistryNames) {
  StartWith(sandbox_.root().string() + "\\", "Korvanel Manager - ");
  EXPECT_EQ(TextOf(main_), "Korvanel Manager - " + sandbox_.root().string());
  EXPECT_EQ(ListRows(IDC_START_LIST).at(0).at(1), Listed("Addon Scenery\\Harbour\\scenery\\harbour.bgl"));
  Screenshot("opened on the folder the registry names");
}

// Where it holds none, the manager asks, and its folder dialog opens on that folder, as the
// simulator's folder is most likely near it.
TEST_F(ManagerWithRecordedFolder, AsksFromTheFolderThatTheRegistryNamesWhereItHoldsNoModules) {
  StartWith((sandbox_.root() / "Addon Scenery").string(), "Korvanel Manager");
  const std::string status = TextOf(GetDlgItem(main_, IDC_STATUS));
  EXPECT_NE(status.find("names \"" + (sandbox_.root() / "Addon Scenery").string() + "\", which holds no Modules folder"),
            std::string::npos)
      << status;
  HWND dialog = WaitFor([&] {
    HWND found = Find("");
    return found != main_ && GetWindow(found, GW_OWNER) == main_ ? found : nullptr;
  });
  ASSERT_NE(dialog, nullptr) << "no folder dialog showed";
  Screenshot("asks from the folder the registry names");
  // The folder selected in the dialog's tree, the one it opened on, read in the manager's memory.
  HWND tree = nullptr;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == WC_TREEVIEWA) tree = child;
  }
  ASSERT_NE(tree, nullptr) << "the folder dialog has no tree of folders";
  // The dialog selects the folder once it has filled its tree, which may be a moment after it shows.
  constexpr size_t kText = 260;
  char* remote = static_cast<char*>(
      VirtualAllocEx(process_.hProcess, nullptr, sizeof(TVITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
  const auto selectedFolder = [&] {
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    item.pszText = remote + sizeof item;
    item.cchTextMax = kText;
    WriteProcessMemory(process_.hProcess, remote, &item, sizeof item, nullptr);
    char selected[kText] = "";
    if (item.hItem != nullptr) {
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote));
      ReadProcessMemory(process_.hProcess, remote + sizeof item, selected, sizeof selected - 1, nullptr);
    }
    return std::string(selected);
  };
  std::string selected = selectedFolder();
  for (int i = 0; i < 100 && selected != "Addon Scenery"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    selected = selectedFolder();
  }
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  EXPECT_EQ(selected, "Addon Scenery");
  ChooseFolder(sandbox_.root().string());
  EXPECT_EQ(TextOf(main_), "Korvanel Manager - " + sandbox_.root().string());
}

// What `read` gives once it gives `expected`, or after 10 seconds: the manager acts on a button or
// a dialog's answer after the test's message has returned.
template <typename Read, typename Value>
Value Settled(Read read, const Value& expected) {
  Value value = read();
  for (int i = 0; i < 100 && value != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    value = read();
  }
  return value;
}

// The configuration with `line` put in after `after`, as the editing core puts a key in.
std::string With(const std::string& config, const std::string& after, const std::string& line) {
  const size_t at = config.find(after + "\r\n");
  EXPECT_NE(at, std::string::npos) << after;
  return config.substr(0, at + after.size() + 2) + line + "\r\n" + config.substr(at + after.size() + 2);
}

// The configuration with `line` and its line end taken out, or put in place of by `instead`.
std::string Without(const std::string& config, const std::string& line, const std::string& instead = "") {
  const size_t at = config.find(line + "\r\n");
  EXPECT_NE(at, std::string::npos) << line;
  return config.substr(0, at) + (instead.empty() ? "" : instead + "\r\n") + config.substr(at + line.size() + 2);
}

// Add file...: the file dialog opens on the simulator's folder, and the file picked there is stored
// relative to it at the list's first free position; the row and the status line say what the module
// will now do. A read-only configuration is refused in a message box, and left as it was.
TEST_F(ManagerWindow, AddFileStoresTheChosenFileRelativeToTheSimulatorsFolder) {
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl", "hangar");
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl2", "hangar, second");
  const std::string hangar = "Addon Scenery\\Airfield\\scenery\\hangar.bgl";
  const std::string config = Config();
  const fs::path ini = sandbox_.root() / "modules" / "Korvanel.ini";

  ASSERT_TRUE(SetFileAttributesA(ini.string().c_str(), FILE_ATTRIBUTE_READONLY));
  Press(main_, IDC_ADD_FILE);
  ChooseFile("Add a file to At each start", (sandbox_.root() / hangar).string());
  const std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("is read-only, so it is left as it is"), std::string::npos) << refusal;
  EXPECT_EQ(Config(), config);
  ASSERT_TRUE(SetFileAttributesA(ini.string().c_str(), FILE_ATTRIBUTE_NORMAL));

  Press(main_, IDC_ADD_FILE);
  ChooseFile("Add a file to At each start", (sandbox_.root() / hangar).string());
  const std::string added = With(config, "DynamicScenery2=Addon Scenery\\Airfield\\scenery\\apron.bgl",
                                 "DynamicScenery3=" + hangar);
  EXPECT_EQ(Settled([&] { return Config(); }, added), added);
  const std::vector<std::string> row{"3", Listed(hangar), "active, 2", "ok"};
  EXPECT_EQ(Settled([&] { return Row(IDC_START_LIST, 2); }, row), row);
  const std::string status = "[PathSwap2] DynamicScenery3 now reads \"" + hangar + "\" (verdict: ok).";
  EXPECT_EQ(Settled([&] { return TextOf(GetDlgItem(main_, IDC_STATUS)); }, status), status);
}

// A file whose name the ANSI code page cannot hold could never be named by the module: refused in
// a message box, and the configuration left as it was.
TEST_F(ManagerWindow, AddFileRefusesANameTheCodePageCannotHold) {
  const std::wstring name = (sandbox_.root() / "Addon Scenery").wstring() + L"\\\u0100pron.bgl";  // Ā
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::string config = Config();
  Press(main_, IDC_ADD_FILE);
  ChooseFile("Add a file to At each start", name);
  const std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("holds a character that this system's code page cannot hold"), std::string::npos)
      << refusal;
  EXPECT_EQ(Config(), config);
}

// Add folder...: the folder picked in the folder dialog goes to the list last used, relative too.
TEST_F(ManagerWindow, AddFolderStoresTheChosenFolder) {
  const std::string config = Config();
  Select(IDC_STOP_LIST, 0);
  // The simulator's folder itself, the one the dialog opens on, is refused.
  Press(main_, IDC_ADD_FOLDER);
  ChooseFolder(sandbox_.root().string());
  const std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("is the simulator's folder itself, which each stop would rename"), std::string::npos) << refusal;
  EXPECT_EQ(Config(), config);

  Press(main_, IDC_ADD_FOLDER);
  ChooseFolder((sandbox_.root() / "Addon Scenery" / "Traffic").string());
  const std::string added = With(config, "DynamicScenery2=Addon Scenery\\Traffic\\scenery\\ships.bgl",
                                 "DynamicScenery3=Addon Scenery\\Traffic");
  EXPECT_EQ(Settled([&] { return Config(); }, added), added);
  const std::string shown = Listed("Addon Scenery\\Traffic");
  EXPECT_EQ(Settled([&] { return Cell(IDC_STOP_LIST, 2, 1); }, shown), shown);
}

// The modules folder, picked with Add folder..., is refused in a message box that says what a start
// would do to the simulator, and the configuration stays as it was. One written into the file by
// hand is named among the findings with the window's own way to take it out, which then takes it out.
TEST_F(ManagerWindow, RefusesTheModulesFolderAndTellsHowToTakeItOut) {
  const std::string config = Config();
  Click(IDC_START_LIST, 0);
  Press(main_, IDC_ADD_FOLDER);
  ChooseFolder((sandbox_.root() / "modules").string());
  std::string refusal;
  HWND box = WaitForMessageBox(refusal);
  ASSERT_NE(box, nullptr);
  Screenshot("refused modules folder", box);
  Press(box, IDOK);
  WaitUntilClosed(box);
  EXPECT_NE(refusal.find("The path \"modules\" is the modules folder, which each start would rename: the simulator "
                         "then loads none of its modules"),
            std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find("List a scenery file or folder instead"), std::string::npos) << refusal;
  EXPECT_EQ(Config(), config);

  sandbox_.WriteConfig("[PathSwap2]\r\nDynamicScenery1=Modules\r\n[PathSwap3]\r\n");
  Press(main_, IDC_REFRESH);
  const auto findings = [&] { return TextOf(GetDlgItem(main_, IDC_FINDINGS)); };
  const std::string advice = "Take the entry out: select position 1 in \"At each start\" and use \"Remove\".";
  Settled([&] { return findings().find(advice) != std::string::npos; }, true);
  EXPECT_NE(findings().find("The next start renames the modules folder (\"Modules\") to \"Modules2\""),
            std::string::npos)
      << findings();
  EXPECT_NE(findings().find(advice), std::string::npos) << findings();
  EXPECT_EQ(findings().find("korvanel"), std::string::npos) << findings();
  const std::vector<std::string> row{"1", "Modules"};
  EXPECT_EQ(Settled([&] { return std::vector<std::string>{Cell(IDC_START_LIST, 0, 0), Cell(IDC_START_LIST, 0, 1)}; },
                    row),
            row);
  EXPECT_EQ(Cell(IDC_START_LIST, 0, 3), "unsafe");
  Screenshot("unsafe entry", main_);
  Click(IDC_START_LIST, 0);
  Press(main_, IDC_REMOVE);
  Answer(IDYES);
  const std::string removed = "[PathSwap2]\r\n[PathSwap3]\r\n";
  EXPECT_EQ(Settled([&] { return Config(); }, removed), removed);
}

// Change... and Remove act on the selected position, and say so where none is selected; both ask
// first, naming the list, the position and the path, and No changes nothing.
TEST_F(ManagerWindow, ChangeAndRemoveActOnTheSelectedPosition) {
  const std::string config = Config();
  for (int button : {IDC_CHANGE, IDC_REMOVE}) {
    Press(main_, button);
    const std::string text = Answer(IDOK);
    EXPECT_NE(text.find("Select the position to"), std::string::npos) << text;
  }
  const std::string ships = "DynamicScenery2=Addon Scenery\\Traffic\\scenery\\ships.bgl";
  const std::string apron = "Addon Scenery\\Airfield\\scenery\\apron.bgl";
  Select(IDC_STOP_LIST, 1);
  Press(main_, IDC_CHANGE);
  ChooseFile("Change position 2 of At each stop", (sandbox_.root() / apron).string());
  std::string text = Answer(IDYES);
  EXPECT_NE(text.find("Change position 2 of \"At each stop\" from \"Addon Scenery\\Traffic\\scenery\\ships.bgl\" to \"" +
                      apron + "\"?"),
            std::string::npos)
      << text;
  const std::string changed = Without(config, ships, "DynamicScenery2=" + apron);
  EXPECT_EQ(Settled([&] { return Config(); }, changed), changed);
  EXPECT_EQ(Settled([&] { return Cell(IDC_STOP_LIST, 1, 1); }, Listed(apron)), Listed(apron));
  // The same file in both lists: the findings say so at once.
  EXPECT_NE(TextOf(GetDlgItem(main_, IDC_FINDINGS)).find("Needs attention: "), std::string::npos);

  Press(main_, IDC_REMOVE);
  text = Answer(IDNO);
  EXPECT_NE(text.find("Remove position 2 of \"At each stop\", \"" + apron + "\"?"), std::string::npos) << text;
  EXPECT_EQ(Config(), changed);
  Press(main_, IDC_REMOVE);
  Answer(IDYES);
  const std::string removed = Without(config, ships);
  EXPECT_EQ(Settled([&] { return Config(); }, removed), removed);
  const std::vector<std::string> notSet{"2", "(not set: reads as \"1\")", "none", "not set"};
  EXPECT_EQ(Settled([&] { return Row(IDC_STOP_LIST, 1); }, notSet), notSet);
}

// The edit buttons act on the list whose row was clicked last, through every refresh of the lists
// (F5, or the window activated again): the refresh selects rows again in both, and chooses none.
TEST_F(ManagerWindow, EditButtonsActOnTheListClickedLastThroughAnyRefresh) {
  const std::string config = Config();
  const std::string apron = "Addon Scenery\\Airfield\\scenery\\apron.bgl";
  const std::string harbour = "Addon Scenery\\Harbour\\scenery\\harbour.bgl";
  const std::vector<std::function<void()>> refreshes = {
      [&] { PostMessageA(GetDlgItem(main_, IDC_START_LIST), WM_KEYDOWN, VK_F5, 0); },
      [&] { PostMessageA(main_, WM_ACTIVATE, WA_ACTIVE, 0); },
  };

  Click(IDC_STOP_LIST, 0);
  Click(IDC_START_LIST, 1);
  refreshes[0]();
  Press(main_, IDC_REMOVE);
  std::string question = Answer(IDYES);
  EXPECT_NE(question.find("Remove position 2 of \"At each start\", \"" + apron + "\"?"), std::string::npos) << question;
  const std::string removed = Without(config, "DynamicScenery2=" + apron);
  EXPECT_EQ(Settled([&] { return Config(); }, removed), removed);

  Click(IDC_STOP_LIST, 1);
  Click(IDC_START_LIST, 0);
  refreshes[1]();
  Press(main_, IDC_CHANGE);
  ChooseFile("Change position 1 of At each start", (sandbox_.root() / apron).string());
  question = Answer(IDYES);
  EXPECT_NE(question.find("Change position 1 of \"At each start\" from \"" + harbour + "\" to \"" + apron + "\"?"),
            std::string::npos)
      << question;
  const std::string changed = Without(removed, "DynamicScenery1=" + harbour, "DynamicScenery1=" + apron);
  EXPECT_EQ(Settled([&] { return Config(); }, changed), changed);
}

// An edit of a line that another program changed since the window showed it is refused, and the
// lists are read again: korvanel.exe sets the position while Remove asks, or a plain write changes
// the file while Change's file dialog is open.
TEST_F(ManagerWindow, AnEditOfALineChangedMeanwhileIsRefused) {
  const std::string harbour = "Addon Scenery\\Harbour\\scenery\\harbour.bgl";
  const std::string ships = "Addon Scenery\\Traffic\\scenery\\ships.bgl";
  Click(IDC_START_LIST, 0);
  Press(main_, IDC_REMOVE);
  std::string text;
  HWND box = WaitForMessageBox(text);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(text.find("Remove position 1 of \"At each start\", \"" + harbour + "\"?"), std::string::npos) << text;
  Companion({"set", "start", "1", ships});
  const std::string other = Config();
  ASSERT_NE(other.find("DynamicScenery1=" + ships), std::string::npos) << other;
  Press(box, IDYES);
  WaitUntilClosed(box);
  std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("[PathSwap2] DynamicScenery1 reads \"" + ships + "\" now, not \"" + harbour + "\" as shown: "
                         "another program changed modules\\Korvanel.ini meanwhile"),
            std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find("The lists now show what it holds"), std::string::npos) << refusal;
  EXPECT_EQ(Config(), other);
  EXPECT_EQ(Cell(IDC_START_LIST, 0, 1), Listed(ships));

  Click(IDC_START_LIST, 1);
  Press(main_, IDC_CHANGE);
  HWND dialog = WaitForDialog("Change position 2 of At each start");
  ASSERT_NE(dialog, nullptr);
  const std::string written = Without(other, "DynamicScenery2=Addon Scenery\\Airfield\\scenery\\apron.bgl",
                                      "DynamicScenery2=elsewhere.bgl");
  sandbox_.WriteConfig(written);
  ChooseFile("Change position 2 of At each start", (sandbox_.root() / harbour).string());
  Answer(IDYES);
  refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("reads \"elsewhere.bgl\" now"), std::string::npos) << refusal;
  EXPECT_EQ(Config(), written);
  EXPECT_EQ(Cell(IDC_START_LIST, 1, 1), "elsewhere.bgl");
}

// A file or folder that its list names already is not listed again at once: Add file..., Add
// folder... and Change... ask, saying what the module would then do, and write only on Yes; both
// rows then say so in their verdict.
TEST_F(ManagerWindow, AsksBeforeListingAPathTwice) {
  const std::string config = Config();
  const std::string harbour = "Addon Scenery\\Harbour\\scenery\\harbour.bgl";
  const std::string twice = "[PathSwap2] DynamicScenery1 names \"" + harbour + "\" already: listed twice, its group "
                            "is exchanged twice at each start, which leaves it as it began, so it never switches.";
  Click(IDC_START_LIST, 0);
  Press(main_, IDC_ADD_FILE);
  ChooseFile("Add a file to At each start", (sandbox_.root() / harbour).string());
  std::string question;
  HWND box = WaitForMessageBox(question);
  ASSERT_NE(box, nullptr);
  Screenshot("asks before listing a path twice", box);
  EXPECT_NE(question.find(twice + " List it again all the same?"), std::string::npos) << question;
  Press(box, IDNO);
  WaitUntilClosed(box);
  EXPECT_EQ(Config(), config);

  Click(IDC_START_LIST, 1);
  Press(main_, IDC_CHANGE);
  ChooseFile("Change position 2 of At each start", (sandbox_.root() / harbour).string());
  Answer(IDYES);
  question = Answer(IDNO);
  EXPECT_NE(question.find(twice), std::string::npos) << question;
  EXPECT_EQ(Config(), config);

  const std::string traffic = "Addon Scenery\\Traffic";
  Click(IDC_STOP_LIST, 0);
  Press(main_, IDC_ADD_FOLDER);
  ChooseFolder((sandbox_.root() / traffic).string());
  const std::string once = With(config, "DynamicScenery2=Addon Scenery\\Traffic\\scenery\\ships.bgl",
                                "DynamicScenery3=" + traffic);
  EXPECT_EQ(Settled([&] { return Config(); }, once), once);
  Press(main_, IDC_ADD_FOLDER);
  ChooseFolder((sandbox_.root() / traffic).string());
  question = Answer(IDYES);
  EXPECT_NE(question.find("[PathSwap3] DynamicScenery3 names \"" + traffic + "\" already: listed twice, its group is "
                          "rotated twice at each stop"),
            std::string::npos)
      << question;
  const std::string again = With(once, "DynamicScenery3=" + traffic, "DynamicScenery4=" + traffic);
  EXPECT_EQ(Settled([&] { return Config(); }, again), again);
  EXPECT_EQ(Settled([&] { return Cell(IDC_STOP_LIST, 3, 3); }, std::string("duplicate")), "duplicate");
  EXPECT_EQ(Cell(IDC_STOP_LIST, 2, 3), "duplicate");
}

// The window's advice names its own buttons, not the console's commands.
TEST_F(ManagerWindow, ItsAdviceNamesItsOwnButtons) {
  sandbox_.WriteConfig("[PathSwap2]\r\n[PathSwap3]\r\n");
  Press(main_, IDC_REFRESH);
  const auto findings = [&] { return TextOf(GetDlgItem(main_, IDC_FINDINGS)); };
  const std::string advice = "To add one, use \"Add file...\" or \"Add folder...\", or write DynamicScenery1=PATH";
  Settled([&] { return findings().find(advice) != std::string::npos; }, true);
  EXPECT_NE(findings().find(advice), std::string::npos) << findings();
  EXPECT_EQ(findings().find("korvanel"), std::string::npos) << findings();

  std::string full = "[PathSwap2]\r\n";
  for (int position = 1; position <= 5; ++position) full += "DynamicScenery" + std::to_string(position) + "=a.bgl\r\n";
  sandbox_.WriteConfig(full);
  sandbox_.Write("Addon Scenery/b.bgl", "b");
  Press(main_, IDC_ADD_FILE);
  ChooseFile("Add a file to At each start", (sandbox_.root() / "Addon Scenery" / "b.bgl").string());
  const std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("All five positions of [PathSwap2] are set. Select one in its list and use \"Change...\" to "
                         "replace it, or \"Remove\" to free it."),
            std::string::npos)
      << refusal;
}

// A time as the window shows it, in this system's local time.
std::string LocalTimeOf(std::time_t time) {
  char text[32] = "";
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&time));
  return text;
}

// Sets a file's time of last writing.
void SetWritten(const fs::path& file, std::time_t time) {
  const HANDLE handle = CreateFileW(file.wstring().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << file;
  const ULONGLONG ticks = (static_cast<ULONGLONG>(time) + 11644473600ULL) * 10000000ULL;
  const FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SetFileTime(handle, nullptr, nullptr, &written);
  CloseHandle(handle);
}

// Each list tells which file each group's active name holds in the next flight, by its size and
// date; the previews and the run lead with the same, group by group, before their steps.
TEST_F(ManagerWindow, ShowsTheFileOfTheNextFlightForEachGroup) {
  const fs::path scenery = sandbox_.root() / "Addon Scenery";
  const std::time_t time = 1700000000;  // 2023-11-14 22:13 UTC
  for (const char* name : {"Harbour/scenery/harbour.bgl2", "Seasons/texture/trees.bmp", "Seasons/texture/trees.bmp3"}) {
    SetWritten(scenery / name, time);
  }
  const auto size = [&](const char* name) { return std::to_string(fs::file_size(scenery / name)) + " bytes, "; };
  const std::string date = LocalTimeOf(time);
  const std::string second = "second: " + size("Harbour/scenery/harbour.bgl2") + date;
  Press(main_, IDC_REFRESH);
  // The list names the file by its name (a label, where it carries one: GivesAFileALabel...).
  EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 4); }, std::string("harbour.bgl2")), "harbour.bgl2");
  EXPECT_EQ(Cell(IDC_START_LIST, 4, 4), "nothing");
  // The next start leaves the stop groups alone: their own active files fly.
  EXPECT_EQ(Cell(IDC_STOP_LIST, 0, 4), "trees.bmp");

  const std::string harbour = "Addon Scenery\\Harbour\\scenery\\harbour.bgl";
  const std::string trees = "Addon Scenery\\Seasons\\texture\\trees.bmp";
  const struct {
    int button;
    const char* title;
    const char* lead;
    std::vector<std::string> first;
  } dialogs[] = {
      {IDC_PREVIEW_START, "Preview next start", "In the next flight, each group's active name holds",
       {"DynamicScenery1", Listed(harbour), second}},
      {IDC_PREVIEW_STOP, "Preview next stop", "After the next stop, each group's active name holds",
       {"DynamicScenery1", Listed(trees), "third: " + size("Seasons/texture/trees.bmp3") + date}},
      {IDC_RUN_START, "Run start now", "In the next flight, each group's active name holds",
       {"DynamicScenery1", Listed(harbour), second}},
  };
  for (const auto& test : dialogs) {
    SCOPED_TRACE(test.title);
    Press(main_, test.button);
    HWND dialog = WaitForDialog(test.title);
    ASSERT_NE(dialog, nullptr);
    Screenshot(std::string("dialog ") + test.title);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LEAD_LABEL)).rfind(test.lead, 0), 0u);
    const Rows lead = RowsOf(GetDlgItem(dialog, IDC_LEAD), 3);
    ASSERT_EQ(lead.size(), 3u);  // two groups, and "1" for the three keys not set
    EXPECT_EQ(lead[0], test.first);
    EXPECT_EQ(lead[2][0], "DynamicScenery3, 4, 5");
    // The steps follow below the lead, as `korvanel plan` shows them.
    EXPECT_NE(TextOf(GetDlgItem(dialog, IDC_TEXT)).find("Plan of the next"), std::string::npos);
    EXPECT_LT(PlaceOf(GetDlgItem(dialog, IDC_LEAD)).bottom, PlaceOf(GetDlgItem(dialog, IDC_TEXT)).top);
    Press(dialog, IDOK);
    WaitUntilClosed(dialog);
  }
  // After the run, the active name holds the file that stood under its second variant.
  HWND result = WaitForDialog("Result of start");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(result, IDC_LEAD_LABEL)), "Each group's active name now holds:");
  EXPECT_EQ(RowsOf(GetDlgItem(result, IDC_LEAD), 3).at(0), (std::vector<std::string>{"DynamicScenery1", Listed(harbour), second}));
  Press(result, IDOK);
  WaitUntilClosed(result);
}

// The window's controls that a person sees, and each one's place in it.
std::vector<std::pair<HWND, RECT>> Controls(HWND window) {
  std::vector<std::pair<HWND, RECT>> controls;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) controls.emplace_back(child, PlaceOf(child, window));
  }
  return controls;
}

// Every control lies inside the window's client area and clear of every other.
void ExpectLaidOutClear(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const auto controls = Controls(window);
  for (size_t i = 0; i < controls.size(); ++i) {
    const RECT& place = controls[i].second;
    EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right && place.bottom <= client.bottom)
        << TextOf(controls[i].first) << " lies outside the window";
    for (size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(Overlap(place, controls[j].second))
          << "\"" << TextOf(controls[i].first) << "\" and \"" << TextOf(controls[j].first) << "\" overlap";
    }
  }
}

// The status line keeps its height whatever its text: a text longer than it shows has a scroll
// bar, and the mouse wheel turned down over it brings the text's last line into view, whole.
void ExpectStatusScrollsToItsEnd(HWND window) {
  HWND status = GetDlgItem(window, IDC_STATUS);
  const int lines = static_cast<int>(SendMessageA(status, EM_GETLINECOUNT, 0, 0));
  const auto top = [&](int line) {
    const LRESULT first = SendMessageA(status, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    return static_cast<short>(HIWORD(SendMessageA(status, EM_POSFROMCHAR, static_cast<WPARAM>(first), 0)));
  };
  ASSERT_GE(lines, 2) << TextOf(status);
  const int lineHeight = top(1) - top(0);
  RECT client;
  GetClientRect(status, &client);
  const auto lastShown = [&] { return top(lines - 1) >= 0 && top(lines - 1) + lineHeight <= client.bottom; };
  ASSERT_FALSE(lastShown()) << "a text this long takes more lines than the status line shows: " << TextOf(status);
  EXPECT_NE(GetWindowLongA(status, GWL_STYLE) & WS_VSCROLL, 0) << "the status line has no scroll bar";
  const RECT place = PlaceOf(status);
  for (int turn = 0; turn < lines; ++turn) {
    PostMessageA(status, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2));
  }
  EXPECT_TRUE(Settled(lastShown, true)) << TextOf(status);
}

// At its smallest size, the main window still shows every control whole and clear of the others,
// even after an edit has put a long message in the status line, which scrolls in its own height.
TEST_F(ManagerWindow, AtItsSmallestSizeNothingOverlaps) {
  const RECT first = PlaceOf(main_);
  SetWindowPos(main_, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  const RECT least = PlaceOf(main_);
  EXPECT_LT(least.right - least.left, (first.right - first.left) * 3 / 4);
  EXPECT_LT(least.bottom - least.top, first.bottom - first.top);
  ExpectLaidOutClear(main_);

  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl", "hangar");
  Press(main_, IDC_ADD_FILE);
  ChooseFile("Add a file to At each start",
             (sandbox_.root() / "Addon Scenery" / "Airfield" / "scenery" / "hangar.bgl").string());
  Settled([&] { return TextOf(GetDlgItem(main_, IDC_STATUS)).find("now reads") != std::string::npos; }, true);
  EXPECT_NE(TextOf(GetDlgItem(main_, IDC_STATUS)).find("Needs attention: "), std::string::npos);
  ExpectStatusScrollsToItsEnd(main_);
  ExpectLaidOutClear(main_);
  Screenshot("smallest size");
}

// The status line, which tells the result of the window's last edit.
class StatusLine : public ManagerWindow {
 protected:
  std::string Status() { return TextOf(GetDlgItem(main_, IDC_STATUS)); }

  // Adds hangar.bgl to the start's list with Add file..., and gives the result the status line tells.
  std::string AddHangar() {
    Press(main_, IDC_ADD_FILE);
    ChooseFile("Add a file to At each start", (sandbox_.root() / kHangar).string());
    Settled([&] { return Status().find("now reads") != std::string::npos; }, true);
    return Status();
  }

  static constexpr char kHangar[] = "Addon Scenery\\Airfield\\scenery\\hangar.bgl";
};

// A result speaks as the findings below it do, in words: a warning needs attention, a note is a
// note, and neither carries the code that `korvanel --json` gives it. A warning of an added file
// of one variant alone, and a note of a key removed, told after the question Remove asks.
TEST_F(StatusLine, SpeaksInWordsAsTheFindingsDo) {
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl", "hangar");
  const struct {
    const char* lead;
    const char* code;
    std::function<std::string()> edit;
  } cases[] = {
      {"Needs attention: ", "one-file", [&] { return AddHangar(); }},
      {"Note: ", "key-missing",
       [&] {
         Click(IDC_STOP_LIST, 1);
         Press(main_, IDC_REMOVE);
         Answer(IDYES);
         Settled([&] { return Status().find("is not set") != std::string::npos; }, true);
         return Status();
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.code);
    const std::string status = test.edit();
    const size_t lead = status.find(test.lead);
    ASSERT_NE(lead, std::string::npos) << status;
    EXPECT_EQ(status.find(test.code), std::string::npos) << status;
    const std::string finding = status.substr(lead + std::string(test.lead).size());
    EXPECT_NE(TextOf(GetDlgItem(main_, IDC_FINDINGS)).find(finding), std::string::npos) << finding;
  }
}

// Whatever the status line says, the lists, the findings and the buttons stay where they are: a
// long result scrolls in the status line's own height, where the one line before it stood.
TEST_F(StatusLine, KeepsTheListsStillWhateverItSays) {
  // As wide as the window on an 800 x 600 screen, where the result takes more than three lines.
  RECT window;
  GetWindowRect(main_, &window);
  SetWindowPos(main_, nullptr, 0, 0, 720, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
  const auto before = Controls(main_);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(main_, IDC_STATUS), GWL_STYLE) & WS_VSCROLL, 0)
      << "a scroll bar beside a text that fits: " << Status();
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl", "hangar");
  AddHangar();
  const auto after = Controls(main_);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const RECT& was = before[i].second;
    const RECT& is = after[i].second;
    EXPECT_TRUE(was.left == is.left && was.top == is.top && was.right == is.right && was.bottom == is.bottom)
        << "\"" << TextOf(after[i].first) << "\" moved";
  }
  ExpectStatusScrollsToItsEnd(main_);
  Screenshot("long status");
}

// A result stays while it holds: through the window activated again right after the edit, and F5
// that finds only the files' dates and labels changed (a label given by another program, which
// the lists then show). Once another program has undone the edit, F5 takes it
// away, and the status line says again what it said before the edit.
TEST_F(StatusLine, DropsAResultThatNoLongerHolds) {
  const std::string standing = Status();
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl", "hangar");
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl2", "hangar, second");
  const std::string result = AddHangar();
  ASSERT_NE(result, standing);
  SendMessageA(main_, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Status(), result);

  const std::time_t time = 1700000000;
  SetWritten(sandbox_.root() / "Addon Scenery" / "Harbour" / "scenery" / "harbour.bgl2", time);
  Companion({"label", "start", "1", "second", "Harbour: winter"});
  PostMessageA(GetDlgItem(main_, IDC_START_LIST), WM_KEYDOWN, VK_F5, 0);
  const std::string winter = "Harbour: winter";
  EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 4); }, winter), winter) << "F5 did not read the disk again";
  EXPECT_EQ(Status(), result);

  Companion({"remove", "start", "3"});
  PostMessageA(GetDlgItem(main_, IDC_START_LIST), WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(Settled([&] { return Status(); }, standing), standing);
}

// Every window of the manager fits an 800 x 600 screen, its buttons within it: the main window,
// the previews, the run's question and result, and its message boxes.
TEST_F(ManagerWindow, EveryWindowFitsAn800x600Screen) {
  const auto fits = [&](HWND shown) {
    const RECT place = PlaceOf(shown);
    EXPECT_LE(place.right - place.left, 800) << TextOf(shown);
    EXPECT_LE(place.bottom - place.top, 600) << TextOf(shown);
    RECT client;
    GetClientRect(shown, &client);
    for (const auto& [control, at] : Controls(shown)) {
      if (ClassOf(control) != "Button") continue;
      EXPECT_TRUE(at.left >= 0 && at.top >= 0 && at.right <= client.right && at.bottom <= client.bottom)
          << TextOf(control) << " of " << TextOf(shown);
    }
  };
  fits(main_);
  Screenshot("main window");
  for (int button : {IDC_PREVIEW_START, IDC_PREVIEW_STOP, IDC_RUN_STOP}) {
    Press(main_, button);
    HWND dialog = WaitFor([&] {
      HWND found = Find("");
      return found != main_ && GetWindow(found, GW_OWNER) == main_ ? found : nullptr;
    });
    ASSERT_NE(dialog, nullptr);
    fits(dialog);
    ExpectLaidOutClear(dialog);
    Press(dialog, IsWindowVisible(GetDlgItem(dialog, IDCANCEL)) ? IDCANCEL : IDOK);
    WaitUntilClosed(dialog);
  }
  Click(IDC_STOP_LIST, 0);
  Press(main_, IDC_REMOVE);
  std::string text;
  HWND box = WaitForMessageBox(text);
  ASSERT_NE(box, nullptr);
  fits(box);
  Screenshot("question");
  Press(box, IDNO);
  WaitUntilClosed(box);
}

}  // namespace

// The label of the file that `korvanel check --json` finds under `name` of the group whose active
// name is `path`, in [PathSwap2] or [PathSwap3]: its text, "null", or "absent" for no such name.
std::string LabelInCheck(const nlohmann::json& check, const std::string& name) {
  for (const auto& section : check.at("sections")) {
    for (const auto& position : section.at("positions")) {
      for (const auto& named : position.value("names", nlohmann::json::array())) {
        if (named.at("name") == name) return named.at("label").is_null() ? "null" : named.at("label").get<std::string>();
      }
    }
  }
  return "absent";
}

// Label... gives the file under the name picked a label through the labels file, which check reads
// (korvanel check --json); the lists show it, in the group's labels and in the Next flight column
// where the next flight uses that file. A label given by another program shows once the window
// reads the disk again, and Clear label takes one off.
TEST_F(ManagerWindow, GivesAFileALabelThatCheckAndTheListsShow) {
  const std::string harbour = "Addon Scenery\\Harbour\\scenery\\harbour.bgl";
  const auto check = [&] { return nlohmann::json::parse(Companion({"check", "--json"})); };
  Click(IDC_START_LIST, 0);
  Press(main_, IDC_LABEL);
  HWND dialog = WaitForDialog("Label - ");
  ASSERT_NE(dialog, nullptr);
  HWND files = GetDlgItem(dialog, IDC_PICK_LIST);
  const Rows rows = RowsOf(files, 5);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "active");
  EXPECT_EQ(rows[0][1], "harbour.bgl");
  EXPECT_EQ(rows[1][1], "harbour.bgl2");
  EXPECT_EQ(rows[1][2], std::to_string(fs::file_size(sandbox_.root() / "Addon Scenery/Harbour/scenery/harbour.bgl2")) +
                            " bytes");
  ClickRow(files, 1);
  SendMessageA(GetDlgItem(dialog, IDC_PICK_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Harbour: winter"));
  Screenshot("label dialog", dialog);
  // Enter answers with the dialog's default button, Give label.
  PostMessageA(GetDlgItem(dialog, IDC_PICK_TEXT), WM_KEYDOWN, VK_RETURN, 0);
  WaitUntilClosed(dialog);
  // The manager writes the label once the dialog has closed: check is asked until it reads it.
  const std::string winter = "Harbour: winter";
  EXPECT_EQ(Settled([&] { return LabelInCheck(check(), harbour + "2"); }, winter), winter);
  EXPECT_EQ(LabelInCheck(check(), harbour), "null");
  EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 5); }, std::string("Harbour: winter")), "Harbour: winter");
  EXPECT_EQ(Cell(IDC_START_LIST, 0, 4), "Harbour: winter");  // the next start brings the second to the active name

  // The preview's lead list names the file by its label too.
  Press(main_, IDC_PREVIEW_START);
  HWND preview = WaitForDialog("Preview next start");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(RowsOf(GetDlgItem(preview, IDC_LEAD), 3).at(0).at(2).rfind("Harbour: winter - second: ", 0), 0u);
  Press(preview, IDOK);
  WaitUntilClosed(preview);

  Companion({"label", "start", "1", "active", "Harbour: summer"});
  Press(main_, IDC_REFRESH);
  const std::string both = "Harbour: summer, Harbour: winter";
  EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 5); }, both), both);
  Screenshot("labels in the lists");

  // The row's tooltip gives the whole path, and the labels by file name.
  const std::string tip = "Addon Scenery\\Harbour\\scenery\\harbour.bgl\nharbour.bgl: Harbour: summer\nharbour.bgl2: Harbour: winter";
  Hover(IDC_START_LIST, 0);
  EXPECT_EQ(Settled([&] { return ShownTipText(); }, tip), tip);
  Screenshot("tooltip");

  // Alt+A, the button's key, opens Label... on the row selected.
  Click(IDC_START_LIST, 0);
  PostMessageA(GetDlgItem(main_, IDC_START_LIST), WM_SYSCHAR, 'a', 1 << 29);
  dialog = WaitForDialog("Label - ");
  ASSERT_NE(dialog, nullptr);
  PostMessageA(GetDlgItem(dialog, IDC_PICK_LIST), WM_KEYDOWN, VK_ESCAPE, 0);
  WaitUntilClosed(dialog);

  Press(main_, IDC_LABEL);
  dialog = WaitForDialog("Label - ");
  ASSERT_NE(dialog, nullptr);
  ClickRow(GetDlgItem(dialog, IDC_PICK_LIST), 1);
  // The line shows the label of the file selected.
  EXPECT_EQ(Settled([&] { return TextOf(GetDlgItem(dialog, IDC_PICK_TEXT)); }, std::string("Harbour: winter")),
            "Harbour: winter");
  Press(dialog, IDC_PICK_OTHER);
  WaitUntilClosed(dialog);
  EXPECT_EQ(Settled([&] { return LabelInCheck(check(), harbour + "2"); }, std::string("null")), "null");
  EXPECT_EQ(LabelInCheck(check(), harbour), "Harbour: summer");
  EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 4); }, std::string("harbour.bgl2")), "harbour.bgl2");
}

// The module's next start, as the simulator makes it: Korvanel.dll loaded by module-host in the
// simulator's folder.
void ModuleStarts(const Sandbox& sandbox) {
  fs::copy_file(Beside("Korvanel.dll"), sandbox.root() / "modules" / "Korvanel.dll", fs::copy_options::overwrite_existing);
  const ProgramResult host = RunProgram(ProgramBeside("module-host"), {"--start-only"});
  ASSERT_EQ(host.status, 0) << host.err;
}

// Choose for the next flight... lists the group's files by label, name, size and date; Esc leaves
// it changing nothing; choosing one runs the group's stop steps now, shows the renames, and then
// `korvanel next` names it and the module's next start has it under the active name, no file lost.
TEST_F(ManagerWindow, ChooseForTheNextFlightBringsThatFileToTheActiveName) {
  const fs::path trees = sandbox_.root() / "Addon Scenery/Seasons/texture/trees.bmp";
  const std::string winter = ReadFile(trees.string() + "3");
  Companion({"label", "stop", "1", "third", "Trees: winter"});
  Press(main_, IDC_REFRESH);
  const auto before = sandbox_.Files();
  Click(IDC_STOP_LIST, 0);
  Press(main_, IDC_CHOOSE);
  HWND dialog = WaitForDialog("Choose for the next flight - ");
  ASSERT_NE(dialog, nullptr);
  HWND files = GetDlgItem(dialog, IDC_PICK_LIST);
  const Rows rows = RowsOf(files, 5);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2], (std::vector<std::string>{"third", "trees.bmp3", std::to_string(winter.size()) + " bytes",
                                               rows[2][3], "Trees: winter"}));
  EXPECT_FALSE(rows[2][3].empty());
  PostMessageA(files, WM_KEYDOWN, VK_ESCAPE, 0);
  WaitUntilClosed(dialog);
  EXPECT_EQ(sandbox_.Files(), before);

  Press(main_, IDC_CHOOSE);
  dialog = WaitForDialog("Choose for the next flight - ");
  ASSERT_NE(dialog, nullptr);
  ClickRow(GetDlgItem(dialog, IDC_PICK_LIST), 2);
  Screenshot("choose dialog", dialog);
  Press(dialog, IDOK);
  HWND result = WaitForDialog("Chosen for the next flight - ");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(GetDlgItem(result, IDC_TEXT_INTRO)).rfind("The next flight uses \"Trees: winter\".", 0), 0u)
      << TextOf(GetDlgItem(result, IDC_TEXT_INTRO));
  EXPECT_NE(TextOf(GetDlgItem(result, IDC_TEXT)).find("Ran DynamicScenery1 of the stop now"), std::string::npos)
      << TextOf(GetDlgItem(result, IDC_TEXT));
  EXPECT_EQ(RowsOf(GetDlgItem(result, IDC_LEAD), 3).at(0).at(2).rfind("Trees: winter - active: ", 0), 0u);
  Screenshot("choose result", result);
  Press(result, IDOK);
  WaitUntilClosed(result);

  EXPECT_EQ(Settled([&] { return Cell(IDC_STOP_LIST, 0, 4); }, std::string("Trees: winter")), "Trees: winter");
  const nlohmann::json next = nlohmann::json::parse(Companion({"next", "--json"}));
  bool named = false;
  for (const auto& group : next.at("groups")) {
    if (group.at("pass") == "stop" && group.at("positions") == nlohmann::json::array({1})) {
      named = group.at("next_flight").at("label") == "Trees: winter";
    }
  }
  EXPECT_TRUE(named) << next.dump(2);
  ModuleStarts(sandbox_);
  EXPECT_EQ(ReadFile(trees), winter);
  std::vector<std::string> held, holds;
  for (const auto& [name, content] : before) {
    if (name.rfind("Addon Scenery", 0) == 0) held.push_back(content);
  }
  for (const auto& [name, content] : sandbox_.Files()) {
    if (name.rfind("Addon Scenery", 0) == 0) holds.push_back(content);
  }
  std::sort(held.begin(), held.end());
  std::sort(holds.begin(), holds.end());
  EXPECT_EQ(holds, held) << "a file was lost or made";
}

// While the simulator runs, Fly... and Choose for the next flight... refuse, changing nothing;
// once it has closed, Fly... offers the sets by label and "as it is", and flying a set chooses each
// of its files and then starts FS9.EXE in the simulator's folder.
TEST_F(ManagerWindow, FlyOffersTheSetsAndRefusesWhileTheSimulatorRuns) {
  Companion({"label", "start", "1", "active", "Summer"});
  Companion({"label", "stop", "1", "third", "Winter"});
  Companion({"label", "start", "1", "second", "Winter"});
  const auto before = sandbox_.Files();
  {
    StandIn simulator(ProgramBeside("hold_files"), {}, true);
    ASSERT_TRUE(simulator.holding());
    Press(main_, IDC_FLY);
    std::string text = Answer(IDOK);
    EXPECT_NE(text.find("The simulator (FS9.EXE) is running"), std::string::npos) << text;
    EXPECT_NE(text.find("It was not started again."), std::string::npos) << text;
    Click(IDC_STOP_LIST, 0);
    Press(main_, IDC_CHOOSE);
    text = Answer(IDOK);
    EXPECT_NE(text.find("The simulator (FS9.EXE) is running"), std::string::npos) << text;
    EXPECT_EQ(sandbox_.Files(), before);
  }
  fs::copy_file(ProgramBeside("simulator_stand_in"), sandbox_.root() / "FS9.EXE");
  Press(main_, IDC_FLY);
  HWND dialog = WaitForDialog("Fly - ");
  ASSERT_NE(dialog, nullptr);
  HWND sets = GetDlgItem(dialog, IDC_PICK_LIST);
  const Rows rows = RowsOf(sets, 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "(as it is)");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"Summer", "harbour.bgl"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Winter", "harbour.bgl2, trees.bmp3"}));
  ClickRow(sets, 2);
  Screenshot("fly dialog", dialog);
  Press(dialog, IDOK);
  WaitUntilClosed(dialog);
  const fs::path started = sandbox_.root() / "started.txt";
  EXPECT_NE(WaitFor([&] { return fs::exists(started) ? main_ : nullptr; }), nullptr) << "FS9.EXE was not started";
  fs::remove(started);  // which ends the stand-in
  EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 4); }, std::string("Winter")), "Winter");
  EXPECT_EQ(Cell(IDC_STOP_LIST, 0, 4), "Winter");
  const std::string status = "Started FS9.EXE with \"Winter\".";
  EXPECT_EQ(Settled([&] { return TextOf(GetDlgItem(main_, IDC_STATUS)); }, status), status);
}

// On the screen of its run (tests/manager/CMakeLists.txt runs these on an 800 x 600 screen and on a
// wide one of 1280 x 800), the window opens as wide as the screen allows and fits it, and every file
// name of the sample can be read in the lists: each row begins with its file name, and the File
// column is wide enough for it; on the wide screen, for the whole path too.
class ManagerScreen : public ManagerWindow {
 protected:
  // How wide `text` shows in `list`, in pixels, as the list measures it.
  int TextWidth(HWND list, const std::string& text) {
    void* remote = VirtualAllocEx(process_.hProcess, nullptr, text.size() + 1, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(process_.hProcess, remote, text.c_str(), text.size() + 1, nullptr);
    const int width = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(remote)));
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
    return width;
  }
};

TEST_F(ManagerScreen, OpensToTheScreensWidthAndShowsEveryFileName) {
  const char* screen = std::getenv("KORVANEL_SCREEN");
  ASSERT_NE(screen, nullptr) << "run on a screen of a size given in KORVANEL_SCREEN";
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  ASSERT_EQ(std::to_string(screenWidth) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)), screen);
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const RECT window = PlaceOf(main_);
  EXPECT_TRUE(window.left >= area.left && window.top >= area.top && window.right <= area.right &&
              window.bottom <= area.bottom)
      << "the window does not fit the screen";
  EXPECT_GE(window.right - window.left, (area.right - area.left) * 8 / 10) << "the window leaves the screen's width";
  const struct {
    int list;
    size_t row;
    const char* name;
  } files[] = {{IDC_START_LIST, 0, "harbour.bgl"},
               {IDC_START_LIST, 1, "apron.bgl"},
               {IDC_STOP_LIST, 0, "trees.bmp"},
               {IDC_STOP_LIST, 1, "ships.bgl"}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const HWND list = GetDlgItem(main_, file.list);
    const std::string cell = Cell(file.list, file.row, 1);
    EXPECT_EQ(cell.rfind(std::string(file.name) + " - Addon Scenery\\", 0), 0u) << cell;
    // The list's own margin around a cell's text is a few pixels either side.
    const int column = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
    EXPECT_LE(TextWidth(list, file.name) + 12, column) << "the file name does not show whole in \"" << cell << "\"";
    if (screenWidth >= 1280) {
      EXPECT_LE(TextWidth(list, cell) + 12, column) << "the path does not show whole";
    }
  }
  Screenshot(std::string("file names at ") + screen);
}

// Label... and Choose for the next flight... act on the group that their dialog showed: where
// another program changed that position while the dialog was open, its names are another group's,
// and the answer is refused, no label given and no file renamed.
TEST_F(ManagerWindow, LabelAndChooseRefuseAPositionChangedMeanwhile) {
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl", "hangar");
  sandbox_.Write("Addon Scenery/Airfield/scenery/hangar.bgl2", "hangar, second");
  const std::string harbour = "Addon Scenery\\Harbour\\scenery\\harbour.bgl";
  const std::string hangar = "Addon Scenery\\Airfield\\scenery\\hangar.bgl";
  const struct {
    int button;
    const char* title;
  } actions[] = {{IDC_LABEL, "Label - "}, {IDC_CHOOSE, "Choose for the next flight - "}};
  for (const auto& action : actions) {
    SCOPED_TRACE(action.title);
    Click(IDC_START_LIST, 0);
    Press(main_, action.button);
    HWND dialog = WaitForDialog(action.title);
    ASSERT_NE(dialog, nullptr);
    ClickRow(GetDlgItem(dialog, IDC_PICK_LIST), 1);
    SendMessageA(GetDlgItem(dialog, IDC_PICK_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hangar: winter"));
    Companion({"set", "start", "1", hangar});
    const auto before = sandbox_.Files();
    Press(dialog, IDOK);
    const std::string refusal = Answer(IDOK);
    EXPECT_NE(refusal.find("DynamicScenery1 reads \"" + hangar + "\" now, not \"" + harbour + "\" as shown"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(sandbox_.Files(), before);
    EXPECT_FALSE(fs::exists(sandbox_.root() / "modules" / "Korvanel.labels"));
    Companion({"set", "start", "1", harbour});
    Press(main_, IDC_REFRESH);
    EXPECT_EQ(Settled([&] { return Cell(IDC_START_LIST, 0, 1); }, Listed(harbour)), Listed(harbour));
  }
}

// A set of which one label can no longer be found for sure on its file (the file was replaced by a
// copy) is not flown: Fly... says which label is lost, renames nothing and starts nothing.
TEST_F(ManagerWindow, FlyRefusesASetWithALabelLost) {
  Companion({"label", "start", "1", "second", "Winter"});
  Companion({"label", "stop", "1", "third", "Winter"});
  const fs::path third = sandbox_.root() / "Addon Scenery/Seasons/texture/trees.bmp3";
  const std::string winter = ReadFile(third);
  // A copy in its place, another file; the file itself kept aside, so that the copy cannot be given
  // its number again.
  fs::rename(third, sandbox_.root() / "trees.bmp3.kept");
  sandbox_.Write("Addon Scenery/Seasons/texture/trees.bmp3", winter);
  fs::copy_file(ProgramBeside("simulator_stand_in"), sandbox_.root() / "FS9.EXE");
  Press(main_, IDC_REFRESH);
  const auto before = sandbox_.Files();
  Press(main_, IDC_FLY);
  HWND dialog = WaitForDialog("Fly - ");
  ASSERT_NE(dialog, nullptr);
  HWND sets = GetDlgItem(dialog, IDC_PICK_LIST);
  EXPECT_EQ(RowsOf(sets, 2).at(1), (std::vector<std::string>{"Winter", "harbour.bgl2"}));
  ClickRow(sets, 1);
  Press(dialog, IDOK);
  const std::string refusal = Answer(IDOK);
  EXPECT_NE(refusal.find("The simulator was not started: \"Winter\" on the file that stood under"), std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find("trees.bmp3\" is lost"), std::string::npos) << refusal;
  EXPECT_EQ(sandbox_.Files(), before);
  EXPECT_FALSE(fs::exists(sandbox_.root() / "started.txt"));
  fs::remove(sandbox_.root() / "started.txt");  // which would end a stand-in started all the same
}
