#include "tools/manager/main_lists.h"

#include <commctrl.h>

#include <string>

#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check.h"
#include "lib/companion/report/check_text.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/pass_words.h"
#include "lib/model/kept_look_ups.h"
#include "tools/manager/resource.h"
#include "tools/manager/status_line.h"
#include "tools/manager/window_words.h"
#include "variants/variant_list.h"

const PassControls kControls[2] = {
    {&kStartPass, IDC_START_LIST, IDC_START_LABEL, "At &each start", IDC_PREVIEW_START, IDC_RUN_START},
    {&kStopPass, IDC_STOP_LIST, IDC_STOP_LABEL, "At each st&op", IDC_PREVIEW_STOP, IDC_RUN_STOP},
};

const std::vector<Column> kListColumns = {
    {"Position", 34}, {"File", 0}, {"Names that exist", 48}, {"Verdict", 42}, {"Next flight", 70}, {"Labels", 70}};

namespace {

const PassControls& ControlsOf(const Pass& pass) {
  for (const PassControls& controls : kControls) {
    if (controls.pass == &pass) return controls;
  }
  return kControls[0];
}

int ListId(const Pass& pass) { return ControlsOf(pass).list; }

// Fills a list with a section's positions, what the next flight uses for each and the labels of
// its files, and selects the row that was selected before; adds to `words` what each row says but
// for the next flight and the labels.
void FillList(ManagerState& state, HWND list, const SectionReport* section, const std::vector<ActiveFile>& nextFlight,
              std::string& words) {
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  state.filling = true;
  ListView_DeleteAllItems(list);
  if (section != nullptr) {
    for (const PositionReport& position : section->positions) {
      const ActiveFile* file = FileOfPosition(nextFlight, position.position);
      std::vector<std::string> row{std::to_string(position.position), ShownPath(position), NamesThatExist(position),
                                   TextOf(position.verdict).words};
      for (const std::string& cell : row) words += cell + '\n';
      // The next flight's file and the labels are not what an edit's result speaks of.
      row.push_back(file == nullptr ? "" : NextFlightWords(*file, state.shown.labels));
      row.push_back(LabelsOf(position));
      AddRow(list, row);
    }
    if (selected >= 0) ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  state.filling = false;
}

}  // namespace

void InitLists(HWND dialog) {
  // Each list's label says when the module reads it and what it does, in the pass records' words.
  for (const PassControls& controls : kControls) {
    const Pass& pass = *controls.pass;
    const std::string label = std::string(controls.labelStart) + " ([" + pass.section + "]): " + WordsOf(pass).description;
    SetDlgItemTextA(dialog, controls.label, label.c_str());
    SetColumns(GetDlgItem(dialog, controls.list), kListColumns);
  }
}

namespace {

// Whether the simulator's folder can be entered; where it cannot, the lists are emptied and say why.
bool EnterShownFolder(ManagerState& state) {
  std::string problem;
  if (!state.folder.empty() && EnterFolder(state.folder, problem)) return true;
  state.shown = CheckReport{};
  std::string words;  // what the lists and the findings say, which a result in the status line is held to
  FillList(state, GetDlgItem(state.window, IDC_START_LIST), nullptr, {}, words);
  FillList(state, GetDlgItem(state.window, IDC_STOP_LIST), nullptr, {}, words);
  words = state.folder.empty() ? "No simulator folder is open: choose \"Open simulator folder...\"."
                               : "Cannot use the simulator's folder \"" + state.folder + "\": " + problem +
                                     ". Choose \"Open simulator folder...\".";
  SetDlgItemTextA(state.window, IDC_FINDINGS, words.c_str());
  HoldStatusTo(state, words);
  return false;
}

// The check, into `report`, and each list's next flight, into `flights`: one look at each name on
// disk for both.
void CheckWithFlights(CheckReport& report, std::vector<ActiveFile> (&flights)[2]) {
  const KeptLookUps kept;
  report = CheckConfiguration();
  for (int list = 0; list < 2; ++list) flights[list] = NextFlight(report, *kControls[list].pass);
}

// Shows the check in state.shown, with each list's next flight, in the lists and the findings.
void Show(ManagerState& state, const std::vector<ActiveFile> (&flights)[2]) {
  std::string words;  // what the lists and the findings say, which a result in the status line is held to
  for (int list = 0; list < 2; ++list) {
    const SectionReport* shown = nullptr;
    for (const SectionReport& section : state.shown.sections) {
      if (section.pass == kControls[list].pass) shown = &section;
    }
    if (shown != nullptr) FillList(state, GetDlgItem(state.window, kControls[list].list), shown, flights[list], words);
  }
  std::string text = CheckSummary(state.shown, false) + "\n";
  for (Level level : {Level::kWarning, Level::kNote}) {
    for (const Finding& finding : state.shown.findings) {
      if (finding.level != level) continue;
      const std::string where = FindingPlace(finding);
      text += std::string(LevelInWords(level)) + ": " + (where.empty() ? "" : where + ": ") + finding.message + "\n";
    }
  }
  SetDlgItemTextA(state.window, IDC_FINDINGS, WindowsLines(text).c_str());
  HoldStatusTo(state, words + text);
}

// The check, made on a thread of its own; the window learns of its end by kRefreshed.
DWORD WINAPI CheckOffTheWindow(LPVOID data) {
  ManagerState& state = *static_cast<ManagerState*>(data);
  CheckWithFlights(state.refreshed, state.refreshedFlights);
  PostMessageA(state.window, kRefreshed, 0, 0);
  return 0;
}

}  // namespace

void Refresh(ManagerState& state) {
  FinishRefresh(state);
  if (!EnterShownFolder(state)) return;
  std::vector<ActiveFile> flights[2];
  CheckWithFlights(state.shown, flights);
  Show(state, flights);
}

void RefreshOffTheWindow(ManagerState& state) {
  if (state.acting) return Refresh(state);
  if (state.refreshing != nullptr) {
    state.refreshAgain = true;
    return;
  }
  if (!EnterShownFolder(state)) return;
  state.refreshing = CreateThread(nullptr, 0, CheckOffTheWindow, &state, 0, nullptr);
  if (state.refreshing == nullptr) Refresh(state);
}

void FinishRefresh(ManagerState& state) {
  if (state.refreshing == nullptr) return;
  WaitForSingleObject(state.refreshing, INFINITE);
  CloseHandle(state.refreshing);
  state.refreshing = nullptr;
  state.shown = std::move(state.refreshed);
  state.refreshed = CheckReport{};
  Show(state, state.refreshedFlights);
  if (state.refreshAgain) {
    state.refreshAgain = false;
    RefreshOffTheWindow(state);
  }
}

void ChooseList(ManagerState& state, const Pass& pass) {
  if (state.filling) return;
  state.listPass = &pass;
  state.filling = true;
  for (const PassControls& controls : kControls) {
    if (controls.pass != &pass) ListView_SetItemState(GetDlgItem(state.window, controls.list), -1, 0, LVIS_SELECTED);
  }
  state.filling = false;
}

unsigned SelectedPosition(const ManagerState& state) {
  const HWND list = GetDlgItem(state.window, ListId(*state.listPass));
  const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  return row < 0 ? 0 : static_cast<unsigned>(row) + 1;
}

void AddRowTips(ManagerState& state) {
  for (const PassControls& controls : kControls) {
    const HWND list = GetDlgItem(state.window, controls.list);
    const HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, state.window, nullptr,
                                     state.instance, nullptr);
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = state.window;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, DialogUnits(state.window, 400));  // its lines as given
  }
}

void ShowRowTip(ManagerState& state, NMTTDISPINFOA& tip) {
  const HWND list = reinterpret_cast<HWND>(tip.hdr.idFrom);
  LVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(list, &hit.pt);
  const int row = ListView_HitTest(list, &hit);
  state.tip.clear();
  for (const PassControls& controls : kControls) {
    if (GetDlgItem(state.window, controls.list) != list || row < 0) continue;
    const PositionReport shown = ShownAt(state, *controls.pass, static_cast<unsigned>(row) + 1);
    state.tip = shown.keyState == KeyState::kSet ? shown.path : ShownPath(shown);
    for (const NameReport& name : shown.names) {
      if (name.label.has_value()) state.tip += "\n" + FileNameOf(name.name) + ": " + *name.label;
    }
  }
  tip.lpszText = state.tip.data();
}

PositionReport ShownAt(const ManagerState& state, const Pass& pass, unsigned position) {
  for (const SectionReport& section : state.shown.sections) {
    if (section.pass != &pass) continue;
    for (const PositionReport& read : section.positions) {
      if (read.position == position) return read;
    }
  }
  return {position, KeyState::kMissing, kDefaultPath, 1, true, {}, Verdict::kNotSet, false};
}
