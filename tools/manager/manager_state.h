// The manager's state, in one place: WinMain owns the one ManagerState of the program's run, hands it
// to the main window as it is made, and every other function is given it (or the part it needs).
// The main window's dialog procedure, which Windows calls, reaches it through the window's data
// (StateOf, main_window.cpp); nothing else keeps it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "lib/companion/passes/next_flight.h"
#include "lib/companion/report/check_report.h"
#include "variants/pass_record.h"

// A button of the main window, where the dialog laid it out.
struct Anchor {
  int id;
  RECT place;  // as the dialog laid it out
};

struct ManagerState {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;  // the main window
  std::string folder;     // the simulator's folder; empty while none is chosen
  std::string lookFrom;   // where the folder dialog starts while none is chosen: a folder the registry names
  // The list that the edit buttons act on: the one whose row the user last clicked or reached by
  // keyboard. Only the user moves it: the lists' own refills leave it where it is.
  const Pass* listPass = &kStartPass;
  bool filling = false;  // while the lists are refilled, their notifications are not the user's
  CheckReport shown;     // what the lists show
  // The status line tells the result of the last edit for as long as it holds, and else its
  // standing words: how the window works, or why no folder is open. A result holds while the lists
  // and the findings say what they said as it was told (the files of the next flight and the
  // labels aside, which an edit's result does not speak of): `shownWords` as the window read the
  // disk last, `resultWords` as it was when the result was told, empty while none is shown.
  std::string standing;
  std::string shownWords;
  std::string resultWords;
  // A refresh made off the window's thread (RefreshOffTheWindow, main_lists.h): its thread while it
  // runs, what it found, and whether another was asked for meanwhile; and whether an action of the
  // user's runs on the window's thread, which every refresh then joins.
  HANDLE refreshing = nullptr;
  CheckReport refreshed;
  std::vector<ActiveFile> refreshedFlights[2];  // each list's next flight, as kControls lists them
  bool refreshAgain = false;
  bool acting = false;
  std::string tip;  // the text of the lists' tooltip while it shows
  std::vector<Anchor> buttons;  // each keeps its distance from the right edge and its height
  RECT firstSize{};             // the client area as the dialog laid it out
};
