/*
 * Ties an edit's result to what the lists said as it was told: SetStatus copies shownWords to
 * resultWords, and HoldStatusTo brings back the standing words once the two differ.
 */
#include "tools/manager/status_line.h"

#include "tools/manager/resource.h"

void FitStatusScrollBar(HWND window) {
  const HWND status = GetDlgItem(window, IDC_STATUS);
  // Hidden before counting, since the bar narrows the text and can wrap it into more lines.
  ShowScrollBar(status, SB_VERT, FALSE);
  if (SendMessageA(status, EM_GETLINECOUNT, 0, 0) > kStatusLines) ShowScrollBar(status, SB_VERT, TRUE);
}

void SetStatus(ManagerState& state, const std::string& text) {
  SetDlgItemTextA(state.window, IDC_STATUS, text.c_str());
  FitStatusScrollBar(state.window);
  state.resultWords = state.shownWords;
}

void SetStanding(ManagerState& state, const std::string& text) {
  state.standing = text;
  state.resultWords.clear();
  SetDlgItemTextA(state.window, IDC_STATUS, text.c_str());
  FitStatusScrollBar(state.window);
}

void HoldStatusTo(ManagerState& state, const std::string& shownWords) {
  state.shownWords = shownWords;
  // An empty resultWords means that no result is there to withdraw.
  if (!state.resultWords.empty() && state.resultWords != shownWords) SetStanding(state, state.standing);
}
