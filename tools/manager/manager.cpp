// KorvanelManager.exe: what `korvanel check`, `plan`, `run` and the edits of the configuration do, in
// one small window that a user opens from the simulator's Modules folder. Every verdict, finding,
// plan and change comes from the companion's core; the window only shows them and asks for them.
// Text is in the ANSI code page, the one the module reads its configuration in.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "lib/companion/words/face_words.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/report/check.h"
#include "lib/companion/edit/edit.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/next_flight.h"
#include "variants/pass_record.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/edit/stored_path.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check_text.h"
#include "lib/companion/report/check_words.h"
#include "tools/manager/resource.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/simulator/simulator_process.h"
#include "lib/companion/system/system.h"
#include "variants/variant_list.h"

namespace {

const char kTitle[] = "Korvanel Manager";

HINSTANCE instance;
HWND window;
std::string folder;  // the simulator's folder; empty while none is chosen
std::string lookFrom;  // where the folder dialog starts while none is chosen: a folder the registry names
// The list that the edit buttons act on: the one whose row the user last clicked or reached by
// keyboard. Only the user moves it: the lists' own refills leave it where it is.
const Pass* listPass = &kStartPass;
bool filling = false;  // while the lists are refilled, their notifications are not the user's
CheckReport shown;     // what the lists show

void LayOutMain();

// The window's controls for each pass: its list, the list's label (its first words carry the
// mnemonic), its preview and its run button.
struct PassControls {
  const Pass* pass;
  int list;
  int label;
  const char* labelStart;
  int preview;
  int run;
};
const PassControls kControls[] = {
    {&kStartPass, IDC_START_LIST, IDC_START_LABEL, "At &each start", IDC_PREVIEW_START, IDC_RUN_START},
    {&kStopPass, IDC_STOP_LIST, IDC_STOP_LABEL, "At each st&op", IDC_PREVIEW_STOP, IDC_RUN_STOP},
};

const PassControls& ControlsOf(const Pass& pass) {
  for (const PassControls& controls : kControls) {
    if (controls.pass == &pass) return controls;
  }
  return kControls[0];
}

int ListId(const Pass& pass) { return ControlsOf(pass).list; }

// The core's advice in this window's words: its buttons, where the console names its commands.
std::string WindowReplaceOrFree(const Pass&) {
  return "Select one in its list and use \"Change...\" to replace it, or \"Remove\" to free it.";
}
std::string WindowRemoveEntry(const Pass& pass, unsigned position) {
  return "Take the entry out: select position " + std::to_string(position) + " in \"At each " +
         WordsOf(pass).word + "\" and use \"Remove\".";
}
const FaceWords kWindowWords = {
    "use \"Add file...\" or \"Add folder...\"",
    "\"Add file...\", \"Add folder...\", \"Change...\" or \"Remove\"",
    "\"Preview next start\" and \"Preview next stop\" show it",
    "choose \"Open simulator folder...\" to pick the simulator's folder",
    "The lists now show what it holds: select the position and make the change again.",
    WindowReplaceOrFree,
    WindowRemoveEntry,
};

// "At each start" or "At each stop", the lists' own names.
std::string ListName(const Pass& pass) { return std::string("At each ") + WordsOf(pass).word; }

// Text with line ends as an edit control shows them.
std::string WindowsLines(const std::string& text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

void Tell(const std::string& text, UINT icon) { MessageBoxA(window, text.c_str(), kTitle, MB_OK | icon); }

std::wstring ToWide(const std::string& ansi) {
  const std::u16string units = SystemTextToUtf16(ansi);
  return std::wstring(units.begin(), units.end());
}

// Makes the simulator's folder the current one, where the core reads modules\Korvanel.ini as the
// module does; false, having said why, when there is none or it cannot be entered.
bool EnterSimulatorFolder() {
  if (folder.empty()) {
    Tell("No simulator folder is open. Choose \"Open simulator folder...\" and pick the folder that holds "
         "the simulator's modules folder.",
         MB_ICONINFORMATION);
    return false;
  }
  std::string problem;
  if (EnterFolder(folder, problem)) return true;
  Tell("Cannot use the simulator's folder \"" + folder + "\": " + problem +
           ". Check that it is still there, or choose \"Open simulator folder...\".",
       MB_ICONWARNING);
  return false;
}

// Places `placed` wholly on the screen's work area (the screen less the taskbar), no larger than it
// and, for a dialog, centred on its owner where that fits: the smallest screens the window runs on
// (800 x 600, or larger fonts) then show all of it, its buttons too.
void FitOnScreen(HWND placed, HWND owner) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT place;
  GetWindowRect(placed, &place);
  const int width = std::min<int>(place.right - place.left, area.right - area.left);
  const int height = std::min<int>(place.bottom - place.top, area.bottom - area.top);
  int left = place.left, top = place.top;
  if (owner != nullptr) {
    RECT over;
    GetWindowRect(owner, &over);
    left = (over.left + over.right - width) / 2;
    top = (over.top + over.bottom - height) / 2;
  }
  left = std::max<int>(area.left, std::min<int>(left, area.right - width));
  top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
  SetWindowPos(placed, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Showing what the module will do -----------------------------------------------------------

// A column of a list: its title and its width in dialog units; 0 for the one that takes the width
// the others leave.
struct Column {
  const char* title;
  int width;
};
const std::vector<Column> kListColumns = {
    {"Position", 34}, {"Path", 0}, {"Names that exist", 48}, {"Verdict", 42}, {"Next flight", 122}};
const std::vector<Column> kLeadColumns = {{"Key", 84}, {"Active name", 0}, {"Holds", 120}};

// Dialog units across, and down, in pixels of the dialog's font.
int DialogUnits(HWND dialog, int units) {
  RECT rect{0, 0, units, 0};
  MapDialogRect(dialog, &rect);
  return rect.right;
}
int DialogLines(HWND dialog, int units) {
  RECT rect{0, 0, 0, units};
  MapDialogRect(dialog, &rect);
  return rect.bottom;
}

void SetColumns(HWND list, const std::vector<Column>& columns) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP);
  for (size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(columns[i].title);
    column.cx = DialogUnits(GetParent(list), columns[i].width == 0 ? 100 : columns[i].width);
    column.iSubItem = static_cast<int>(i);
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

// Gives the column of width 0 what the list's width leaves it, so that every column shows.
void FitColumns(HWND list, const std::vector<Column>& columns) {
  RECT client;
  GetClientRect(list, &client);
  int rest = client.right;
  for (const Column& column : columns) rest -= DialogUnits(GetParent(list), column.width);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].width == 0) {
      ListView_SetColumnWidth(list, static_cast<int>(i), std::max(rest, DialogUnits(GetParent(list), 60)));
    }
  }
}

void AddRow(HWND list, const std::vector<std::string>& cells) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = const_cast<char*>(cells[0].c_str());
  const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  for (size_t column = 1; column < cells.size(); ++column) {
    LVITEMA cell{};
    cell.iSubItem = static_cast<int>(column);
    cell.pszText = const_cast<char*>(cells[column].c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  }
}

// The path as the row shows it: a key that is not set reads as a path all the same, and says so.
std::string ShownPath(const PositionReport& position) {
  if (position.keyState == KeyState::kMissing) return "(not set: reads as \"" + std::string(kDefaultPath) + "\")";
  if (position.keyState == KeyState::kEmpty) return "(empty)";
  return position.path;
}

// The path as a question names it: in quotes, or what stands in its place.
std::string NamedPath(const PositionReport& position) {
  return position.keyState == KeyState::kSet ? "\"" + position.path + "\"" : ShownPath(position);
}

// Which of the group's names exist: "active, 2, 3, holding".
std::string NamesThatExist(const PositionReport& position) {
  std::string names;
  for (const NameReport& name : position.names) {
    if (!name.facts.exists) continue;
    if (!names.empty()) names += ", ";
    names += name.role == kActive ? "active" : name.role == kHolding ? "holding" : std::string(1, RoleSuffix(name.role));
  }
  return names.empty() && position.actedOn ? "none" : names;
}

// Fills a list with a section's positions and what the next flight uses for each, and selects
// the row that was selected before.
void FillList(HWND list, const SectionReport* section, const std::vector<ActiveFile>& nextFlight) {
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  filling = true;
  ListView_DeleteAllItems(list);
  if (section != nullptr) {
    for (const PositionReport& position : section->positions) {
      const ActiveFile* file = FileOfPosition(nextFlight, position.position);
      AddRow(list, {std::to_string(position.position), ShownPath(position), NamesThatExist(position),
                    TextOf(position.verdict).words, file == nullptr ? "" : ShownActiveFile(*file)});
    }
    if (selected >= 0) ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  filling = false;
}

// Reads the configuration and the disk again, as `korvanel check` does, and shows what it found.
void Refresh() {
  const HWND start = GetDlgItem(window, IDC_START_LIST);
  const HWND stop = GetDlgItem(window, IDC_STOP_LIST);
  std::string problem;
  if (folder.empty() || !EnterFolder(folder, problem)) {
    shown = CheckReport{};
    FillList(start, nullptr, {});
    FillList(stop, nullptr, {});
    SetDlgItemTextA(window, IDC_FINDINGS,
                    folder.empty() ? "No simulator folder is open: choose \"Open simulator folder...\"."
                                   : ("Cannot use the simulator's folder \"" + folder + "\": " + problem +
                                      ". Choose \"Open simulator folder...\".")
                                         .c_str());
    return;
  }
  shown = CheckConfiguration();
  for (const SectionReport& section : shown.sections) {
    FillList(GetDlgItem(window, ListId(*section.pass)), &section, NextFlight(shown, *section.pass));
  }
  std::string text = CheckSummary(shown, false) + "\n";
  for (Level level : {Level::kWarning, Level::kNote}) {
    for (const Finding& finding : shown.findings) {
      if (finding.level != level) continue;
      const std::string where = FindingPlace(finding);
      text += std::string(level == Level::kWarning ? "Needs attention: " : "Note: ") +
              (where.empty() ? "" : where + ": ") + finding.message + "\n";
    }
  }
  SetDlgItemTextA(window, IDC_FINDINGS, WindowsLines(text).c_str());
}

// --- The text dialog: previews, questions and results ------------------------------------------

struct TextDialog {
  std::string title;
  std::string intro;
  std::string leadLabel;         // what the lead list shows
  std::vector<ActiveFile> lead;  // what each group's active name holds, shown before the renames
  std::string text;
  const char* ok;      // the label of the button that says yes
  const char* cancel;  // null: the dialog only shows, and has no second button
};

// The height of a list that shows all its rows.
int WholeListHeight(HWND list) {
  RECT header;
  GetWindowRect(ListView_GetHeader(list), &header);
  int height = header.bottom - header.top;
  const int rows = ListView_GetItemCount(list);
  RECT item;
  if (rows > 0 && ListView_GetItemRect(list, rows - 1, &item, LVIR_BOUNDS)) height = item.bottom;
  return height + 2 * GetSystemMetrics(SM_CYEDGE) + 2;
}

// Places the dialog's controls for its size: the intro, the lead list whole, and the text in what
// they and the buttons leave.
void LayOutTextDialog(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  RECT units{7, 14, 80, 18};  // margin, button height, button width, intro height
  MapDialogRect(dialog, &units);
  const int margin = units.left, buttonHeight = units.top, buttonWidth = units.right, intro = units.bottom;
  const int label = DialogLines(dialog, 9);
  const int width = client.right - 2 * margin;
  const int buttonTop = client.bottom - margin - buttonHeight;
  const HWND lead = GetDlgItem(dialog, IDC_LEAD);
  int y = margin;
  MoveWindow(GetDlgItem(dialog, IDC_TEXT_INTRO), margin, y, width, intro, TRUE);
  y += intro + margin / 2;
  MoveWindow(GetDlgItem(dialog, IDC_LEAD_LABEL), margin, y, width, label, TRUE);
  y += label;
  MoveWindow(lead, margin, y, width, WholeListHeight(lead), TRUE);
  FitColumns(lead, kLeadColumns);
  y += WholeListHeight(lead) + margin;
  MoveWindow(GetDlgItem(dialog, IDC_TEXT), margin, y, width, std::max(buttonTop - margin - y, 0), TRUE);
  MoveWindow(GetDlgItem(dialog, IDCANCEL), client.right - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight,
             TRUE);
  // Its own style, not IsWindowVisible: the dialog is laid out before it shows.
  const bool two = (GetWindowLongA(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & WS_VISIBLE) != 0;
  MoveWindow(GetDlgItem(dialog, IDOK), client.right - margin - buttonWidth * (two ? 2 : 1) - (two ? margin / 2 : 0),
             buttonTop, buttonWidth, buttonHeight, TRUE);
}

INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const TextDialog& dialogText = *reinterpret_cast<const TextDialog*>(lParam);
      SetWindowTextA(dialog, dialogText.title.c_str());
      SetDlgItemTextA(dialog, IDC_TEXT_INTRO, dialogText.intro.c_str());
      SetDlgItemTextA(dialog, IDC_LEAD_LABEL, dialogText.leadLabel.c_str());
      const HWND lead = GetDlgItem(dialog, IDC_LEAD);
      SetColumns(lead, kLeadColumns);
      for (const ActiveFile& file : dialogText.lead) AddRow(lead, {GroupKeys(file.group.positions), file.group.path, ShownActiveFile(file)});
      SendDlgItemMessageA(dialog, IDC_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), 0);
      SetDlgItemTextA(dialog, IDC_TEXT, WindowsLines(dialogText.text).c_str());
      SetDlgItemTextA(dialog, IDOK, dialogText.ok);
      if (dialogText.cancel == nullptr) {
        ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_HIDE);
      } else {
        SetDlgItemTextA(dialog, IDCANCEL, dialogText.cancel);
      }
      FitOnScreen(dialog, GetParent(dialog));
      LayOutTextDialog(dialog);
      // A question starts on its safe answer, so that Enter alone changes nothing.
      const HWND first = GetDlgItem(dialog, dialogText.cancel == nullptr ? IDOK : IDCANCEL);
      SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(first)), 0);
      SetFocus(first);
      return FALSE;
    }
    case WM_SIZE:
      LayOutTextDialog(dialog);
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Room for its buttons side by side, the lead list and a few lines of the text.
      MINMAXINFO& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      RECT least{0, 0, 240, 150};
      MapDialogRect(dialog, &least);
      limits.ptMinTrackSize.x = least.right;
      limits.ptMinTrackSize.y = least.bottom;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

// Shows `text`; true when the user pressed its yes button.
bool ShowText(const TextDialog& text) {
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_TEXT), window, TextDialogProc,
                         reinterpret_cast<LPARAM>(&text)) == IDOK;
}

std::string PassText(const PassReport& report) {
  std::ostringstream text;
  PrintPass(report, folder, text, false);
  return text.str();
}

// What the lead list of a pass's plan says it shows: for the start, the next flight itself.
std::string PlanLead(const Pass& pass) {
  return std::string(WordsOf(pass).after) + ", each group's active name holds (the renames follow below):";
}

void Preview(const Pass& pass) {
  if (!EnterSimulatorFolder()) return;
  const PassReport plan = PlanPass(pass, PathsRead());
  ShowText({"Preview next " + std::string(WordsOf(pass).word) + " - " + kTitle,
            "What the module does at the next " + std::string(WordsOf(pass).word) + " of the simulator ([" + pass.section +
                "]: " + WordsOf(pass).description + "). Nothing is changed.",
            PlanLead(pass), ActiveFilesAfter(plan, pass, plan.positions), PassText(plan), "Close", nullptr});
}

// True, having said so, while the simulator runs: it holds its files open, and runs the stop pass
// itself when it closes, so no pass is run beside it.
bool SimulatorRunningSaid() {
  if (!SimulatorRunning()) return false;
  Tell(SimulatorRunningRefusal() + " Preview works while it runs.", MB_ICONWARNING);
  return true;
}

// "DynamicScenery1", "DynamicScenery1 and 3": the keys of `positions`.
std::string KeysOf(const std::vector<unsigned>& positions) {
  std::string keys;
  for (size_t i = 0; i < positions.size(); ++i) {
    keys += i == 0 ? PositionKey(positions[i]) : (i + 1 == positions.size() ? " and " : ", ") + std::to_string(positions[i]);
  }
  return keys;
}

// Asks first, saying what will change, then runs the pass on the disk and shows each rename's result.
// Where the system refused a rename (a file in use), the result names each group that did not
// finish, and its button "Finish this group" makes that group's renames alone once the cause is gone,
// as `korvanel run PASS --position N` does; each group so in turn.
void RunNow(const Pass& pass) {
  if (!EnterSimulatorFolder() || SimulatorRunningSaid()) return;
  const PassReport plan = PlanPass(pass, PathsRead());
  const std::string word = WordsOf(pass).word;
  if (!ShowText({"Run " + word + " now - " + kTitle,
                 "Run the " + word + " pass now, as the simulator does at each " + word +
                     "? These renames are made on disk, and the next " + word + " of the simulator switches the "
                     "files again.",
                 PlanLead(pass), ActiveFilesAfter(plan, pass, plan.positions), PassText(plan),
                 ("&Run " + word + " now").c_str(), "Cancel"})) {
    return;
  }
  const char* const kNowHolds = "Each group's active name now holds:";
  std::vector<unsigned> unfinished;  // the positions of the groups still to finish, in order
  for (unsigned only = 0;;) {
    if (!EnterSimulatorFolder() || SimulatorRunningSaid()) return;
    const PassReport result = RunPass(pass, PathsRead(), only);
    Refresh();
    const std::vector<UnfinishedGroup> left = result.Unfinished();
    if (only == 0) {
      for (const UnfinishedGroup& group : left) {
        if (!group.ownFiles) unfinished.push_back(group.position);
      }
    } else if (left.empty()) {
      unfinished.erase(unfinished.begin());
    }
    std::ostringstream text;
    PrintUnfinished(result, text, false, FinishWith::kButton);
    if (!left.empty()) text << '\n';
    PrintPass(result, folder, text, false);
    const std::string title = "Result of " + word + " - " + kTitle;
    if (unfinished.empty()) {
      ShowText({title, (only == 0 ? "The " + word + " pass ran." : std::string(PositionKey(only)) + " is finished.") +
                           " Each rename and its result follows below.",
                kNowHolds, ActiveFilesAfter(result, pass, result.positions), text.str(), "Close", nullptr});
      return;
    }
    const std::string intro = (only != 0 && left.empty() ? std::string(PositionKey(only)) + " is finished. " : "") +
                              KeysOf(unfinished) + " did not finish: the system refused a rename (below). Once " +
                              "nothing holds the file, press Finish this group to make the renames of " +
                              PositionKey(unfinished.front()) + " alone.";
    if (!ShowText({title, intro, kNowHolds, ActiveFilesAfter(result, pass, result.positions), text.str(),
                   "&Finish this group", "Close"})) {
      return;
    }
    only = unfinished.front();
  }
}

// --- Changing the lists -------------------------------------------------------------------------

// The position selected in the list that the edit buttons act on; 0 for none.
unsigned SelectedPosition() {
  const HWND list = GetDlgItem(window, ListId(*listPass));
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  return row < 0 ? 0 : static_cast<unsigned>(row) + 1;
}

// The position as the list of `pass` shows it.
PositionReport ShownAt(const Pass& pass, unsigned position) {
  for (const SectionReport& section : shown.sections) {
    if (section.pass != &pass) continue;
    for (const PositionReport& read : section.positions) {
      if (read.position == position) return read;
    }
  }
  return {position, KeyState::kMissing, kDefaultPath, 1, true, {}, Verdict::kNotSet, false};
}

void SetStatus(const std::string& text) {
  SetDlgItemTextA(window, IDC_STATUS, text.c_str());
  LayOutMain();
}

// Hands the request to the editing core: a refusal in a message box, a change in the status line,
// and the lists read again, so that they show what the module will read.
void Edit(const EditRequest& request) {
  if (!EnterSimulatorFolder()) return;
  const EditResult result = EditConfiguration(request);
  Refresh();
  if (result.status == EditResult::Status::kRefused) {
    Tell(result.message, MB_ICONWARNING);
  } else {
    const std::string now = WhatNowHappens(*request.pass, result.position);
    SetStatus(result.message.empty() ? now : result.message + " " + now);
  }
}

// A file picked in the file dialog, opening in the simulator's folder, in the ANSI code page and
// relative to that folder where it lies inside; false when the user cancelled or it cannot be named.
bool PickFile(const std::string& title, std::string& path) {
  const std::wstring start = ToWide(folder);
  const std::wstring caption = ToWide(title);
  wchar_t name[MAX_PATH * 4] = L"";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;  // the size that every Windows since 98 takes
  dialog.hwndOwner = window;
  dialog.lpstrFilter = L"All files (*.*)\0*.*\0Scenery (*.bgl)\0*.bgl\0";
  dialog.lpstrFile = name;
  dialog.nMaxFile = sizeof name / sizeof name[0];
  dialog.lpstrInitialDir = start.c_str();
  dialog.lpstrTitle = caption.c_str();
  // The current folder stays the simulator's: the core reads the configuration through it.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
  if (!GetOpenFileNameW(&dialog)) {
    const DWORD error = CommDlgExtendedError();
    if (error != 0) Tell("The file dialog failed (error " + std::to_string(error) + "). Try again.", MB_ICONWARNING);
    return false;
  }
  std::string ansi;
  if (!StrictlyInCodePage(name, ansi)) {
    Tell("The file's name holds a character that this system's code page cannot hold, and the module reads its "
         "configuration in that code page, so it could never find the file. Rename the file or its folders "
         "with plain letters, then add it again.",
         MB_ICONWARNING);
    return false;
  }
  path = PathToStore(ansi);
  return true;
}

// Opens the folder dialog on its start folder, and selects it once more a moment later: Wine's
// dialog fills its tree again once the notices of changes on disk that came before it arrive, and so
// drops a selection made while it starts. The start folder's text lives until the dialog has closed.
const char* browseStart = nullptr;

void CALLBACK SelectBrowseStartAgain(HWND dialog, UINT, UINT_PTR timer, DWORD) {
  KillTimer(dialog, timer);
  if (browseStart != nullptr) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(browseStart));
}

int CALLBACK BrowseStart(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED || data == 0) return 0;
  browseStart = reinterpret_cast<const char*>(data);
  SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  SetTimer(dialog, 1, 500, SelectBrowseStartAgain);
  return 0;
}

// A folder picked with SHBrowseForFolder, starting at `start`, in the ANSI code page; false when the
// user cancelled or it cannot be named.
bool PickFolder(const std::string& title, const std::string& start, std::string& picked) {
  const std::wstring caption = ToWide(title);
  BROWSEINFOW browse{};
  browse.hwndOwner = window;
  browse.lpszTitle = caption.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
  browse.lpfn = BrowseStart;
  browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  LPITEMIDLIST item = SHBrowseForFolderW(&browse);
  browseStart = nullptr;
  if (item == nullptr) return false;
  wchar_t name[MAX_PATH] = L"";
  const BOOL named = SHGetPathFromIDListW(item, name);
  CoTaskMemFree(item);
  if (!named) {
    Tell("That is no folder on disk. Pick a folder of the file system.", MB_ICONWARNING);
    return false;
  }
  if (!StrictlyInCodePage(name, picked)) {
    Tell("The folder's name holds a character that this system's code page cannot hold, and the module reads its "
         "configuration in that code page. Rename the folder with plain letters, then pick it again.",
         MB_ICONWARNING);
    return false;
  }
  return true;
}

void AddFile() {
  std::string path;
  if (!EnterSimulatorFolder() || !PickFile("Add a file to " + ListName(*listPass), path)) return;
  Edit({listPass, EditAction::kAdd, 0, path, false, {}});
}

void AddFolder() {
  std::string path;
  if (!EnterSimulatorFolder() || !PickFolder("Add a folder to " + ListName(*listPass), folder, path)) return;
  Edit({listPass, EditAction::kAdd, 0, PathToStore(path), false, {}});
}

// Asks which position, where none is selected in the list that the buttons act on.
unsigned PositionToEdit(const char* verb) {
  const unsigned position = SelectedPosition();
  if (position == 0) {
    Tell("Select the position to " + std::string(verb) + " in \"" + ListName(*listPass) + "\" first (click it, or "
         "Tab to the list and use the arrow keys).",
         MB_ICONINFORMATION);
  }
  return position;
}

bool Ask(const std::string& question) {
  return MessageBoxA(window, (question + " modules\\Korvanel.ini is changed at once.").c_str(), kTitle,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Change and Remove name what the list showed, and the edit is made only where the position still
// reads it: the lists are read again whenever the window is activated, its own questions included,
// so what was shown is taken before anything is asked.
void Change() {
  const Pass& pass = *listPass;
  const unsigned position = PositionToEdit("change");
  if (position == 0 || !EnterSimulatorFolder()) return;
  const PositionReport before = ShownAt(pass, position);
  std::string path;
  if (!PickFile("Change position " + std::to_string(position) + " of " + ListName(pass), path)) return;
  if (!Ask("Change position " + std::to_string(position) + " of \"" + ListName(pass) + "\" from " +
           NamedPath(before) + " to \"" + path + "\"?")) {
    return;
  }
  Edit({&pass, EditAction::kSet, position, path, false, before.path});
}

void Remove() {
  const Pass& pass = *listPass;
  const unsigned position = PositionToEdit("remove");
  if (position == 0 || !EnterSimulatorFolder()) return;
  const PositionReport before = ShownAt(pass, position);
  if (!Ask("Remove position " + std::to_string(position) + " of \"" + ListName(pass) + "\", " + NamedPath(before) +
           "?")) {
    return;
  }
  Edit({&pass, EditAction::kRemove, position, "", false, before.path});
}

// --- The simulator's folder ---------------------------------------------------------------------

// Takes `candidate` as the simulator's folder if a modules folder lies in it; else says what was expected.
bool UseFolder(const std::string& candidate) {
  std::string problem;
  if (!EnterFolder(candidate, problem)) {
    Tell("Cannot use \"" + candidate + "\": " + problem + ". Pick the folder that holds the simulator's modules "
         "folder (the one with FS9.exe).",
         MB_ICONWARNING);
    return false;
  }
  if (!HoldsModulesFolder()) {
    Tell("\"" + candidate + "\" holds no modules folder, so it is not the simulator's folder. Pick the folder "
         "that holds the simulator's modules folder (the one with FS9.exe).",
         MB_ICONWARNING);
    return false;
  }
  folder = candidate;
  SetWindowTextA(window, (std::string(kTitle) + " - " + folder).c_str());
  SetStatus("Every change is written to modules\\Korvanel.ini at once. F5 reads the disk again.");
  Refresh();
  return true;
}

void OpenFolder() {
  std::string picked;
  while (PickFolder("Pick the simulator's folder, the one that holds its modules folder.",
                    folder.empty() ? lookFrom : folder, picked)) {
    if (UseFolder(picked)) return;
  }
}

// The folder that holds this program, in full; empty, having said why, where the code page cannot
// hold its name.
std::string ManagersFolder() {
  wchar_t wide[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  std::string program;
  if (length == 0 || length >= sizeof wide / sizeof wide[0]) return "";
  if (!StrictlyInCodePage(wide, program)) {
    Tell("The name of the manager's folder holds a character that this system's code page cannot hold, and the "
         "module reads its configuration in that code page. Pick the simulator's folder; if it has such a name "
         "too, rename it with plain letters.",
         MB_ICONWARNING);
    return "";
  }
  const size_t file = program.find_last_of('\\');
  return file == std::string::npos ? "" : program.substr(0, file);
}

// --- The main window ----------------------------------------------------------------------------

struct Anchor {
  int id;
  RECT place;  // as the dialog laid it out
};
std::vector<Anchor> buttons;  // each keeps its distance from the right edge and its height
RECT firstSize;               // the client area as the dialog laid it out

// The least room the lists and the findings take, in dialog units: a list shows its header and two
// rows, the findings three lines; the left side is never narrower than kLeastLeft.
constexpr int kLeastList = 40, kLeastFindings = 28, kLeastLeft = 200;

// The status line's height for its text at `width`: every line of it, wrapped as it shows.
int StatusHeight(int width) {
  const HWND status = GetDlgItem(window, IDC_STATUS);
  RECT place;
  GetWindowRect(status, &place);
  SetWindowPos(status, nullptr, 0, 0, width, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  const int lines = static_cast<int>(SendMessageA(status, EM_GETLINECOUNT, 0, 0));
  const HDC dc = GetDC(status);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(status, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(status, dc);
  return std::max(lines, 1) * metrics.tmHeight + 2;
}

// Places the controls for the window's size: the buttons stay on the right, Close at the bottom;
// the status line takes the lines its text needs; the two lists and the findings share the height
// that is left, the lists more of it.
void LayOutMain() {
  if (buttons.empty()) return;
  RECT client;
  GetClientRect(window, &client);
  RECT units{7, 9, 4, 0};  // margin, label height, gap
  MapDialogRect(window, &units);
  const int margin = units.left, label = units.top, gap = units.right;
  const int buttonLeft = client.right - (firstSize.right - buttons.front().place.left);
  const int width = buttonLeft - 2 * margin;
  const int status = StatusHeight(width);
  const int rest = std::max(0L, client.bottom - margin - 3 * (label + gap / 2) - 3 * gap - status - margin);
  const int listHeight = rest * 35 / 100, findingsHeight = rest - 2 * listHeight;
  HDWP moves = BeginDeferWindowPos(20);
  int y = margin;
  for (int id : {IDC_START_LABEL, IDC_START_LIST, IDC_STOP_LABEL, IDC_STOP_LIST, IDC_FINDINGS_LABEL, IDC_FINDINGS}) {
    const bool labelRow = id == IDC_START_LABEL || id == IDC_STOP_LABEL || id == IDC_FINDINGS_LABEL;
    const int height = labelRow ? label : id == IDC_FINDINGS ? findingsHeight : listHeight;
    moves = DeferWindowPos(moves, GetDlgItem(window, id), nullptr, margin, y, width, height, SWP_NOZORDER);
    y += height + (labelRow ? gap / 2 : gap);
  }
  moves = DeferWindowPos(moves, GetDlgItem(window, IDC_STATUS), nullptr, margin, y, width, status, SWP_NOZORDER);
  for (const Anchor& button : buttons) {
    const int top = button.id == IDCANCEL ? client.bottom - (firstSize.bottom - button.place.top) : button.place.top;
    moves = DeferWindowPos(moves, GetDlgItem(window, button.id), nullptr, buttonLeft, top,
                           button.place.right - button.place.left, button.place.bottom - button.place.top,
                           SWP_NOZORDER);
  }
  EndDeferWindowPos(moves);
  for (int id : {IDC_START_LIST, IDC_STOP_LIST}) FitColumns(GetDlgItem(window, id), kListColumns);
}

// The smallest client area in which nothing overlaps: the buttons above Close, and beside them the
// labels, the lists and findings at their least, and the status line as its text needs.
SIZE LeastClient() {
  RECT units{7, 9, 4, 0};
  MapDialogRect(window, &units);
  const int margin = units.left, label = units.top, gap = units.right;
  int lowest = 0;
  int closeHeight = 0;
  for (const Anchor& button : buttons) {
    if (button.id == IDCANCEL) {
      closeHeight = firstSize.bottom - button.place.top;
    } else {
      lowest = std::max<int>(lowest, button.place.bottom);
    }
  }
  const int buttonSide = firstSize.right - buttons.front().place.left;
  const int left = DialogUnits(window, kLeastLeft);
  const int lists = 2 * DialogLines(window, kLeastList) + DialogLines(window, kLeastFindings);
  const int side = margin + 3 * (label + gap / 2) + 3 * gap + lists + StatusHeight(left - 2 * margin) + margin;
  return {left + buttonSide, std::max(lowest + gap + closeHeight, side)};
}

void InitMain(HWND dialog) {
  window = dialog;
  GetClientRect(dialog, &firstSize);
  for (int id : {IDC_ADD_FILE, IDC_ADD_FOLDER, IDC_CHANGE, IDC_REMOVE, IDC_PREVIEW_START, IDC_PREVIEW_STOP,
                 IDC_RUN_START, IDC_RUN_STOP, IDC_REFRESH, IDC_OPEN_FOLDER, IDCANCEL}) {
    Anchor anchor{id, {}};
    GetWindowRect(GetDlgItem(dialog, id), &anchor.place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&anchor.place), 2);
    buttons.push_back(anchor);
  }
  // Each list's label says when the module reads it and what it does, in the pass records' words.
  for (const PassControls& controls : kControls) {
    const Pass& pass = *controls.pass;
    const std::string label = std::string(controls.labelStart) + " ([" + pass.section + "]): " + WordsOf(pass).description;
    SetDlgItemTextA(dialog, controls.label, label.c_str());
    SetColumns(GetDlgItem(dialog, controls.list), kListColumns);
  }
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

// The user's own choice of a list: a click in it, or a row selected by mouse or keyboard (Tab alone
// passes through a list on its way to the buttons, and chooses nothing). The other list's row
// is let go, so that one list alone shows a selection and the buttons act on that one.
void ChooseList(const Pass& pass) {
  if (filling) return;
  listPass = &pass;
  filling = true;
  for (const PassControls& controls : kControls) {
    if (controls.pass != &pass) ListView_SetItemState(GetDlgItem(window, controls.list), -1, 0, LVIS_SELECTED);
  }
  filling = false;
}

INT_PTR CALLBACK MainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMain(dialog);
      return TRUE;
    case WM_SIZE:
      LayOutMain();
      return TRUE;
    case WM_GETMINMAXINFO: {
      if (buttons.empty()) return FALSE;
      const SIZE least = LeastClient();
      RECT frame{0, 0, least.cx, least.cy};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
      MINMAXINFO& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize.x = frame.right - frame.left;
      limits.ptMinTrackSize.y = frame.bottom - frame.top;
      return TRUE;
    }
    case WM_ACTIVATE:
      // Back from another window (an editor, the simulator), the disk may have changed.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) Refresh();
      return FALSE;
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
      for (const PassControls& controls : kControls) {
        if (header.idFrom != static_cast<UINT_PTR>(controls.list)) continue;
        const bool selected = header.code == LVN_ITEMCHANGED &&
                              (reinterpret_cast<const NMLISTVIEW&>(header).uNewState & LVIS_SELECTED) != 0;
        if (header.code == NM_CLICK || selected) ChooseList(*controls.pass);
        if (header.code == NM_DBLCLK) {
          ChooseList(*controls.pass);
          Change();
        }
      }
      return FALSE;
    }
    case WM_COMMAND:
      for (const PassControls& controls : kControls) {
        if (LOWORD(wParam) == controls.preview) Preview(*controls.pass);
        if (LOWORD(wParam) == controls.run) RunNow(*controls.pass);
        if (LOWORD(wParam) == controls.preview || LOWORD(wParam) == controls.run) return TRUE;
      }
      switch (LOWORD(wParam)) {
        case IDC_ADD_FILE: AddFile(); return TRUE;
        case IDC_ADD_FOLDER: AddFolder(); return TRUE;
        case IDC_CHANGE: Change(); return TRUE;
        case IDC_REMOVE: Remove(); return TRUE;
        case IDC_REFRESH: Refresh(); return TRUE;
        case IDC_OPEN_FOLDER: OpenFolder(); return TRUE;
        case IDCANCEL: DestroyWindow(dialog); return TRUE;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE thisInstance, HINSTANCE, LPSTR, int show) {
  instance = thisInstance;
  CoInitialize(nullptr);  // the folder dialog needs COM
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainProc, 0) == nullptr) {
    MessageBoxA(nullptr, "The manager's window could not be made. Reinstall KorvanelManager.exe from the release "
                "archive.", kTitle, MB_OK | MB_ICONERROR);
    return 1;
  }
  SpeakAs(kWindowWords);
  FitOnScreen(window, nullptr);
  LayOutMain();
  ShowWindow(window, show);
  // The simulator's folder as korvanel finds it; where none is found, the user picks it.
  const SimulatorFolder found = FindSimulatorFolder("KorvanelManager.exe", ManagersFolder());
  if (found.origin == FolderOrigin::kNone) {
    lookFrom = found.lookFrom;
    SetStatus("Found no simulator's folder: " + found.whyNone + " Pick the simulator's folder.");
    OpenFolder();
  } else if (!UseFolder(found.origin == FolderOrigin::kCurrentFolder ? CurrentFolder() : found.folder)) {
    OpenFolder();
  }
  if (folder.empty()) Refresh();
  HACCEL keys = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_KEYS));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorA(window, keys, &message) || IsDialogMessageA(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  CoUninitialize();
  return 0;
}
