// The commands `choose` and `fly` of korvanel: their options and help, and their output over
// PlanChoice (choose.h), the passes' runs (pass_report.h) and StartSimulator (simulator_start.h).
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

class ChooseCommands {
 public:
  // Adds the two commands to `app`.
  explicit ChooseCommands(CLI::App& app);

  std::vector<CLI::App*> commands() const { return {choose_, fly_}; }
  // Whether one of them was given.
  bool chosen() const { return *choose_ || *fly_; }
  // Runs the one given in the current folder (the simulator's folder); returns the exit status.
  int Run(bool json, std::ostream& out, std::ostream& err, bool colour);
  // What a run that ended with `status` did, in a sentence, for a report that was lost.
  std::string WhatWasDone(int status) const;

 private:
  CLI::App* choose_;
  CLI::App* fly_;
  std::string pass_;
  unsigned position_ = 0;
  std::string which_;
  std::string label_;
  bool dryRun_ = false;
  bool renamed_ = false;  // whether a rename was made, for WhatWasDone
  bool started_ = false;  // whether the simulator was started
};
