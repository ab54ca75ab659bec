// The commands `label` and `next` of korvanel: a user's labels of files (labels.h), and the next
// flight told by name (next_by_name.h): their options and help, and their output.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

class LabelCommands {
 public:
  // Adds the two commands to `app`.
  explicit LabelCommands(CLI::App& app);

  std::vector<CLI::App*> commands() const { return {label_, next_}; }
  // Whether one of them was given.
  bool chosen() const { return *label_ || *next_; }
  // Runs the one given in the current folder (the simulator's folder); returns the exit status.
  int Run(bool json, std::ostream& out, std::ostream& err, bool colour) const;
  // What a run that ended with `status` did, in a sentence, for a report that was lost.
  std::string WhatWasDone(int status) const;

 private:
  int RunLabel(bool json, std::ostream& out, std::ostream& err) const;
  int RunNext(bool json, std::ostream& out, bool colour) const;

  CLI::App* label_;
  CLI::App* next_;
  std::string pass_;
  unsigned position_ = 0;
  std::string role_;
  std::string text_;
  CLI::Option* text_option_ = nullptr;
  bool clear_ = false;
};
