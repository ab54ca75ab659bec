// The main window's two lists, one for each pass, and its findings: what the lists show, read again
// from the configuration and the disk as `korvanel check` reads them, and which list the edit
// buttons act on.
#pragma once

#include <vector>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>

#include "lib/companion/report/check_report.h"
#include "tools/manager/controls.h"
#include "tools/manager/manager_state.h"
#include "variants/pass_record.h"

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
extern const PassControls kControls[2];  // the start's, then the stop's

// The columns of both lists.
extern const std::vector<Column> kListColumns;

// Each list's label, and its columns, as the window is made.
void InitLists(HWND dialog);

// Reads the configuration and the disk again, as `korvanel check` does, and shows what it found.
void Refresh(ManagerState& state);

// The same for F5 and the window's activation, made off the window's thread so that the window
// answers while it reads the disk: what it found is shown as it ends (kRefreshed tells the window).
// One asked for while another runs is made once that ends; during an action of the user's it is
// made on the window's thread, as the action uses the core.
void RefreshOffTheWindow(ManagerState& state);

// The message that the refresh off the window's thread posts to the window as it ends.
constexpr UINT kRefreshed = WM_APP + 25;

// Waits for the refresh off the window's thread, if one runs, and shows what it found; then makes
// the one asked for meanwhile. Every action that uses the core calls it first.
void FinishRefresh(ManagerState& state);

// The user's own choice of a list: a click in it, or a row selected by mouse or keyboard (Tab alone
// passes through a list on its way to the buttons, and chooses nothing). The other list's row
// is let go, so that one list alone shows a selection and the buttons act on that one.
void ChooseList(ManagerState& state, const Pass& pass);

// The position selected in the list that the edit buttons act on; 0 for none.
unsigned SelectedPosition(const ManagerState& state);

// Gives each list a tooltip that shows the row under the mouse: its whole path, and the labels of
// its files by name. The tooltip asks for its text as it shows (TTN_GETDISPINFO): ShowRowTip.
void AddRowTips(ManagerState& state);

// Fills in the text that the tooltip of a list asks for, for the row under the mouse.
void ShowRowTip(ManagerState& state, NMTTDISPINFOA& tip);

// The position as the list of `pass` shows it.
PositionReport ShownAt(const ManagerState& state, const Pass& pass, unsigned position);
