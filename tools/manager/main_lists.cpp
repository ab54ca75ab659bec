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

void Refresh(ManagerState& state) {
  const HWND start = GetDlgItem(state.window, IDC_START_LIST);
  const HWND stop = GetDlgItem(state.window, IDC_STOP_LIST);
  std::string words;  // what the lists and the findings say, which a result in the status line is held to
  std::string problem;
  if (state.folder.empty() || !EnterFolder(state.folder, problem)) {
    state.shown = CheckReport{};
    FillList(state, start, nullptr, {}, words);
    FillList(state, stop, nullptr, {}, words);
    words = state.folder.empty() ? "No simulator folder is open: choose \"Open simulator folder...\"."
                                 : "Cannot use the simulator's folder \"" + state.folder + "\": " + problem +
                                       ". Choose \"Open simulator folder...\".";
    SetDlgItemTextA(state.window, IDC_FINDINGS, words.c_str());
    HoldStatusTo(state, words);
    return;
  }
  state.shown = CheckConfiguration();
  for (const SectionReport& section : state.shown.sections) {
    FillList(state, GetDlgItem(state.window, ListId(*section.pass)), &section, NextFlight(state.shown, *section.pass),
             words);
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
