/*
 * Lets a test find a window by polling, read its text by message and have a picture of it taken by
 * an outside program. The polling, the text request and the wait for that program each have a time
 * limit.
 */
#include "tests/windows/window_test.h"

#include <chrono>
#include <thread>

HWND WaitFor(const std::function<HWND()>& found, int seconds) {
  // Ten tries a second: the default 30 seconds make 300 tries, plus the time that found itself
  // takes.
  for (int i = 0; i < seconds * 10; ++i) {
    if (HWND window = found()) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  // Starts empty, so a window that does not answer gives "". Text beyond 65535 characters is cut.
  char text[65536] = "";
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      &length);
  std::string lines;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c != '\r') lines += *c;
  }
  return lines;
}

void Screenshot(const std::string& name, HWND window) {
  char folder[1024];
  if (GetEnvironmentVariableA("KORVANEL_SCREENSHOTS", folder, sizeof folder) == 0) return;
  if (window != nullptr) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the windows paint
  std::string crop;
  if (window != nullptr) {
    RECT place;
    GetWindowRect(window, &place);
    // A window from (100, 50) to (500, 350) gives "400x300+100+50".
    crop = " -crop " + std::to_string(place.right - place.left) + "x" + std::to_string(place.bottom - place.top) +
           "+" + std::to_string(place.left) + "+" + std::to_string(place.top);
  }
  // Windows calls need the drive: /tmp/shots becomes Z:/tmp/shots here, while import gets the
  // plain path.
  CreateDirectoryA((std::string("Z:") + folder).c_str(), nullptr);
  std::string command = "/usr/bin/import -window root" + crop + " \"" + folder + "/" + name + ".png\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessA("Z:\\usr\\bin\\import", &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
}
