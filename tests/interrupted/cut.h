// How the tests' programs that cut an action short die (cut_pass cuts a pass, cut_edit an edit):
// at once, with nothing after the cut run, not even the process's own clean-up, as when the
// simulator is killed or the power fails. By SIGKILL on POSIX systems, and on Windows by
// TerminateProcess with kCutExitCode, which no clean end of our programs gives.
#pragma once

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include "tests/run_program.h"

constexpr unsigned kCutExitCode = 86;

// Ends this process as a crash would.
inline void DieHere() {
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), kCutExitCode);
#else
  kill(getpid(), SIGKILL);
#endif
}

// Whether a program that the tests ran ended by DieHere.
inline bool DiedAtACut(const ProgramResult& result) {
#ifdef _WIN32
  return result.status == static_cast<int>(kCutExitCode);
#else
  return result.killed;
#endif
}
