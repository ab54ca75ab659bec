// The commands `add`, `set` and `remove` of korvanel: their options and help, and their output over
// EditConfiguration (edit.h).
#pragma once

#include <string>
#include <vector>

#include "tools/korvanel/command_line.h"
#include "tools/korvanel/sink.h"

class EditCommands {
 public:
  // The three commands, each with the options `common` after its own.
  explicit EditCommands(const std::vector<Argument>& common);

  const std::vector<Command>& commands() const { return commands_; }
  // Takes the values of `line`, where it names one of them.
  void Take(const CommandLine& line);
  // Whether one of them was given.
  bool chosen() const { return !name_.empty(); }
  // Runs the one given in the current folder (the simulator's folder), for a command typed in the
  // folder `typedIn` (as PathFromCommandLine takes it, simulator_folder.h); returns the exit status.
  int Run(bool json, Sink& out, Sink& err, const std::string& typedIn) const;
  // What a run that ended with `status` did to the configuration, in a sentence, for a report that
  // was lost.
  std::string WhatWasDone(int status) const;

 private:
  std::vector<Command> commands_;
  std::string name_;  // the command given: "add", "set" or "remove"; empty for none
  std::string pass_;
  unsigned position_ = 0;
  std::string path_;
  bool dryRun_ = false;
  bool duplicate_ = false;  // --duplicate: EditRequest::evenIfListed
};
