// The commands `add`, `set` and `remove` of korvanel: their options and help, and their output over
// EditConfiguration (edit.h).
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

class EditCommands {
 public:
  // Adds the three commands to `app`.
  explicit EditCommands(CLI::App& app);

  std::vector<CLI::App*> commands() const { return {add_, set_, remove_}; }
  // Whether one of them was given.
  bool chosen() const { return *add_ || *set_ || *remove_; }
  // Runs the one given in the current folder (the simulator's folder), for a command typed in the
  // folder `typedIn` (as PathFromCommandLine takes it, simulator_folder.h); returns the exit status.
  int Run(bool json, std::ostream& out, std::ostream& err, const std::string& typedIn) const;
  // What a run that ended with `status` did to the configuration, in a sentence, for a report that
  // was lost.
  std::string WhatWasDone(int status) const;

 private:
  CLI::App* add_;
  CLI::App* set_;
  CLI::App* remove_;
  std::string pass_;
  unsigned position_ = 0;
  std::string path_;
  bool dryRun_ = false;
  bool duplicate_ = false;  // --duplicate: EditRequest::evenIfListed
};
