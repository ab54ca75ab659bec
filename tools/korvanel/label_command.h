// The commands `label` and `next` of korvanel: a user's labels of files (labels.h), and the next
// flight told by name (next_by_name.h): their options and help, and their output.
#pragma once

#include <string>
#include <vector>

#include "tools/korvanel/command_line.h"
#include "tools/korvanel/sink.h"

class LabelCommands {
 public:
  // The two commands, each with the options `common` after its own.
  explicit LabelCommands(const std::vector<Argument>& common);

  const std::vector<Command>& commands() const { return commands_; }
  // Takes the values of `line`, where it names one of them.
  void Take(const CommandLine& line);
  // Whether one of them was given.
  bool chosen() const { return !name_.empty(); }
  // Runs the one given in the current folder (the simulator's folder); returns the exit status.
  int Run(bool json, Sink& out, Sink& err, bool colour) const;
  // What a run that ended with `status` did, in a sentence, for a report that was lost.
  std::string WhatWasDone(int status) const;

 private:
  int RunLabel(bool json, Sink& out, Sink& err) const;
  int RunNext(bool json, Sink& out, bool colour) const;

  std::vector<Command> commands_;
  std::string name_;  // the command given: "label" or "next"; empty for none
  std::string pass_;
  unsigned position_ = 0;
  std::string role_;
  std::string text_;
  bool textGiven_ = false;  // TEXT was given, if empty
  bool clear_ = false;
};
