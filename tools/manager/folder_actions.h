// The simulator's folder: the one the manager works in, taken where it holds a modules folder,
// picked by the user, and entered before each action reads or changes what lies in it.
#pragma once

#include <string>

#include "tools/manager/manager_state.h"

// Makes the simulator's folder the current one, where the core reads modules\Korvanel.ini as the
// module does; false, having said why, when there is none or it cannot be entered.
bool EnterSimulatorFolder(const ManagerState& state);

// Takes `candidate` as the simulator's folder if a modules folder lies in it; else says what was expected.
bool UseFolder(ManagerState& state, const std::string& candidate);

// Open simulator folder...: asks for the folder until the user picks one that UseFolder takes, or cancels.
void OpenFolder(ManagerState& state);

// The folder that holds this program, in full; empty, having said why, where the code page cannot
// hold its name.
std::string ManagersFolder(const ManagerState& state);
