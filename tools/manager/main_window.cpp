#include "tools/manager/main_window.h"

#include <commctrl.h>

#include <optional>

#include "tools/manager/edit_actions.h"
#include "tools/manager/folder_actions.h"
#include "tools/manager/main_layout.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/name_actions.h"
#include "tools/manager/pass_actions.h"
#include "tools/manager/resource.h"

namespace {

// The state that `dialog`, the main window, keeps in its window data from WM_INITDIALOG on; null
// before it.
ManagerState* StateOf(HWND dialog) { return reinterpret_cast<ManagerState*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void InitMain(ManagerState& state, HWND dialog) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
  state.window = dialog;
  AnchorButtons(state);
  InitLists(dialog);
  AddRowTips(state);
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

// An action of the user's, which uses the core on the window's thread: a refresh still running off
// it is finished first, and one asked for during it (as a dialog of the action closes and the
// window is activated again) is made on the window's thread.
class Acting {
 public:
  explicit Acting(ManagerState& state) : state_(state) {
    FinishRefresh(state);
    state.acting = true;
  }
  ~Acting() { state_.acting = false; }
  Acting(const Acting&) = delete;
  Acting& operator=(const Acting&) = delete;

 private:
  ManagerState& state_;
};

INT_PTR CALLBACK MainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitMain(*reinterpret_cast<ManagerState*>(lParam), dialog);
    return TRUE;
  }
  ManagerState* const kept = StateOf(dialog);
  if (kept == nullptr) return FALSE;
  ManagerState& state = *kept;
  switch (message) {
    case WM_SIZE:
      LayOutMain(state);
      return TRUE;
    case WM_GETMINMAXINFO: {
      if (state.buttons.empty()) return FALSE;
      const SIZE least = LeastClient(state);
      RECT frame{0, 0, least.cx, least.cy};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
      MINMAXINFO& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize.x = frame.right - frame.left;
      limits.ptMinTrackSize.y = frame.bottom - frame.top;
      return TRUE;
    }
    case WM_ACTIVATE:
      // Back from another window (an editor, the simulator), the disk may have changed. With no
      // folder open yet (the window shown at the start, before its folder is found) there is no disk
      // to read, and the start says why where it finds none.
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && !state.folder.empty()) RefreshOffTheWindow(state);
      return FALSE;
    case kRefreshed:
      FinishRefresh(state);
      return TRUE;
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.code == TTN_GETDISPINFOA) {
        ShowRowTip(state, *reinterpret_cast<NMTTDISPINFOA*>(lParam));
        return TRUE;
      }
      for (const PassControls& controls : kControls) {
        if (header.idFrom != static_cast<UINT_PTR>(controls.list)) continue;
        const bool selected = header.code == LVN_ITEMCHANGED &&
                              (reinterpret_cast<const NMLISTVIEW&>(header).uNewState & LVIS_SELECTED) != 0;
        if (header.code == NM_CLICK || selected) ChooseList(state, *controls.pass);
        if (header.code == NM_DBLCLK) {
          const Acting acting(state);
          ChooseList(state, *controls.pass);
          Change(state);
        }
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (LOWORD(wParam) == IDC_REFRESH) {
        RefreshOffTheWindow(state);
        return TRUE;
      }
      // A control's own notice (the findings' box taking the focus) is no action, and waits for nothing.
      std::optional<Acting> acting;
      if (HIWORD(wParam) <= 1) acting.emplace(state);
      for (const PassControls& controls : kControls) {
        if (LOWORD(wParam) == controls.preview) Preview(state, *controls.pass);
        if (LOWORD(wParam) == controls.run) RunNow(state, *controls.pass);
        if (LOWORD(wParam) == controls.preview || LOWORD(wParam) == controls.run) return TRUE;
      }
      switch (LOWORD(wParam)) {
        case IDC_ADD_FILE: AddFile(state); return TRUE;
        case IDC_ADD_FOLDER: AddFolder(state); return TRUE;
        case IDC_CHANGE: Change(state); return TRUE;
        case IDC_REMOVE: Remove(state); return TRUE;
        case IDC_LABEL: GiveLabel(state); return TRUE;
        case IDC_CHOOSE: ChooseNextFlight(state); return TRUE;
        case IDC_FLY: Fly(state); return TRUE;
        case IDC_OPEN_FOLDER: OpenFolder(state); return TRUE;
        case IDCANCEL: DestroyWindow(dialog); return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      // The check off the window's thread uses the state, which ends with the window's program.
      FinishRefresh(state);
      PostQuitMessage(0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

bool MakeMainWindow(ManagerState& state) {
  return CreateDialogParamA(state.instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr, MainProc,
                            reinterpret_cast<LPARAM>(&state)) != nullptr;
}
