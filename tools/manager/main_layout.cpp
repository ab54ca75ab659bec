/*
 * AnchorButtons measures the buttons once, as the dialog template placed them, and the later
 * layouts are worked out from those measurements rather than from the buttons' current places, so
 * repeated resizing adds up no drift. LayOutMain turns the client size into places for the
 * controls, and LeastClient turns the same spacings into a lower limit for that size.
 * AnchorButtons has to run first, since both others read the first button's left edge.
 */
#include "tools/manager/main_layout.h"

#include <algorithm>

#include "tools/manager/controls.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/resource.h"

namespace {

// The least room the lists and the findings take, in dialog units: a list shows its header and two
// rows, the findings three lines; the left side is never narrower than kLeastLeft.
constexpr int kLeastList = 40, kLeastFindings = 28, kLeastLeft = 200;

// The status line's height: its lines in its font.
int StatusHeight(HWND window) {
  const HWND status = GetDlgItem(window, IDC_STATUS);
  const HDC dc = GetDC(status);
  // A fresh device context holds the system font, so the control's own font is selected before
  // measuring, and the former one is put back before the release.
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(status, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(status, dc);
  return kStatusLines * metrics.tmHeight + 2;
}

}  // namespace

void AnchorButtons(ManagerState& state) {
  GetClientRect(state.window, &state.firstSize);
  for (int id : {IDC_ADD_FILE, IDC_ADD_FOLDER, IDC_CHANGE, IDC_REMOVE, IDC_LABEL, IDC_CHOOSE, IDC_PREVIEW_START,
                 IDC_PREVIEW_STOP, IDC_RUN_START, IDC_RUN_STOP, IDC_FLY, IDC_REFRESH, IDC_OPEN_FOLDER, IDCANCEL}) {
    Anchor anchor{id, {}};
    GetWindowRect(GetDlgItem(state.window, id), &anchor.place);
    // A RECT is passed as two points, which turns its screen coordinates into client ones in one
    // call.
    MapWindowPoints(nullptr, state.window, reinterpret_cast<POINT*>(&anchor.place), 2);
    state.buttons.push_back(anchor);
  }
}

void LayOutMain(const ManagerState& state) {
  if (state.buttons.empty()) return;
  const HWND window = state.window;
  const RECT& firstSize = state.firstSize;
  RECT client;
  GetClientRect(window, &client);
  RECT units{7, 9, 4, 0};  // margin, label height, gap
  MapDialogRect(window, &units);
  const int margin = units.left, label = units.top, gap = units.right;
  // The strip from the first button's left edge to the right border keeps its width: if it was 100
  // pixels at first, a client width of 700 puts every button at 600.
  const int buttonLeft = client.right - (firstSize.right - state.buttons.front().place.left);
  const int width = buttonLeft - 2 * margin;
  const int status = StatusHeight(window);
  // These terms mirror the loop below: three labels each followed by half a gap, three boxes each
  // followed by a whole one, then the status line, between two margins. The floor of 0 keeps
  // heights from going negative.
  const int rest = std::max(0L, client.bottom - margin - 3 * (label + gap / 2) - 3 * gap - status - margin);
  // The findings take what the rounding leaves: a rest of 301 gives 105 to each list and 91 to the
  // findings.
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
  for (const Anchor& button : state.buttons) {
    // Close keeps its distance from the bottom: 30 pixels above it at first means a top of 370 in
    // a height of 400.
    const int top = button.id == IDCANCEL ? client.bottom - (firstSize.bottom - button.place.top) : button.place.top;
    moves = DeferWindowPos(moves, GetDlgItem(window, button.id), nullptr, buttonLeft, top,
                           button.place.right - button.place.left, button.place.bottom - button.place.top,
                           SWP_NOZORDER);
  }
  EndDeferWindowPos(moves);
  FitStatusScrollBar(window);
  for (int id : {IDC_START_LIST, IDC_STOP_LIST}) FitColumns(GetDlgItem(window, id), kListColumns);
}

SIZE LeastClient(const ManagerState& state) {
  const HWND window = state.window;
  RECT units{7, 9, 4, 0};
  MapDialogRect(window, &units);
  const int margin = units.left, label = units.top, gap = units.right;
  int lowest = 0;
  int closeHeight = 0;
  for (const Anchor& button : state.buttons) {
    if (button.id == IDCANCEL) {
      // Measured from Close's top to the bottom border, so the space below the button is included.
      closeHeight = state.firstSize.bottom - button.place.top;
    } else {
      lowest = std::max<int>(lowest, button.place.bottom);
    }
  }
  const int buttonSide = state.firstSize.right - state.buttons.front().place.left;
  const int left = DialogUnits(window, kLeastLeft);
  const int lists = 2 * DialogLines(window, kLeastList) + DialogLines(window, kLeastFindings);
  // The same sum as in LayOutMain, with the least heights in place of the rest; a row added there
  // has to be added here too.
  const int side = margin + 3 * (label + gap / 2) + 3 * gap + lists + StatusHeight(window) + margin;
  return {left + buttonSide, std::max(lowest + gap + closeHeight, side)};
}
