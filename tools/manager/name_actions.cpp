/*
 * Three window actions that put a choice of files to the user in the pick dialog and then act on
 * it: labelling one file, making the next flight use one file, and starting the simulator, with a
 * labelled set if wanted. Each gathers its rows first, shows the dialog, and enters the
 * simulator's folder again before acting, since the disk and the configuration may have changed
 * while the dialog was open. The row picked is an index into a vector built beside the rows, so
 * the two must be filled in step. Changes to labels or files are followed by a refresh of the
 * lists before the result is told.
 */
#include "tools/manager/name_actions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/companion/labels/labels.h"
#include "lib/companion/passes/choose_made.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/simulator/simulator_facts.h"
#include "lib/companion/simulator/simulator_process.h"
#include "lib/companion/simulator/simulator_start.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/shown_text.h"
#include "tools/manager/controls.h"
#include "tools/manager/edit_actions.h"
#include "tools/manager/folder_actions.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/pick_dialog.h"
#include "tools/manager/resource.h"
#include "tools/manager/status_line.h"
#include "tools/manager/text_dialog.h"
#include "tools/manager/window_words.h"
#include "variants/variant_list.h"

namespace {

// The headings stand in the order in which FileRow fills its cells; a column added or moved here
// has to be added or moved there too.
const std::vector<Column> kFileColumns = {{"Name", 40}, {"File", 0}, {"Size", 50}, {"Date", 64}, {"Label", 70}};

// The group's own names of a position (its holding name aside), as the list shows them.
std::vector<NameReport> NamesOf(const PositionReport& shown) {
  std::vector<NameReport> names;
  for (const NameReport& name : shown.names) {
    // The order of the report is kept, so GiveLabel can use the row picked as an index into this
    // vector.
    if (name.role != kHolding) names.push_back(name);
  }
  return names;
}

std::vector<std::string> FileRow(const NameReport& name) {
  // A name can hold a file, a folder or nothing, and only a file has a size worth showing: 1200
  // bytes read "1200 bytes", a folder reads "folder", and a free name reads "nothing" with an
  // empty date.
  const bool file = name.facts.exists && !name.facts.folder;
  return {RoleName(name.role), FileNameOf(name.name),
          !name.facts.exists ? "nothing" : file ? std::to_string(name.facts.size) + " bytes" : "folder",
          name.facts.exists ? LocalTime(name.facts.modified) : "", name.label.value_or("")};
}

// The selected position, read and acted on by its pass; 0, having said why, for none.
unsigned GroupToAct(const ManagerState& state, const char* verb, PositionReport& shown) {
  // The position comes first, so that with none selected the folder is not entered at all. A
  // caller may use `shown` only when the result is not 0: it is left untouched by the first
  // refusals, and filled but of no use after the one below.
  const unsigned position = PositionToEdit(state, verb);
  if (position == 0 || !EnterSimulatorFolder(state)) return 0;
  shown = ShownAt(state, *state.listPass, position);
  if (!shown.actedOn || shown.names.empty()) {
    Tell(state.window,
         std::string(PositionKey(position)) + " of \"" + ListName(*state.listPass) +
             "\" names no group that the module moves (" + TextOf(shown.verdict).words +
             "), so none of its files can be chosen or labelled. Change it first.",
         MB_ICONINFORMATION);
    return 0;
  }
  return position;
}

// True, having said so, where the position no longer reads the path that the dialog showed: another
// program changed the configuration while it was open, and its names are another group's now.
bool ChangedMeanwhileSaid(ManagerState& state, const PositionReport& shown) {
  // The refresh has to come before the reading below, which would otherwise compare the dialog's
  // path with lists as old as the dialog itself.
  Refresh(state);
  const PositionReport now = ShownAt(state, *state.listPass, shown.position);
  // Both the state of the key and its path must match; a key that changed state counts as changed
  // even where the path is the same.
  if (now.keyState == shown.keyState && now.path == shown.path) return false;
  Tell(state.window,
       "[" + std::string(state.listPass->section) + "] " + PositionKey(shown.position) + " reads " + NamedPath(now) +
           " now, not " + NamedPath(shown) + " as shown: another program changed " + kConfigFileName +
           ". Nothing was changed; select the position and try again.",
       MB_ICONWARNING);
  return true;
}

// True, having said so, while the simulator runs: it holds its files open and runs the stop pass as
// it closes, which would move them again.
bool RunningSaid(const ManagerState& state, const char* after) {
  if (!SimulatorRunning()) return false;
  Tell(state.window, SimulatorRunningRefusal() + " " + after, MB_ICONWARNING);
  return true;
}

// The renames of a choice and what the next flight then uses, in the text dialog.
void ShowChoices(const ManagerState& state, const std::string& intro, const std::vector<ChoiceMade>& choices) {
  std::string text;
  std::vector<ActiveFile> next;
  for (const ChoiceMade& choice : choices) {
    // Only choices that know their group's next file add a row to the dialog's list; the others
    // are still told in the text below.
    if (choice.next.has_value()) next.push_back(*choice.next);
    text += "[" + std::string(choice.plan.pass->section) + "] " + PositionKey(choice.plan.position) + "  " +
            ShownName(choice.plan.path) + ":\n";
    if (!choice.message.empty()) text += choice.message + "\n";
    // An empty `made` means that no pass was run; it is told as good news only where the plan
    // found a way, as otherwise the choice failed.
    if (choice.plan.found && choice.made.empty()) text += "The next flight uses it already: nothing was renamed.\n";
    for (const PassReport& run : choice.made) text += '\n' + PassText(run, state.folder, false);
    // Only the last run decides whether the group was left unfinished, so the advice on finishing
    // is given once, after all the runs.
    if (!choice.made.empty() && choice.made.back().Status() != 0) {
      text += '\n' + UnfinishedText(choice.made.back(), false, FinishWith::kButton);
    }
    text += '\n';
  }
  ShowText(state, {"Chosen for the next flight - " + std::string(kTitle), intro,
                   "During the next flight, each group's active name holds:", next, text, "Close", nullptr});
}

}  // namespace

void GiveLabel(ManagerState& state) {
  PositionReport shown;
  const unsigned position = GroupToAct(state, "label", shown);
  if (position == 0) return;
  const Pass& pass = *state.listPass;
  PickDialog pick;
  pick.title = "Label - " + std::string(kTitle);
  pick.intro = "Give the file under a name of [" + std::string(pass.section) + "] " + PositionKey(position) + " (" +
               FileNameOf(shown.path) + ") a label, such as \"Harbour: winter\". It stays on that file through "
               "every pass; one label a file, and files of other groups may share it (a set).";
  pick.columns = kFileColumns;
  // This copy outlives the dialog and the refresh after it, and the role and name acted on are
  // taken from it, not from the refreshed lists.
  const std::vector<NameReport> names = NamesOf(shown);
  for (const NameReport& name : names) {
    pick.rows.push_back(FileRow(name));
    pick.texts.push_back(name.label.value_or(""));
  }
  pick.textLabel = "&Label:";
  pick.ok = "&Give label";
  pick.other = "&Clear label";
  const Picked picked = ShowPick(state, pick);
  // The order matters: a cancelled dialog ends here without a message, and the folder is entered
  // before the configuration is compared. Only Cancel is turned away by its button, because both
  // "Give label" and "Clear label" go on.
  if (picked.button == IDCANCEL || picked.row < 0 || !EnterSimulatorFolder(state) ||
      ChangedMeanwhileSaid(state, shown)) {
    return;
  }
  const NameReport& name = names[static_cast<size_t>(picked.row)];
  // Clearing goes through the same call as giving: the last value is true only for the "Clear
  // label" button.
  const LabelResult result = SetLabel({&pass, position, name.role, picked.text, picked.button == IDC_PICK_OTHER});
  // The status line keeps a result for as long as the lists say what they said when it was told,
  // so the lists are brought up to date first.
  Refresh(state);
  if (!result.done) {
    Tell(state.window, result.message, MB_ICONWARNING);
  } else {
    SetStatus(state, result.message);
  }
}

void ChooseNextFlight(ManagerState& state) {
  PositionReport shown;
  const unsigned position = GroupToAct(state, "choose a file of", shown);
  // Asked before the dialog, to spare the user a choice that cannot be carried out, and again
  // after it, as the simulator may have been started meanwhile.
  if (position == 0 || RunningSaid(state, "Choose once it has closed.")) return;
  const Pass& pass = *state.listPass;
  PickDialog pick;
  pick.title = "Choose for the next flight - " + std::string(kTitle);
  pick.intro = "Which file of [" + std::string(pass.section) + "] " + PositionKey(position) + " (" +
               FileNameOf(shown.path) + ") should the next flight use? The group's own pass steps are run now, as "
               "often as it takes, so that it stands under the active name once the next start has run.";
  pick.columns = kFileColumns;
  std::vector<NameReport> names;
  for (const NameReport& name : NamesOf(shown)) {
    // Names without a file are left out of both vectors together. With three names of which the
    // first is free, row 0 is the second name and so is names[0].
    if (!name.facts.exists) continue;
    names.push_back(name);
    pick.rows.push_back(FileRow(name));
  }
  if (names.empty()) {
    Tell(state.window,
         "No file stands under any name of [" + std::string(pass.section) + "] " + PositionKey(position) + " (" +
             FileNameOf(shown.path) + "), so there is nothing to choose. Add its files, then choose.",
         MB_ICONINFORMATION);
    return;
  }
  pick.ok = "&Choose";
  const Picked picked = ShowPick(state, pick);
  if (picked.button != IDOK || picked.row < 0 || !EnterSimulatorFolder(state) ||
      RunningSaid(state, "Choose once it has closed.") || ChangedMeanwhileSaid(state, shown)) {
    return;
  }
  const NameReport& name = names[static_cast<size_t>(picked.row)];
  // One choice is asked for, so its outcome is the first of the list returned.
  const ChoiceMade choice = MakeChoices({{&pass, position, name.name}}, false).front();
  Refresh(state);
  const std::string file = name.label.has_value() ? "\"" + *name.label + "\"" : FileNameOf(name.name);
  ShowChoices(state,
              choice.done ? "The next flight uses " + file + ". The renames made, if any, follow below."
                          : "The next flight does not use " + file + ": " + choice.message,
              {choice});
}

void Fly(ManagerState& state) {
  if (!EnterSimulatorFolder(state) || RunningSaid(state, "It was not started again.")) return;
  // The sets: each label placed on its file, with the files that carry it.
  std::vector<std::string> sets;
  for (const PlacedLabel& placed : state.shown.labels.placed) {
    // A label shared by several files is offered once, at its first place: "winter", "summer",
    // "winter" gives the two sets "winter" and "summer".
    if (std::find(sets.begin(), sets.end(), placed.entry.label) == sets.end()) sets.push_back(placed.entry.label);
  }
  PickDialog pick;
  pick.title = "Fly - " + std::string(kTitle);
  pick.intro = "Start the simulator (" + std::string(kSimulatorProgram) + ") with the files as they are, or with a "
               "set: every file that carries its label is chosen for the next flight first.";
  pick.columns = {{"Set", 90}, {"Files", 0}};
  // This row has no entry in `sets`, so set i stands at row i + 1, and the code below takes 1 from
  // the row picked.
  pick.rows.push_back({"(as it is)", "the files that the lists show under Next flight"});
  for (const std::string& set : sets) {
    std::string files;
    for (const LabelledName& file : FilesOfLabel(state.shown.labels, set)) {
      files += (files.empty() ? "" : ", ") + FileNameOf(file.name);
    }
    pick.rows.push_back({set, files.empty() ? "(not found for sure: see the findings)" : files});
  }
  pick.ok = "&Fly";
  const Picked picked = ShowPick(state, pick);
  if (picked.button != IDOK || picked.row < 0 || !EnterSimulatorFolder(state) ||
      RunningSaid(state, "It was not started again.")) {
    return;
  }
  // Looked up before any set is chosen, so that no file is renamed for a start that cannot happen.
  const NameFacts program = LookUpName(kSimulatorProgram);
  if (!program.exists || program.folder) {
    Tell(state.window, "The simulator's folder \"" + state.folder + "\" holds no " + kSimulatorProgram +
                           ", so there is nothing to start. Choose \"Open simulator folder...\".",
         MB_ICONWARNING);
    return;
  }
  if (picked.row > 0) {
    const std::string& set = sets[static_cast<size_t>(picked.row) - 1];
    // The labels are read again here; those in `state.shown` filled the dialog and may be out of
    // date by now.
    const Labels labels = LookUpLabels();
    const std::vector<const PlacedLabel*> doubts = LabelsInDoubt(labels, set);
    // One doubtful file stops the whole set before anything is renamed; the message names the
    // first of them only.
    if (!doubts.empty()) {
      Tell(state.window, "The simulator was not started: \"" + set + "\" on the file that stood under \"" +
                             doubts.front()->entry.name + "\" is " +
                             (doubts.front()->place == LabelPlace::kLost ? "lost" : "uncertain") + ": " +
                             doubts.front()->why,
           MB_ICONWARNING);
      return;
    }
    std::vector<ChoiceWanted> wanted;
    for (const LabelledName& file : FilesOfLabel(labels, set)) wanted.push_back({file.pass, file.position, file.name});
    const std::vector<ChoiceMade> choices = MakeChoices(wanted, false);
    // Comes before the outcome is judged, so the lists show the renames even where the start is
    // then refused. Choices that did succeed are not taken back.
    Refresh(state);
    if (!std::all_of(choices.begin(), choices.end(), [](const ChoiceMade& choice) { return choice.done; })) {
      ShowChoices(state, "The simulator was not started: not every file of \"" + set + "\" could be chosen (below).",
                  choices);
      return;
    }
  }
  std::string problem;
  if (!StartSimulator(problem)) {
    Tell(state.window, "The simulator could not be started: " + problem, MB_ICONWARNING);
    return;
  }
  SetStatus(state, std::string("Started ") + kSimulatorProgram +
                       (picked.row > 0 ? " with \"" + sets[static_cast<size_t>(picked.row) - 1] + "\"." : "."));
}
