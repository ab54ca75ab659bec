// What the cost of a pass is measured on, natively and under Wine alike: one set of files, and the
// platform calls that each pass must make, to be made bare for comparison.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/sandbox.h"
#include "variants/pass_record.h"

// A sandbox, made the current folder, whose configuration lists five groups in each section, with
// every variant of each group on disk and no holding name taken: every rename a pass attempts
// succeeds, and each cycle of passes leaves the files as it found them.
class PassCostFiles {
 public:
  PassCostFiles();
  // Every file of the groups with its contents, to show that the files are where they started.
  std::map<std::string, std::string> Files() const { return sandbox_.Files(); }

 private:
  Sandbox sandbox_;
};

// The platform calls of one pass, in its order, on names worked out beforehand: five profile reads
// and the renames of each position. They are taken from the pass's own sequence, as it reads the
// configuration in the current folder, so that they are the very calls the pass makes. A cycle of
// the pass's variant count of runs brings every file back to its own name.
class BareCalls {
 public:
  struct Rename {
    std::string from;
    std::string to;
  };
  struct Position {
    const char* key;
    std::vector<Rename> renames;
  };

  explicit BareCalls(const Pass& pass);
  // Makes the calls, one after the other, with nothing in between.
  void Run() const;
  const Pass& pass() const { return pass_; }
  // "PathSwap2Pass": the routine's name, after its section.
  std::string Name() const { return std::string(pass_.section) + "Pass"; }

 private:
  const Pass& pass_;
  std::vector<Position> positions_;
};
