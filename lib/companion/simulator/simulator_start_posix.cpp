/*
 * Starts the simulator through `wine` as a detached process, in the Wine prefix that this program
 * itself uses. It first settles the prefix, then builds an environment that names it, then spawns
 * with the standard streams on /dev/null and in a new session. The child inherits the current
 * folder, so the caller must have made the simulator's folder the current one.
 */
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>

#include <string>
#include <vector>

#include "lib/companion/simulator/simulator_start.h"
#include "lib/wine_names/wine_drives.h"

extern char** environ;

bool StartSimulator(std::string& problem) {
  char prefix[kUnixPathSize];
  if (FindPrefix(prefix) != NameFault::kNone) {
    problem = "no Wine prefix was found to start it in: set WINEPREFIX to the prefix's folder, in full.";
    return false;
  }
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // An inherited WINEPREFIX is left out, so that the one added below is the only one and no
    // duplicate can win over it.
    if (strncmp(*variable, "WINEPREFIX=", 11) != 0) environment.emplace_back(*variable);
  }
  environment.push_back(std::string("WINEPREFIX=") + prefix);
  // These pointers lead into the strings of `environment`, which must therefore neither grow nor
  // change until the spawn has returned. The null pointer marks the end of the list.
  std::vector<char*> variables;
  for (std::string& variable : environment) variables.push_back(&variable[0]);
  variables.push_back(nullptr);
  std::string wine = "wine";
  std::string program = kSimulatorProgram;
  char* arguments[] = {&wine[0], &program[0], nullptr};

  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&streams, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&streams, 2, "/dev/null", O_WRONLY, 0);
  // A session of its own: a terminal's closing or its Ctrl+C does not reach the simulator.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t process = 0;
  // The error number is the return value, not errno, so it is what is compared and put into words
  // below.
  const int error = posix_spawnp(&process, wine.c_str(), &streams, &attributes, arguments, variables.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&streams);
  if (error == 0) return true;
  problem = error == ENOENT ? "wine was not found on PATH: install Wine (apt install wine), or put the folder that "
                              "holds it on PATH."
                            : std::string("wine could not be started: ") + strerror(error) + ".";
  return false;
}
