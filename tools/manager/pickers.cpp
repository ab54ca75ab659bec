#include "tools/manager/pickers.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include "lib/companion/edit/stored_path.h"
#include "lib/companion/system/system.h"
#include "lib/companion/system/system_windows.h"
#include "tools/manager/controls.h"

namespace {

// A function of a system DLL that only a dialog needs, loaded at the dialog's first use: each of
// COMDLG32, SHELL32 and ole32, with what it loads in turn, costs tens of milliseconds of the window's
// start under Wine. The DLL stays loaded once loaded. It is loaded from the system's folder by its
// whole name, so that no file of that name beside the manager or in the current folder (the
// simulator's, which add-ons write to) is loaded in its place. Null, and said over the window, where
// it cannot be loaded.
template <typename Function>
Function* DialogCall(const ManagerState& state, const char* dll, const char* name) {
  char system[MAX_PATH];
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  HMODULE module = length == 0 || length >= MAX_PATH ? nullptr
                                                     : LoadLibraryA((std::string(system) + "\\" + dll).c_str());
  FARPROC found = module == nullptr ? nullptr : GetProcAddress(module, name);
  if (found == nullptr) {
    const DWORD error = GetLastError();
    Tell(state.window,
         std::string("Cannot load ") + name + " from " + dll + " (error " + std::to_string(error) +
             "), which this dialog needs. Repair Windows' system files, then try again.",
         MB_ICONWARNING);
    return nullptr;
  }
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

// COM, which the file and folder dialogs use, for as long as the dialog is open.
class ComForTheDialog {
 public:
  explicit ComForTheDialog(const ManagerState& state)
      : initialize_(DialogCall<decltype(CoInitialize)>(state, "ole32.dll", "CoInitialize")),
        uninitialize_(initialize_ == nullptr ? nullptr
                                             : DialogCall<decltype(CoUninitialize)>(state, "ole32.dll", "CoUninitialize")),
        free_(uninitialize_ == nullptr ? nullptr : DialogCall<decltype(CoTaskMemFree)>(state, "ole32.dll", "CoTaskMemFree")),
        entered_(free_ != nullptr && SUCCEEDED(initialize_(nullptr))) {}
  ~ComForTheDialog() {
    if (entered_) uninitialize_();
  }
  ComForTheDialog(const ComForTheDialog&) = delete;
  ComForTheDialog& operator=(const ComForTheDialog&) = delete;

  bool Ready() const { return free_ != nullptr; }
  void Free(void* memory) const { free_(memory); }

 private:
  decltype(CoInitialize)* initialize_;
  decltype(CoUninitialize)* uninitialize_;
  decltype(CoTaskMemFree)* free_;
  bool entered_;
};

std::wstring ToWide(const std::string& ansi) {
  const std::u16string units = SystemTextToUtf16(ansi);
  return std::wstring(units.begin(), units.end());
}

// Opens the folder dialog on its start folder, and selects it once more a moment later: Wine's
// dialog fills its tree again once the notices of changes on disk that came before it arrive, and so
// drops a selection made while it starts. The start folder's text lives until the dialog has closed,
// and the timer, the dialog's own, goes with it; so the timer's id is that text, and nothing else
// needs to keep it.
void CALLBACK SelectBrowseStartAgain(HWND dialog, UINT, UINT_PTR start, DWORD) {
  KillTimer(dialog, start);
  SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, static_cast<LPARAM>(start));
}

int CALLBACK BrowseStart(HWND dialog, UINT message, LPARAM, LPARAM data) {
  if (message != BFFM_INITIALIZED || data == 0) return 0;
  SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
  SetTimer(dialog, static_cast<UINT_PTR>(data), 500, SelectBrowseStartAgain);
  return 0;
}

}  // namespace

bool PickFile(const ManagerState& state, const std::string& title, std::string& path) {
  const std::wstring start = ToWide(state.folder);
  const std::wstring caption = ToWide(title);
  wchar_t name[MAX_PATH * 4] = L"";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;  // the size that every Windows since 98 takes
  dialog.hwndOwner = state.window;
  dialog.lpstrFilter = L"All files (*.*)\0*.*\0Scenery (*.bgl)\0*.bgl\0";
  dialog.lpstrFile = name;
  dialog.nMaxFile = sizeof name / sizeof name[0];
  dialog.lpstrInitialDir = start.c_str();
  dialog.lpstrTitle = caption.c_str();
  // The current folder stays the simulator's: the core reads the configuration through it.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
  const ComForTheDialog com(state);
  auto* const open =
      com.Ready() ? DialogCall<decltype(GetOpenFileNameW)>(state, "comdlg32.dll", "GetOpenFileNameW") : nullptr;
  auto* const why = open == nullptr ? nullptr
                                    : DialogCall<decltype(CommDlgExtendedError)>(state, "comdlg32.dll", "CommDlgExtendedError");
  if (why == nullptr) return false;
  if (!open(&dialog)) {
    const DWORD error = why();
    if (error != 0) {
      Tell(state.window, "The file dialog failed (error " + std::to_string(error) + "). Try again.", MB_ICONWARNING);
    }
    return false;
  }
  std::string ansi;
  if (!StrictlyInCodePage(name, ansi)) {
    Tell(state.window,
         "The file's name holds a character that this system's code page cannot hold, and the module reads its "
         "configuration in that code page, so it could never find the file. Rename the file or its folders "
         "with plain letters, then add it again.",
         MB_ICONWARNING);
    return false;
  }
  path = PathToStore(ansi);
  return true;
}

bool PickFolder(const ManagerState& state, const std::string& title, const std::string& start, std::string& picked) {
  const std::wstring caption = ToWide(title);
  BROWSEINFOW browse{};
  browse.hwndOwner = state.window;
  browse.lpszTitle = caption.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX;
  browse.lpfn = BrowseStart;
  browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  const ComForTheDialog com(state);
  auto* const browseFor = com.Ready() ? DialogCall<decltype(SHBrowseForFolderW)>(state, "shell32.dll", "SHBrowseForFolderW")
                                      : nullptr;
  auto* const pathOf = browseFor == nullptr
                           ? nullptr
                           : DialogCall<decltype(SHGetPathFromIDListW)>(state, "shell32.dll", "SHGetPathFromIDListW");
  if (pathOf == nullptr) return false;
  LPITEMIDLIST item = browseFor(&browse);
  if (item == nullptr) return false;
  wchar_t name[MAX_PATH] = L"";
  const BOOL named = pathOf(item, name);
  com.Free(item);
  if (!named) {
    Tell(state.window, "That is no folder on disk. Pick a folder of the file system.", MB_ICONWARNING);
    return false;
  }
  if (!StrictlyInCodePage(name, picked)) {
    Tell(state.window,
         "The folder's name holds a character that this system's code page cannot hold, and the module reads its "
         "configuration in that code page. Rename the folder with plain letters, then pick it again.",
         MB_ICONWARNING);
    return false;
  }
  return true;
}
