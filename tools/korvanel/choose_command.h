// The commands `choose` and `fly` of korvanel: their options and help, and their output over
// PlanChoice (choose.h), the passes' runs (pass_report.h) and StartSimulator (simulator_start.h).
#pragma once

#include <string>
#include <vector>

#include "tools/korvanel/command_line.h"
#include "tools/korvanel/sink.h"

class ChooseCommands {
 public:
  // The two commands, each with the options `common` after its own.
  explicit ChooseCommands(const std::vector<Argument>& common);

  const std::vector<Command>& commands() const { return commands_; }
  // Takes the values of `line`, where it names one of them; a choice that cannot be made as it is
  // asked for is a mistake of `line`.
  void Take(CommandLine& line);
  // Whether one of them was given.
  bool chosen() const { return !name_.empty(); }
  // Runs the one given in the current folder (the simulator's folder); returns the exit status.
  int Run(bool json, Sink& out, Sink& err, bool colour);
  // What a run that ended with `status` did, in a sentence, for a report that was lost.
  std::string WhatWasDone(int status) const;

 private:
  std::vector<Command> commands_;
  std::string name_;  // the command given: "choose" or "fly"; empty for none
  std::string pass_;
  unsigned position_ = 0;
  std::string which_;
  std::string label_;
  bool dryRun_ = false;
  bool renamed_ = false;  // whether a rename was made, for WhatWasDone
  bool started_ = false;  // whether the simulator was started
};
