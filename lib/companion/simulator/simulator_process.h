// Whether the simulator is running. While it runs it holds its scenery files open, so that the
// system refuses to rename them, and when it closes it runs the stop pass itself: a pass run beside
// it would be cut short by files in use, and its stop would then move the files again. One
// implementation for Windows, one for POSIX systems, where the simulator runs under Wine.
#pragma once

#include <string>

#include "lib/companion/simulator/simulator_facts.h"

// Why a pass is not run while the simulator runs, and what to do, in sentences for every face;
// each adds what still works while it runs.
std::string SimulatorRunningRefusal();

// Whether a process of kSimulatorProgram runs now. Windows lists its processes by their program's
// file name. Under Wine each Windows process is a process of the system too, whose command line
// (/proc/PID/cmdline) begins with the Windows program's name and whose name (/proc/PID/comm) is its
// file name; one counts where it runs in this program's Wine prefix ($WINEPREFIX, else ~/.wine, by
// its environment), the one whose drives the names here are found through. Where the processes
// cannot be listed, false: the pass then runs as the module's would.
bool SimulatorRunning();
