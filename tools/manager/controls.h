// What the manager's windows share: a message box of the manager's, a window placed on the screen,
// dialog units in pixels, text as an edit control shows it, and the columns and rows of a list.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

// Says `text` in a message box over `owner`, with `icon` (MB_ICONWARNING, say).
void Tell(HWND owner, const std::string& text, UINT icon);

// Places `placed` wholly on the screen's work area (the screen less the taskbar), no larger than it
// and, for a dialog, centred on its owner where that fits: the smallest screens the window runs on
// (800 x 600, or larger fonts) then show all of it, its buttons too.
void FitOnScreen(HWND placed, HWND owner);

// Widens `window` to nine tenths of the screen's work area where that is wider than the window, and
// centres it across: on a wide screen the lists then show whole paths, and on the smallest one the
// window keeps the size that fits it.
void UseScreenWidth(HWND window);

// Dialog units across, and down, in pixels of the dialog's font.
int DialogUnits(HWND dialog, int units);
int DialogLines(HWND dialog, int units);

// Text with line ends as an edit control shows them.
std::string WindowsLines(const std::string& text);

// A column of a list: its title and its width in dialog units; 0 for the one that takes the width
// the others leave.
struct Column {
  const char* title;
  int width;
};

void SetColumns(HWND list, const std::vector<Column>& columns);

// Gives the column of width 0 what the list's width leaves it, so that every column shows.
void FitColumns(HWND list, const std::vector<Column>& columns);

void AddRow(HWND list, const std::vector<std::string>& cells);
