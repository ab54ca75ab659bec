#include "tools/manager/pass_actions.h"

#include <sstream>
#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/simulator/simulator_process.h"
#include "lib/companion/words/pass_words.h"
#include "tools/manager/controls.h"
#include "tools/manager/folder_actions.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/text_dialog.h"
#include "tools/manager/window_words.h"
#include "variants/variant_list.h"

namespace {

std::string PassText(const ManagerState& state, const PassReport& report, const std::string& disk) {
  std::ostringstream text;
  PrintPass(report, state.folder, text, false, disk);
  return text.str();
}

// True, having said so, while the simulator runs: it holds its files open, and runs the stop pass
// itself when it closes, so no pass is run beside it.
bool SimulatorRunningSaid(const ManagerState& state) {
  if (!SimulatorRunning()) return false;
  Tell(state.window, SimulatorRunningRefusal() + " Preview works while it runs.", MB_ICONWARNING);
  return true;
}

}  // namespace

void Preview(const ManagerState& state, const Pass& pass) {
  if (!EnterSimulatorFolder(state)) return;
  const PassReport plan = PlanPass(pass, PathsRead());
  ShowText(state, {"Preview next " + std::string(WordsOf(pass).word) + " - " + kTitle,
                   "What the module does at the next " + std::string(WordsOf(pass).word) + " of the simulator ([" +
                       pass.section + "]: " + WordsOf(pass).description + "). Nothing is changed.",
                   PlanLead(pass), ActiveFilesAfter(plan, pass, plan.positions),
                   PassText(state, plan, kPlanChangesNothing), "Close", nullptr});
}

void RunNow(ManagerState& state, const Pass& pass) {
  if (!EnterSimulatorFolder(state) || SimulatorRunningSaid(state)) return;
  const PassReport plan = PlanPass(pass, PathsRead());
  const std::string word = WordsOf(pass).word;
  // The question and its plan say alike what its yes does on disk.
  const std::string yes = "Run " + word + " now";
  if (!ShowText(state, {yes + " - " + kTitle,
                        "Run the " + word + " pass now, as the simulator does at each " + word +
                            "? These renames are made on disk, and the next " + word + " of the simulator switches the "
                            "files again.",
                        PlanLead(pass), ActiveFilesAfter(plan, pass, plan.positions),
                        PassText(state, plan, "These renames are made on disk once you choose \"" + yes + "\"."),
                        ("&" + yes).c_str(), "Cancel"})) {
    return;
  }
  const char* const kNowHolds = "Each group's active name now holds:";
  std::vector<unsigned> unfinished;  // the positions of the groups still to finish, in order
  for (unsigned only = 0;;) {
    if (!EnterSimulatorFolder(state) || SimulatorRunningSaid(state)) return;
    const PassReport result = RunPass(pass, PathsRead(), only);
    Refresh(state);
    const std::vector<UnfinishedGroup> left = result.Unfinished();
    if (only == 0) {
      for (const UnfinishedGroup& group : left) {
        // Finishing helps where the system refused a rename; a stuck group's stray file stays until
        // the user clears it, and no group of the simulator's own files may move.
        if (!group.ownFiles && group.heldBy.empty()) unfinished.push_back(group.position);
      }
    } else if (left.empty()) {
      unfinished.erase(unfinished.begin());
    }
    std::ostringstream text;
    PrintUnfinished(result, text, false, FinishWith::kButton);
    if (!left.empty()) text << '\n';
    PrintPass(result, state.folder, text, false);
    const std::string title = "Result of " + word + " - " + kTitle;
    if (unfinished.empty()) {
      // A group that no finishing helps (a stuck one, one of the simulator's own files) is named all
      // the same: the pass did not switch it.
      std::vector<unsigned> notFinished;
      for (const UnfinishedGroup& group : left) notFinished.push_back(group.position);
      ShowText(state, {title,
                       (only == 0 ? "The " + word + " pass ran." : std::string(PositionKey(only)) + " is finished.") +
                           (notFinished.empty() ? "" : " " + KeysOf(notFinished) + " did not finish (below).") +
                           " Each rename and its result follows below.",
                       kNowHolds, ActiveFilesAfter(result, pass, result.positions), text.str(), "Close", nullptr});
      return;
    }
    const std::string intro = (only != 0 && left.empty() ? std::string(PositionKey(only)) + " is finished. " : "") +
                              KeysOf(unfinished) + " did not finish: the system refused a rename (below). Once " +
                              "nothing holds the file, press Finish this group to make the renames of " +
                              PositionKey(unfinished.front()) + " alone.";
    if (!ShowText(state, {title, intro, kNowHolds, ActiveFilesAfter(result, pass, result.positions), text.str(),
                          "&Finish this group", "Close"})) {
      return;
    }
    only = unfinished.front();
  }
}
