/*
 * A folder is taken on by passing through UseFolder, which enters it, looks for a modules folder
 * inside, and only then stores its path in state.folder and asks for a refresh. OpenFolder feeds
 * it the user's picks until one passes or the picker is cancelled. The current folder belongs to
 * the whole process, so EnterSimulatorFolder enters the stored path again instead of relying on
 * where an earlier call left it.
 */
#include "tools/manager/folder_actions.h"

#include "lib/companion/simulator/simulator_facts.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/system/system_windows.h"
#include "tools/manager/controls.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/pickers.h"
#include "tools/manager/status_line.h"
#include "tools/manager/window_words.h"

bool EnterSimulatorFolder(const ManagerState& state) {
  if (state.folder.empty()) {
    Tell(state.window,
         "No simulator folder is open. Choose \"Open simulator folder...\" and pick the folder that holds "
         "the simulator's modules folder.",
         MB_ICONINFORMATION);
    return false;
  }
  std::string problem;
  if (EnterFolder(state.folder, problem)) return true;
  Tell(state.window,
       "Cannot use the simulator's folder \"" + state.folder + "\": " + problem +
           ". Check that it is still there, or choose \"Open simulator folder...\".",
       MB_ICONWARNING);
  return false;
}

bool UseFolder(ManagerState& state, const std::string& candidate) {
  std::string problem;
  if (!EnterFolder(candidate, problem)) {
    Tell(state.window,
         "Cannot use \"" + candidate + "\": " + problem + ". Pick the folder that holds the simulator's modules "
         "folder (the one with " + kSimulatorProgram + ").",
         MB_ICONWARNING);
    return false;
  }
  // The call takes no path: it looks in the folder that EnterFolder has just made current, so it
  // must come second. A refusal leaves state.folder as it was.
  if (!HoldsModulesFolder()) {
    Tell(state.window,
         "\"" + candidate + "\" holds no modules folder, so it is not the simulator's folder. Pick the folder "
         "that holds the simulator's modules folder (the one with " + kSimulatorProgram + ").",
         MB_ICONWARNING);
    return false;
  }
  // Stored before the refresh is asked for, because the refresh enters state.folder itself and
  // would otherwise read the former folder.
  state.folder = candidate;
  SetWindowTextA(state.window, (std::string(kTitle) + " - " + state.folder).c_str());
  SetStanding(state, "Every change is written to modules\\Korvanel.ini at once. F5 reads the disk again.");
  // Off the window's thread, so that the window answers at once at the start (during an action of
  // the user's, such as Open simulator folder..., the refresh is made on it).
  RefreshOffTheWindow(state);
  return true;
}

void OpenFolder(ManagerState& state) {
  std::string picked;
  while (PickFolder(state, "Pick the simulator's folder, the one that holds its modules folder.",
                    state.folder.empty() ? state.lookFrom : state.folder, picked)) {
    if (UseFolder(state, picked)) return;
  }
}

std::string ManagersFolder(const ManagerState& state) {
  wchar_t wide[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  std::string program;
  // GetModuleFileNameW returns 0 on failure and the buffer's size when it had to cut the path.
  // With room for 1040 characters, a result of 1040 is therefore refused, without a message.
  if (length == 0 || length >= sizeof wide / sizeof wide[0]) return "";
  if (!StrictlyInCodePage(wide, program)) {
    Tell(state.window,
         "The name of the manager's folder holds a character that this system's code page cannot hold, and the "
         "module reads its configuration in that code page. Pick the simulator's folder; if it has such a name "
         "too, rename it with plain letters.",
         MB_ICONWARNING);
    return "";
  }
  const size_t file = program.find_last_of('\\');
  return file == std::string::npos ? "" : program.substr(0, file);
}
