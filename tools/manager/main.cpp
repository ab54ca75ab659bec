// KorvanelManager.exe: what `korvanel check`, `plan`, `run` and the edits of the configuration do, in
// one small window that a user opens from the simulator's Modules folder. Every verdict, finding,
// plan and change comes from the companion's core; the window only shows them and asks for them.
// Text is in the ANSI code page, the one the module reads its configuration in.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/face_words.h"
#include "tools/manager/controls.h"
#include "tools/manager/folder_actions.h"
#include "tools/manager/main_layout.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/main_window.h"
#include "tools/manager/manager_state.h"
#include "tools/manager/resource.h"
#include "tools/manager/status_line.h"
#include "tools/manager/window_words.h"

int WINAPI WinMain(HINSTANCE thisInstance, HINSTANCE, LPSTR, int show) {
  ManagerState state;
  state.instance = thisInstance;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (!MakeMainWindow(state)) {
    MessageBoxA(nullptr, "The manager's window could not be made. Reinstall KorvanelManager.exe from the release "
                "archive.", kTitle, MB_OK | MB_ICONERROR);
    return 1;
  }
  SpeakAs(kWindowWords);
  FitOnScreen(state.window, nullptr);
  UseScreenWidth(state.window);
  LayOutMain(state);
  ShowWindow(state.window, show);
  // The simulator's folder as korvanel finds it; where none is found, the user picks it.
  const SimulatorFolder found = FindSimulatorFolder("KorvanelManager.exe", ManagersFolder(state));
  if (found.origin == FolderOrigin::kNone) {
    state.lookFrom = found.lookFrom;
    SetStanding(state, "Found no simulator's folder: " + found.whyNone + " Pick the simulator's folder.");
    OpenFolder(state);
  } else if (!UseFolder(state, found.origin == FolderOrigin::kCurrentFolder ? CurrentFolder() : found.folder)) {
    OpenFolder(state);
  }
  if (state.folder.empty()) Refresh(state);
  HACCEL keys = LoadAcceleratorsA(state.instance, MAKEINTRESOURCEA(IDR_KEYS));
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorA(state.window, keys, &message) || IsDialogMessageA(state.window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
