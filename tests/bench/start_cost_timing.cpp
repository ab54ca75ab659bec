// What the shipped tools' start costs under Wine, against the least that a program of their kind
// takes: `korvanel.exe check` from its start until it ends, its output into NUL, against a console
// program that prints one line (one_line.cpp); and KorvanelManager.exe from its start until its
// window shows, and until the window answers a message, against a program that shows a MessageBox
// (message_box.cpp). Both run in the simulator's folder FOLDER, where each finds it. Each round
// runs each pair once, one after the other and changing which goes first, so that both meet the
// same state of the machine; it prints the medians and the median of the rounds' ratios.
//
// start_cost_timing KORVANEL MANAGER ONE_LINE MESSAGE_BOX FOLDER [ROUNDS]
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bench/timing.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}


// What one start took, in milliseconds: until the program ended, or until its window showed
// (`shown`) and answered (`answered`).
struct Start {
  double ended = 0;
  double shown = 0;
  double answered = 0;
};

PROCESS_INFORMATION Launch(const std::string& program, const std::string& arguments, const std::string& folder,
                           HANDLE output) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = output;
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::string line = "\"" + program + "\" " + arguments;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    std::fprintf(stderr, "Could not start %s (error %lu).\n", program.c_str(), GetLastError());
    std::exit(1);
  }
  return process;
}

struct Search {
  DWORD process;
  HWND window;
};

BOOL CALLBACK FindShown(HWND window, LPARAM found) {
  Search& search = *reinterpret_cast<Search*>(found);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search.process || !IsWindowVisible(window)) return TRUE;
  search.window = window;
  return FALSE;
}

// A console program run until it ends, its standard streams on NUL.
Start RunToEnd(const std::string& program, const std::string& arguments, const std::string& folder, HANDLE nul) {
  const Clock::time_point from = Clock::now();
  const PROCESS_INFORMATION process = Launch(program, arguments, folder, nul);
  WaitForSingleObject(process.hProcess, INFINITE);
  Start start;
  start.ended = Milliseconds(from);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return start;
}

// A window program run until its window shows and answers, then closed.
Start RunToWindow(const std::string& program, const std::string& folder, HANDLE nul) {
  const Clock::time_point from = Clock::now();
  const PROCESS_INFORMATION process = Launch(program, "", folder, nul);
  Search search{process.dwProcessId, nullptr};
  while (search.window == nullptr) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 || Milliseconds(from) > 30000) {
      std::fprintf(stderr, "%s showed no window.\n", program.c_str());
      std::exit(1);
    }
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.window == nullptr) Sleep(1);
  }
  Start start;
  start.shown = Milliseconds(from);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(search.window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
  start.answered = Milliseconds(from);
  PostMessageA(search.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return start;
}

struct Pair {
  const char* name;
  std::vector<double> tool;
  std::vector<double> floor;
  std::vector<double> ratios;

  void Add(double toolTime, double floorTime) {
    tool.push_back(toolTime);
    floor.push_back(floorTime);
    ratios.push_back(toolTime / floorTime);
  }
  void Print(const char* floorName) const {
    std::printf("%s: %.1f ms, %s %.1f ms, ratio %.2f (median of the rounds' ratios)\n", name, Median(tool), floorName,
                Median(floor), Median(ratios));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: start_cost_timing KORVANEL MANAGER ONE_LINE MESSAGE_BOX FOLDER [ROUNDS]\n");
    return 2;
  }
  const std::string korvanel = argv[1], manager = argv[2], oneLine = argv[3], messageBox = argv[4], folder = argv[5];
  const int rounds = argc > 6 ? std::atoi(argv[6]) : 21;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
  Pair check{"korvanel.exe check, start to end", {}, {}, {}};
  Pair shown{"KorvanelManager.exe, its window shown", {}, {}, {}};
  Pair answered{"KorvanelManager.exe, its window answering", {}, {}, {}};
  for (int round = -1; round < rounds; ++round) {
    const bool toolFirst = round % 2 == 0;
    Start tool;
    Start least;
    for (int turn = 0; turn < 2; ++turn) {
      (turn == 0) == toolFirst ? tool = RunToEnd(korvanel, "check", folder, nul)
                               : least = RunToEnd(oneLine, "", folder, nul);
    }
    Start window;
    Start box;
    for (int turn = 0; turn < 2; ++turn) {
      (turn == 0) == toolFirst ? window = RunToWindow(manager, folder, nul) : box = RunToWindow(messageBox, folder, nul);
    }
    if (round < 0) continue;  // the first round warms up
    check.Add(tool.ended, least.ended);
    shown.Add(window.shown, box.shown);
    answered.Add(window.answered, box.answered);
  }
  std::printf("%d rounds of each pair; times are medians\n", rounds);
  check.Print("a program that prints one line");
  shown.Print("a MessageBox shown");
  answered.Print("a MessageBox answering");
  CloseHandle(nul);
  return 0;
}
