// Prints the tables that the documentation shows of the passes, made from what the code runs and
// what the tests hold it to: each pass record's step table (variants/pass_record.h), and its
// outcome table (tests/outcome_tables.h) in two parts, the layouts with the holding name free and
// those with it taken. Each table comes below a line `<!-- table: NAME -->`, as the marked copies in
// the docs stand; golden.py holds those copies to this output.
#include <iostream>
#include <string>

#include "lib/companion/passes/groups.h"
#include "tests/outcome_tables.h"
#include "variants/pass_record.h"

namespace {

void PrintSteps(const Pass& pass) {
  std::cout << "<!-- table: steps-" << pass.section << " -->\n| step | from | to |\n|---|---|---|\n";
  for (unsigned i = 0; i < pass.stepCount; ++i) {
    std::cout << "| " << i + 1 << " | " << RoleName(pass.steps[i].from) << " | " << RoleName(pass.steps[i].to)
              << " |\n";
  }
  std::cout << '\n';
}

// The rows of `table` whose holding name is taken (`taken`) or free, as two lines: before, after.
void PrintOutcomes(const OutcomeTable& table, bool taken) {
  std::size_t holding = 0;
  while (table.columns[holding] != kHolding) ++holding;
  std::string columns;
  for (const Role role : table.columns) columns += std::string(columns.empty() ? "" : ", ") + RoleName(role);
  std::string before = "| before (" + columns + ") |";
  std::string rule = "|---|";
  std::string after = "| after |";
  for (const OutcomeRow& row : table.rows) {
    if ((row.before[holding] != '-') != taken) continue;
    before += std::string(" `") + row.before + "` |";
    rule += "---|";
    after += std::string(" `") + row.after + "` |";
  }
  std::cout << "<!-- table: outcomes-" << table.pass.section << (taken ? "-holding-taken" : "-holding-free")
            << " -->\n"
            << before << '\n'
            << rule << '\n'
            << after << "\n\n";
}

}  // namespace

int main() {
  for (const Pass* pass : kPasses) PrintSteps(*pass);
  for (const OutcomeTable& table : OutcomeTables()) {
    PrintOutcomes(table, false);
    PrintOutcomes(table, true);
  }
  return 0;
}
