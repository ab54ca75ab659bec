/*
 * Carries out the user's wish to add, change or remove an entry of the list on show. Each action
 * enters the simulator's folder, gathers what it needs from a picker or a question, and hands an
 * EditRequest to Edit, which alone calls the editing core and refreshes the window. Cancelling a
 * dialog, or having no position selected, ends the action before any request is made.
 */
#include "tools/manager/edit_actions.h"

#include <string>

#include "lib/companion/edit/edit.h"
#include "lib/companion/edit/stored_path.h"
#include "lib/companion/report/check.h"
#include "tools/manager/controls.h"
#include "tools/manager/folder_actions.h"
#include "tools/manager/main_layout.h"
#include "tools/manager/main_lists.h"
#include "tools/manager/pickers.h"
#include "tools/manager/window_words.h"

namespace {

// No is the default button, so pressing Enter without reading changes nothing.
bool Ask(const ManagerState& state, const std::string& question) {
  return MessageBoxA(state.window, (question + " modules\\Korvanel.ini is changed at once.").c_str(), kTitle,
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Hands the request to the editing core: a refusal in a message box, a change in the status line,
// and the lists read again, so that they show what the module will read. A path that another key
// of the list names already is listed again only once the user, told what the module then does,
// answers Yes.
void Edit(ManagerState& state, EditRequest request) {
  // The callers entered the folder already, but a dialog has run since, and the current folder
  // belongs to the whole process.
  if (!EnterSimulatorFolder(state)) return;
  EditResult result = EditConfiguration(request);
  // Done before the result is looked at, so the lists are read again after a refusal too.
  Refresh(state);
  if (result.listedAlready) {
    if (!Ask(state, result.message + " List it again all the same?")) return;
    // `request` is Edit's own copy, so the second try differs from the first in this flag alone.
    request.evenIfListed = true;
    result = EditConfiguration(request);
    Refresh(state);
  }
  if (result.status == EditResult::Status::kRefused) {
    Tell(state.window, result.message, MB_ICONWARNING);
  } else {
    // The position comes from the result, because a request to add carries 0.
    const std::string now = WhatNowHappens(*request.pass, result.position);
    SetStatus(state, result.message.empty() ? now : result.message + " " + now);
  }
}

}  // namespace

// Returns 0 when nothing is selected, after telling the user; callers must stop on it. `verb`
// lands in the middle of the sentence, as in "Select the position to change in".
unsigned PositionToEdit(const ManagerState& state, const char* verb) {
  const unsigned position = SelectedPosition(state);
  if (position == 0) {
    Tell(state.window,
         "Select the position to " + std::string(verb) + " in \"" + ListName(*state.listPass) + "\" first (click "
         "it, or Tab to the list and use the arrow keys).",
         MB_ICONINFORMATION);
  }
  return position;
}

void AddFile(ManagerState& state) {
  std::string path;
  if (!EnterSimulatorFolder(state) || !PickFile(state, "Add a file to " + ListName(*state.listPass), path)) return;
  // An addition has no position and no former path, hence the 0 and the empty last field.
  Edit(state, {state.listPass, EditAction::kAdd, 0, path, false, {}});
}

void AddFolder(ManagerState& state) {
  std::string path;
  if (!EnterSimulatorFolder(state) ||
      !PickFolder(state, "Add a folder to " + ListName(*state.listPass), state.folder, path)) {
    return;
  }
  // PathToStore takes the current folder for the simulator's, so the folder entered above must
  // still be the current one here.
  Edit(state, {state.listPass, EditAction::kAdd, 0, PathToStore(path), false, {}});
}

void Change(ManagerState& state) {
  // Bound once, so that the questions and the request concern one list even if state.listPass is
  // pointed elsewhere while a dialog is open.
  const Pass& pass = *state.listPass;
  const unsigned position = PositionToEdit(state, "change");
  if (position == 0 || !EnterSimulatorFolder(state)) return;
  // Taken before the dialogs open: the path the question names is the one sent along in the
  // request as the former path.
  const PositionReport before = ShownAt(state, pass, position);
  std::string path;
  if (!PickFile(state, "Change position " + std::to_string(position) + " of " + ListName(pass), path)) return;
  if (!Ask(state, "Change position " + std::to_string(position) + " of \"" + ListName(pass) + "\" from " +
                      NamedPath(before) + " to \"" + path + "\"?")) {
    return;
  }
  Edit(state, {&pass, EditAction::kSet, position, path, false, before.path});
}

void Remove(ManagerState& state) {
  const Pass& pass = *state.listPass;
  const unsigned position = PositionToEdit(state, "remove");
  if (position == 0 || !EnterSimulatorFolder(state)) return;
  const PositionReport before = ShownAt(state, pass, position);
  if (!Ask(state, "Remove position " + std::to_string(position) + " of \"" + ListName(pass) + "\", " +
                      NamedPath(before) + "?")) {
    return;
  }
  // A removal needs no new path, so that field is empty; before.path tells the core which entry
  // the user agreed to remove.
  Edit(state, {&pass, EditAction::kRemove, position, "", false, before.path});
}
