/*
 * Walks a snapshot of the system's processes and compares each file name with kSimulatorProgram,
 * letter case aside, until one matches; where no snapshot can be taken, the answer is false.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <tlhelp32.h>

#include "lib/companion/simulator/simulator_process.h"

bool SimulatorRunning() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 process;
  // Process32First fails unless the structure's size is set beforehand.
  process.dwSize = sizeof process;
  bool running = false;
  for (BOOL more = Process32First(snapshot, &process); more && !running; more = Process32Next(snapshot, &process)) {
    // The file name alone, though Windows 95 gave the full path here.
    const char* name = process.szExeFile;
    for (const char* c = process.szExeFile; *c != '\0'; ++c) {
      if (*c == '\\') name = c + 1;
    }
    running = lstrcmpiA(name, kSimulatorProgram) == 0;
  }
  CloseHandle(snapshot);
  return running;
}
