/*
 * Starts the simulator from the current folder by its full name, detached from this program's
 * console, and returns without waiting for it.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "lib/companion/simulator/simulator_start.h"
#include "lib/companion/system/system_windows.h"

bool StartSimulator(std::string& problem) {
  char program[MAX_PATH];
  const DWORD length = GetFullPathNameA(kSimulatorProgram, MAX_PATH, program, nullptr);
  // Zero means failure; a length of MAX_PATH or more means that the name did not fit and `program`
  // holds no usable text.
  if (length == 0 || length >= MAX_PATH) {
    problem = std::string("the simulator's program ") + kSimulatorProgram + " has no full name here.";
    return false;
  }
  // The quotes keep a path with spaces together as one argument.
  std::string command = std::string("\"") + program + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program, &command[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                      &process)) {
    problem = std::string(program) + " could not be started: " + SystemMessage(GetLastError()) + ".";
    return false;
  }
  // Closing these handles does not end the process; it only gives up this program's hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}
