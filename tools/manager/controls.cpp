/*
 * Places windows within the screen's work area, converts dialog units to pixels and fills list
 * views. A list gets its columns from SetColumns first, then its rows from AddRow, while
 * FitColumns shares out the width. SetColumns and FitColumns need the same columns in the same
 * order, as the index in the vector is the column's number in the list. The list's parent must be
 * a dialog, since column widths are measured in its units.
 */
#include "tools/manager/controls.h"

#include <commctrl.h>

#include <algorithm>

#include "tools/manager/window_words.h"

void Tell(HWND owner, const std::string& text, UINT icon) { MessageBoxA(owner, text.c_str(), kTitle, MB_OK | icon); }

void FitOnScreen(HWND placed, HWND owner) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT place;
  GetWindowRect(placed, &place);
  // The size is cut to the work area first, so that the limits on the position below can always be
  // met.
  const int width = std::min<int>(place.right - place.left, area.right - area.left);
  const int height = std::min<int>(place.bottom - place.top, area.bottom - area.top);
  int left = place.left, top = place.top;
  if (owner != nullptr) {
    RECT over;
    GetWindowRect(owner, &over);
    // An owner from 100 to 700 and a width of 400 give (800 - 400) / 2 = 200, which leaves 100 on
    // either side.
    left = (over.left + over.right - width) / 2;
    top = (over.top + over.bottom - height) / 2;
  }
  // In an area from 0 to 800 a window 600 wide wanted at 300 is moved to 200; the outer max then
  // keeps the left edge on the screen.
  left = std::max<int>(area.left, std::min<int>(left, area.right - width));
  top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
  SetWindowPos(placed, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void UseScreenWidth(HWND window) {
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT place;
  GetWindowRect(window, &place);
  // An area 1920 wide gives 1728. One 800 wide gives 720, so a window of 780 keeps its width.
  const int width = std::max<int>(place.right - place.left, (area.right - area.left) * 9 / 10);
  const int left = area.left + (area.right - area.left - width) / 2;
  SetWindowPos(window, nullptr, std::max<int>(area.left, left), place.top, std::min<int>(width, area.right - area.left),
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// MapDialogRect converts a whole rectangle; with the other sides 0, the one set comes back as the
// length. It works only on a dialog box.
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

// Expects bare "\n" line ends: a "\r\n" would come out as "\r\r\n".
std::string WindowsLines(const std::string& text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

void SetColumns(HWND list, const std::vector<Column>& columns) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP);
  for (size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(columns[i].title);
    // The column of width 0 starts at 100 units until FitColumns sizes it.
    column.cx = DialogUnits(GetParent(list), columns[i].width == 0 ? 100 : columns[i].width);
    column.iSubItem = static_cast<int>(i);
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

void FitColumns(HWND list, const std::vector<Column>& columns) {
  RECT client;
  GetClientRect(list, &client);
  int rest = client.right;
  for (const Column& column : columns) rest -= DialogUnits(GetParent(list), column.width);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].width == 0) {
      // Never under 60 units, even where the other columns leave less; the list then scrolls
      // sideways.
      ListView_SetColumnWidth(list, static_cast<int>(i), std::max(rest, DialogUnits(GetParent(list), 60)));
    }
  }
}

// `cells` must hold at least one text, as the first makes the row and the others are set into it.
void AddRow(HWND list, const std::vector<std::string>& cells) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = ListView_GetItemCount(list);
  item.pszText = const_cast<char*>(cells[0].c_str());
  // The list says where the row went, which in a sorted list need not be the end.
  const int row = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  for (size_t column = 1; column < cells.size(); ++column) {
    LVITEMA cell{};
    cell.iSubItem = static_cast<int>(column);
    cell.pszText = const_cast<char*>(cells[column].c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  }
}
