// Every combination of present and absent variant names for one position, and what one pass makes
// of it. Each row is a layout before and after, one character per name of `columns`: a letter for
// each distinct file and a dash for a name that does not exist.
#pragma once

#include <vector>

#include "name_model.h"

struct OutcomeRow {
  const char* before;
  const char* after;
};

struct OutcomeTable {
  const Pass& pass;
  std::vector<Role> columns;
  std::vector<OutcomeRow> rows;
};

inline const std::vector<OutcomeTable>& OutcomeTables() {
  static const std::vector<OutcomeTable> tables = {
      {kStartPass,
       {kActive, kSecond, kHolding},
       {{"ab-", "ba-"}, {"a--", "-a-"}, {"-b-", "b--"}, {"---", "---"},
        {"abc", "abc"}, {"a-c", "ac-"}, {"-bc", "bc-"}, {"--c", "-c-"}}},
      {kStopPass,
       {kActive, kSecond, kThird, kHolding},
       {{"abc-", "cab-"}, {"ab--", "-ab-"}, {"a-c-", "ca--"}, {"a---", "-a--"},
        {"-bc-", "c-b-"}, {"-b--", "--b-"}, {"--c-", "c---"}, {"----", "----"},
        {"abcd", "abcd"}, {"ab-d", "adb-"}, {"a-cd", "adc-"}, {"a--d", "ad--"},
        {"-bcd", "cdb-"}, {"-b-d", "-db-"}, {"--cd", "cd--"}, {"---d", "-d--"}}},
  };
  return tables;
}
