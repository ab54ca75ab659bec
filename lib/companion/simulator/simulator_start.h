// Starting the simulator as its own shortcut starts it: its program (kSimulatorProgram) in its
// folder, that folder the current one. One implementation for Windows, one for POSIX systems, where
// it runs under Wine.
#pragma once

#include <string>

#include "lib/companion/simulator/simulator_facts.h"

// Starts kSimulatorProgram from the current folder (the simulator's) with that folder as its
// current one, and does not wait for it: on Windows by CreateProcess; on POSIX systems through
// `wine` (looked for on PATH) with WINEPREFIX set to the Wine prefix this program finds its names
// through, so that the simulator sees the very drives and files that the companion saw. Its
// standard streams are not this program's: it runs on when this one ends. False where it could not
// be started, with `problem` saying why and what to do.
bool StartSimulator(std::string& problem);
