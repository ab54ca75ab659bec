// Runs one of our programs as a user does, as a child process, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int status;       // the exit status; -1 when the program did not exit by itself
  bool killed;      // it was ended by a signal (on POSIX systems)
  std::string out;  // standard output, line ends as "\n"
  std::string err;  // standard error, the same
};

// Runs `program` with `arguments` in the current folder, and waits for it to end. On Windows the
// arguments are in the ANSI code page, or with `utf8`, UTF-8 (so that a letter the code page lacks
// reaches the program's wide command line, as when a user types it); elsewhere they are bytes.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, bool utf8 = false);
