// The file and folder pickers: a name the user picks, in the ANSI code page that the module reads its
// configuration in, or a refusal said over the main window where that code page cannot hold it.
#pragma once

#include <string>

#include "tools/manager/manager_state.h"

// A file picked in the file dialog, opening in the simulator's folder, in the ANSI code page and
// relative to that folder where it lies inside; false when the user cancelled or it cannot be named.
bool PickFile(const ManagerState& state, const std::string& title, std::string& path);

// A folder picked with SHBrowseForFolder, starting at `start`, in the ANSI code page; false when the
// user cancelled or it cannot be named.
bool PickFolder(const ManagerState& state, const std::string& title, const std::string& start, std::string& picked);
