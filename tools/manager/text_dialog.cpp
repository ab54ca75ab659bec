#include "tools/manager/text_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "lib/companion/passes/pass_text.h"
#include "lib/companion/words/companion_words.h"
#include "tools/manager/controls.h"
#include "tools/manager/resource.h"
#include "tools/manager/window_words.h"

namespace {

// A text dialog as it is shown: its text, and the labels that its lead list names files by.
struct Shown {
  const TextDialog* text;
  const Labels* labels;
};

const std::vector<Column> kLeadColumns = {{"Key", 84}, {"Active name", 0}, {"Holds", 120}};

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
      const Shown& shown = *reinterpret_cast<const Shown*>(lParam);
      const TextDialog& dialogText = *shown.text;
      SetWindowTextA(dialog, dialogText.title.c_str());
      SetDlgItemTextA(dialog, IDC_TEXT_INTRO, dialogText.intro.c_str());
      SetDlgItemTextA(dialog, IDC_LEAD_LABEL, dialogText.leadLabel.c_str());
      const HWND lead = GetDlgItem(dialog, IDC_LEAD);
      SetColumns(lead, kLeadColumns);
      // The file each active name holds, by its label first where it carries one.
      for (const ActiveFile& file : dialogText.lead) {
        const std::string* label = file.exists ? shown.labels->LabelOf(file.facts) : nullptr;
        AddRow(lead, {GroupKeys(file.group.positions), FileFirst(file.group.path),
                      (label != nullptr ? *label + " - " : "") + ShownActiveFile(file)});
      }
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

}  // namespace

bool ShowText(const ManagerState& state, const TextDialog& text) {
  const Shown shown{&text, &state.shown.labels};
  return DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_TEXT), state.window, TextDialogProc,
                         reinterpret_cast<LPARAM>(&shown)) == IDOK;
}
