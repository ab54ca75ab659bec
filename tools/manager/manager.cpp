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

#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "edit.h"
#include "groups.h"
#include "pass_record.h"
#include "pass_report.h"
#include "pass_words.h"
#include "render.h"
#include "resource.h"
#include "simulator_process.h"
#include "system.h"
#include "variant_list.h"

namespace {

const char kTitle[] = "Korvanel Manager";

HINSTANCE instance;
HWND window;
std::string folder;  // the simulator's folder; empty while none is chosen
const Pass* listPass = &kStartPass;  // the list that the edit buttons act on: the one last used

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

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's name joined with `name`.
std::string Below(const std::string& parent, const std::string& name) {
  return !parent.empty() && parent.back() == '\\' ? parent + name : parent + "\\" + name;
}

// A path inside the simulator's folder made relative to it, as the module reads paths; any other as it is.
std::string AsStored(const std::string& path) {
  std::string base = folder;
  if (base.empty() || base.back() != '\\') base += '\\';
  if (path.size() > base.size() && lstrcmpiA(path.substr(0, base.size()).c_str(), base.c_str()) == 0) {
    return path.substr(base.size());
  }
  return path;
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

// --- Showing what the module will do -----------------------------------------------------------

void SetColumns(HWND list) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* const titles[] = {"Position", "Path", "Names that exist", "Verdict"};
  const int widths[] = {60, 300, 120, 90};
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(titles[i]);
    column.cx = widths[i];
    column.iSubItem = i;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

void SetCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The path as the row shows it: a key that is not set reads as a path all the same, and says so.
std::string ShownPath(const PositionReport& position) {
  if (position.keyState == KeyState::kMissing) return "(not set: reads as \"" + std::string(kDefaultPath) + "\")";
  if (position.keyState == KeyState::kEmpty) return "(empty)";
  return position.path;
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

void FillList(HWND list, const SectionReport* section) {
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  ListView_DeleteAllItems(list);
  if (section == nullptr) return;
  for (const PositionReport& position : section->positions) {
    const std::string number = std::to_string(position.position);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(position.position) - 1;
    item.pszText = const_cast<char*>(number.c_str());
    item.lParam = static_cast<LPARAM>(position.position);
    const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    SetCell(list, row, 1, ShownPath(position));
    SetCell(list, row, 2, NamesThatExist(position));
    SetCell(list, row, 3, TextOf(position.verdict).words);
  }
  if (selected >= 0) ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// "[PathSwap2] DynamicScenery1 and DynamicScenery2: ", "Line 7: ", or nothing for the whole file.
std::string Where(const Finding& finding) {
  if (finding.line != 0) return "Line " + std::to_string(finding.line) + ": ";
  std::string where;
  for (size_t i = 0; i < finding.places.size(); ++i) {
    const Place& place = finding.places[i];
    if (i == 0 || place.pass != finding.places[i - 1].pass) {
      where += (i == 0 ? "[" : "; [") + std::string(place.pass->section) + "] ";
    } else {
      where += ", ";
    }
    where += PositionKey(place.position);
  }
  return where.empty() ? where : where + ": ";
}

std::string Counted(unsigned count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Reads the configuration and the disk again, as `korvanel check` does, and shows what it found.
void Refresh() {
  const HWND start = GetDlgItem(window, IDC_START_LIST);
  const HWND stop = GetDlgItem(window, IDC_STOP_LIST);
  std::string problem;
  if (folder.empty() || !EnterFolder(folder, problem)) {
    FillList(start, nullptr);
    FillList(stop, nullptr);
    SetDlgItemTextA(window, IDC_FINDINGS,
                    folder.empty() ? "No simulator folder is open: choose \"Open simulator folder...\"."
                                   : ("Cannot use the simulator's folder \"" + folder + "\": " + problem +
                                      ". Choose \"Open simulator folder...\".")
                                         .c_str());
    return;
  }
  const CheckReport report = CheckConfiguration();
  for (const SectionReport& section : report.sections) {
    FillList(GetDlgItem(window, ListId(*section.pass)), &section);
  }
  const unsigned warnings = report.Count(Level::kWarning);
  const unsigned notes = report.Count(Level::kNote);
  std::string text = warnings == 0 ? "Nothing needs attention" : Counted(warnings, "warning", "warnings");
  text += notes == 0 ? ".\n" : ", " + Counted(notes, "note", "notes") + ".\n";
  for (Level level : {Level::kWarning, Level::kNote}) {
    for (const Finding& finding : report.findings) {
      if (finding.level != level) continue;
      text += std::string(level == Level::kWarning ? "Needs attention: " : "Note: ") + Where(finding) +
              finding.message + "\n";
    }
  }
  SetDlgItemTextA(window, IDC_FINDINGS, WindowsLines(text).c_str());
}

// --- The text dialog: previews, questions and results ------------------------------------------

struct TextDialog {
  std::string title;
  std::string intro;
  std::string text;
  const char* ok;      // the label of the button that says yes
  const char* cancel;  // null: the dialog only shows, and has no second button
};

// Places the dialog's controls for its size: the text takes what the intro and buttons leave.
void LayOutTextDialog(HWND dialog) {
  RECT client;
  GetClientRect(dialog, &client);
  RECT units{7, 14, 80, 28};  // margin, button height, button width, top of the text
  MapDialogRect(dialog, &units);
  const int margin = units.left, buttonHeight = units.top, buttonWidth = units.right, top = units.bottom;
  const int width = client.right - 2 * margin;
  const int buttonTop = client.bottom - margin - buttonHeight;
  MoveWindow(GetDlgItem(dialog, IDC_TEXT_INTRO), margin, margin, width, top - 2 * margin + margin / 2, TRUE);
  MoveWindow(GetDlgItem(dialog, IDC_TEXT), margin, top, width, buttonTop - margin - top, TRUE);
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
      const TextDialog& shown = *reinterpret_cast<const TextDialog*>(lParam);
      SetWindowTextA(dialog, shown.title.c_str());
      SetDlgItemTextA(dialog, IDC_TEXT_INTRO, shown.intro.c_str());
      SendDlgItemMessageA(dialog, IDC_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), 0);
      SetDlgItemTextA(dialog, IDC_TEXT, WindowsLines(shown.text).c_str());
      SetDlgItemTextA(dialog, IDOK, shown.ok);
      if (shown.cancel == nullptr) {
        ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_HIDE);
      } else {
        SetDlgItemTextA(dialog, IDCANCEL, shown.cancel);
      }
      LayOutTextDialog(dialog);
      // A question starts on its safe answer, so that Enter alone changes nothing.
      const HWND first = GetDlgItem(dialog, shown.cancel == nullptr ? IDOK : IDCANCEL);
      SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(first)), 0);
      SetFocus(first);
      return FALSE;
    }
    case WM_SIZE:
      LayOutTextDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

// Shows `shown`; true when the user pressed its yes button.
bool ShowText(const TextDialog& shown) {
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_TEXT), window, TextDialogProc,
                         reinterpret_cast<LPARAM>(&shown)) == IDOK;
}

std::string PassText(const PassReport& report) {
  std::ostringstream text;
  PrintPass(report, folder, text, false);
  return text.str();
}

void Preview(const Pass& pass) {
  if (!EnterSimulatorFolder()) return;
  const PassReport plan = PlanPass(pass, PathsRead());
  ShowText({"Preview next " + std::string(WordsOf(pass).word) + " - " + kTitle,
            "What the module does at the next " + std::string(WordsOf(pass).word) + " of the simulator ([" + pass.section +
                "]: " + WordsOf(pass).description + "). Nothing is changed.",
            PassText(plan), "Close", nullptr});
}

// True, having said so, while the simulator runs: it holds its files open, and runs the stop pass
// itself when it closes, so no pass is run beside it.
bool SimulatorRunningSaid() {
  if (!SimulatorRunning()) return false;
  Tell(std::string("The simulator (") + kSimulatorProgram + ") is running, so nothing was renamed. It holds its "
       "scenery files open, which the system then refuses to rename, and it runs the stop pass itself when it "
       "closes. Close the simulator first, then run the pass. Preview works while it runs.",
       MB_ICONWARNING);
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
                     "files again:",
                 PassText(plan), ("&Run " + word + " now").c_str(), "Cancel"})) {
    return;
  }
  std::vector<unsigned> unfinished;  // the positions of the groups still to finish, in order
  for (unsigned only = 0;;) {
    if (!EnterSimulatorFolder() || SimulatorRunningSaid()) return;
    const PassReport result = RunPass(pass, PathsRead(), only);
    Refresh();
    const std::vector<UnfinishedGroup> left = result.Unfinished();
    if (only == 0) {
      for (const UnfinishedGroup& group : left) unfinished.push_back(group.position);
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
                           " Each rename and its result:",
                text.str(), "Close", nullptr});
      return;
    }
    const std::string intro = (only != 0 && left.empty() ? std::string(PositionKey(only)) + " is finished. " : "") +
                              KeysOf(unfinished) + " did not finish: the system refused a rename (below). Once " +
                              "nothing holds the file, press Finish this group to make the renames of " +
                              PositionKey(unfinished.front()) + " alone.";
    if (!ShowText({title, intro, text.str(), "&Finish this group", "Close"})) return;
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

// Hands the request to the editing core: a refusal in a message box, a change in the status line,
// and the lists read again, so that they show what the module will read.
void Edit(const EditRequest& request) {
  if (!EnterSimulatorFolder()) return;
  const EditResult result = EditConfiguration(request);
  Refresh();
  if (result.status == EditResult::Status::kRefused) {
    Tell(result.message, MB_ICONWARNING);
  } else {
    SetDlgItemTextA(window, IDC_STATUS, result.message.c_str());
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
  path = AsStored(ansi);
  return true;
}

int CALLBACK BrowseStart(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data != 0) SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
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
  Edit({listPass, EditAction::kAdd, 0, path});
}

void AddFolder() {
  std::string path;
  if (!EnterSimulatorFolder() || !PickFolder("Add a folder to " + ListName(*listPass), folder, path)) return;
  Edit({listPass, EditAction::kAdd, 0, AsStored(path)});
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

void Change() {
  const unsigned position = PositionToEdit("change");
  std::string path;
  if (position == 0 || !EnterSimulatorFolder() ||
      !PickFile("Change position " + std::to_string(position) + " of " + ListName(*listPass), path)) {
    return;
  }
  Edit({listPass, EditAction::kSet, position, path});
}

void Remove() {
  const unsigned position = PositionToEdit("remove");
  if (position == 0 || !EnterSimulatorFolder()) return;
  const std::string question = "Remove position " + std::to_string(position) + " from \"" + ListName(*listPass) +
                               "\"? modules\\Korvanel.ini is changed at once.";
  if (MessageBoxA(window, question.c_str(), kTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
  Edit({listPass, EditAction::kRemove, position, ""});
}

// --- The simulator's folder ---------------------------------------------------------------------

// Takes `candidate` as the simulator's folder if a modules folder lies in it; else says what was expected.
bool UseFolder(const std::string& candidate) {
  if (!IsFolder(Below(candidate, "modules"))) {
    Tell("\"" + candidate + "\" holds no modules folder, so it is not the simulator's folder. Pick the folder "
         "that holds the simulator's modules folder (the one with FS9.exe).",
         MB_ICONWARNING);
    return false;
  }
  folder = candidate;
  SetWindowTextA(window, (std::string(kTitle) + " - " + folder).c_str());
  SetDlgItemTextA(window, IDC_STATUS,
                  "Every change is written to modules\\Korvanel.ini at once. F5 reads the disk again.");
  Refresh();
  return true;
}

void OpenFolder() {
  std::string picked;
  while (PickFolder("Pick the simulator's folder, the one that holds its modules folder.", folder, picked)) {
    if (UseFolder(picked)) return;
  }
}

// The folder above the one that holds this program, when that one is named Modules; else empty.
std::string FolderAboveModules() {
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
  if (file == std::string::npos) return "";
  const std::string modules = program.substr(0, file);
  const size_t name = modules.find_last_of('\\');
  if (name == std::string::npos || lstrcmpiA(modules.substr(name + 1).c_str(), "modules") != 0) return "";
  const std::string above = modules.substr(0, name);
  return above.size() == 2 ? above + "\\" : above;  // "C:" alone would be the current folder of drive C:
}

// --- The main window ----------------------------------------------------------------------------

struct Anchor {
  int id;
  RECT place;  // as the dialog laid it out
};
std::vector<Anchor> buttons;  // each keeps its distance from the right edge and its height
RECT firstSize;               // the client area as the dialog laid it out

// Places the controls for the window's size: the buttons stay on the right, the two lists and the
// findings share the height that is left, the lists more of it.
void LayOutMain() {
  RECT client;
  GetClientRect(window, &client);
  RECT units{7, 9, 4, 16};  // margin, label height, gap, status height
  MapDialogRect(window, &units);
  const int margin = units.left, label = units.top, gap = units.right, status = units.bottom;
  const int buttonLeft = client.right - (firstSize.right - buttons.front().place.left);
  const int width = buttonLeft - 2 * margin;
  const int rest = client.bottom - margin - 3 * (label + gap) - 2 * gap - status - margin;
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
    SetColumns(GetDlgItem(dialog, controls.list));
  }
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

INT_PTR CALLBACK MainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMain(dialog);
      return TRUE;
    case WM_SIZE:
      if (!buttons.empty()) LayOutMain();
      return TRUE;
    case WM_GETMINMAXINFO: {
      // Below two thirds of its first size the window has no room for its buttons.
      RECT frame = firstSize;
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
      MINMAXINFO& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize.x = (frame.right - frame.left) * 2 / 3;
      limits.ptMinTrackSize.y = (frame.bottom - frame.top) * 9 / 10;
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
        if (header.code == NM_SETFOCUS || header.code == LVN_ITEMCHANGED) listPass = controls.pass;
        if (header.code == NM_DBLCLK) Change();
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
  LayOutMain();
  ShowWindow(window, show);
  const std::string above = FolderAboveModules();
  if (above.empty()) {
    SetDlgItemTextA(window, IDC_STATUS, "KorvanelManager.exe lies outside a Modules folder: pick the simulator's "
                                        "folder.");
    OpenFolder();
  } else if (!UseFolder(above)) {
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
