/*
 * Shows a modal list to pick from and returns the button that closed it, the row then selected and
 * the text then in the line. ShowPick keeps the request and its answer in one Asked on its own
 * stack and passes the address to PickProc, which stores it in the dialog. InitPick fills the
 * controls, a newly selected row brings its text into the line, and a button fills in the answer
 * before the dialog ends.
 */
#include "tools/manager/pick_dialog.h"

#include <commctrl.h>

#include "tools/manager/resource.h"

namespace {

// The dialog's question and its answer, while it shows.
struct Asked {
  const PickDialog* pick;
  Picked answer;
};

int SelectedRow(HWND dialog) {
  return ListView_GetNextItem(GetDlgItem(dialog, IDC_PICK_LIST), -1, LVNI_SELECTED);
}

void InitPick(HWND dialog, const PickDialog& pick) {
  SetWindowTextA(dialog, pick.title.c_str());
  SetDlgItemTextA(dialog, IDC_PICK_INTRO, pick.intro.c_str());
  const HWND list = GetDlgItem(dialog, IDC_PICK_LIST);
  SetColumns(list, pick.columns);
  for (const std::vector<std::string>& row : pick.rows) AddRow(list, row);
  FitColumns(list, pick.columns);
  if (pick.textLabel == nullptr) {
    ShowWindow(GetDlgItem(dialog, IDC_PICK_TEXT_LABEL), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_PICK_TEXT), SW_HIDE);
  } else {
    SetDlgItemTextA(dialog, IDC_PICK_TEXT_LABEL, pick.textLabel);
  }
  SetDlgItemTextA(dialog, IDOK, pick.ok);
  if (pick.other == nullptr) {
    ShowWindow(GetDlgItem(dialog, IDC_PICK_OTHER), SW_HIDE);
  } else {
    SetDlgItemTextA(dialog, IDC_PICK_OTHER, pick.other);
  }
  // Selecting the row sends LVN_ITEMCHANGED to PickProc, which fills the line of text, so nothing
  // here sets it.
  if (!pick.rows.empty()) {
    ListView_SetItemState(list, pick.selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  FitOnScreen(dialog, GetParent(dialog));
}

INT_PTR CALLBACK PickProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Asked* asked = reinterpret_cast<Asked*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // Stored before InitPick, whose selection of a row comes back as a notice that needs it;
      // until then `asked` is null.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      InitPick(dialog, *reinterpret_cast<Asked*>(lParam)->pick);
      return TRUE;  // the focus on the list, its first control
    case WM_NOTIFY: {
      // The line of text shows what the row selected holds.
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (asked == nullptr || header.idFrom != IDC_PICK_LIST || header.code != LVN_ITEMCHANGED) return FALSE;
      const NMLISTVIEW& change = reinterpret_cast<const NMLISTVIEW&>(header);
      const std::vector<std::string>& texts = asked->pick->texts;
      // The notice also comes for the row that loses the selection, where uNewState lacks
      // LVIS_SELECTED. A row past the end of `texts` leaves the line as it was.
      if ((change.uNewState & LVIS_SELECTED) != 0 && change.iItem >= 0 &&
          static_cast<size_t>(change.iItem) < texts.size()) {
        SetDlgItemTextA(dialog, IDC_PICK_TEXT, texts[static_cast<size_t>(change.iItem)].c_str());
      }
      return FALSE;
    }
    case WM_COMMAND:
      if (asked != nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDC_PICK_OTHER || LOWORD(wParam) == IDCANCEL)) {
        asked->answer.button = LOWORD(wParam);
        asked->answer.row = SelectedRow(dialog);
        // Room for 1023 characters and the terminator; a longer text is cut.
        char text[1024] = "";
        GetDlgItemTextA(dialog, IDC_PICK_TEXT, text, sizeof text);
        asked->answer.text = text;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

Picked ShowPick(const ManagerState& state, const PickDialog& pick) {
  Asked asked{&pick, {}};
  // 0 or -1 means that the dialog could not be shown; the default Picked then reads as Cancel with
  // no row.
  if (DialogBoxParamA(state.instance, MAKEINTRESOURCEA(IDD_PICK), state.window, PickProc,
                      reinterpret_cast<LPARAM>(&asked)) <= 0) {
    return {};
  }
  return asked.answer;
}
