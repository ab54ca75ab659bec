/*
 * Builds the refusal given while the simulator runs, with the program's name taken from
 * kSimulatorProgram, the constant that the process search compares with.
 */
#include "lib/companion/simulator/simulator_process.h"

std::string SimulatorRunningRefusal() {
  return std::string("The simulator (") + kSimulatorProgram +
         ") is running, so nothing was renamed. It holds its scenery files open, which the system then refuses to "
         "rename, and it runs the stop pass itself when it closes. Close the simulator first, then run the pass.";
}
