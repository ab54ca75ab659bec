// A program of the tests that runs beside the one under test, as another program of the user would:
// hold_files holding files open, or the running simulator (hold_files under the name FS9.EXE).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class StandIn {
 public:
  // Starts the program `holdFiles` (hold_files) holding `files` (named as the tests' current folder
  // has them), and waits until it holds them. With `asSimulator`, it runs as FS9.EXE: on Windows a
  // copy of it under that name, and on POSIX systems under the command line that Wine gives the
  // simulator's process, the Windows program's path.
  StandIn(const std::string& holdFiles, const std::vector<std::string>& files, bool asSimulator = false);
  ~StandIn() { End(); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Whether it runs and holds its files.
  bool holding() const { return holding_; }
  // Ends it, so that its files are free, and waits until it has ended.
  void End();

 private:
  bool holding_ = false;
  std::filesystem::path copy_;  // the copy named FS9.EXE, removed at the end
#ifdef _WIN32
  void* process_ = nullptr;
  void* input_ = nullptr;  // the writing end of its standard input
#else
  int process_ = -1;
  int input_ = -1;
#endif
};
