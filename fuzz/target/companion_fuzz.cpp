// libFuzzer target: any bytes at all as modules\Korvanel.ini, looked at by the companion as `check`
// and `plan` look at it, with their tables and their JSON written. No bytes in a configuration may
// make it abort (AddressSanitizer and UndefinedBehaviorSanitizer watch it), and its JSON must be
// valid. `run` is left out: it renames, and its output is made by the same code as that of `plan`.
#include <nlohmann/json.hpp>

#include "fuzz/target/scratch.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check.h"
#include "tools/korvanel/check_table.h"
#include "tools/korvanel/json_output.h"
#include "variants/pass_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratchFolder("companion");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchFolder(data, size);
  // What the companion shows of the file, as tables and as JSON. `run` is left out: it renames, and
  // its output is made by the same code as that of `plan`.
  StringSink shown;
  const CheckReport report = CheckConfiguration();
  const SimulatorFolder found{FolderOrigin::kGiven, ".", "", "", "", ""};
  PrintCheck(report, found, shown, true);
  StringSink json;
  PrintCheckJson(report, found, json);
  Check(nlohmann::json::accept(json.text), "check --json is no valid JSON", "", "", json.text.substr(0, 300));
  const PathsRead paths;
  for (const Pass* pass : kPasses) {
    const PassReport plan = PlanPass(*pass, paths);
    shown << PassText(plan, ".", false);
    StringSink planJson;
    PrintPassJson(plan, ".", planJson);
    Check(nlohmann::json::accept(planJson.text), "plan --json is no valid JSON", pass->section, "",
          planJson.text.substr(0, 300));
  }
  LeaveScratchFolder();
  return 0;
}
