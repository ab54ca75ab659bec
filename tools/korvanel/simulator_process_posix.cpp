#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "simulator_process.h"

const char kSimulatorProgram[] = "FS9.EXE";

namespace {

// The NUL-ended strings of a file under /proc (a command line, an environment); none where it
// cannot be read, as for another user's process.
std::vector<std::string> Strings(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> strings;
  for (std::string text; std::getline(in, text, '\0');) strings.push_back(text);
  return strings;
}

// Whether `program`, a Windows or a POSIX name, names the simulator's program.
bool IsSimulator(std::string program) {
  while (!program.empty() && program.back() == '\n') program.pop_back();
  const size_t slash = program.find_last_of("\\/");
  return strcasecmp(program.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), kSimulatorProgram) == 0;
}

// The Wine prefix of a process with the environment `environment` ("NAME=value" each), as Wine
// finds it: $WINEPREFIX, else .wine in the home folder; as the system resolves that folder, where
// it exists.
std::string PrefixOf(const std::vector<std::string>& environment) {
  std::string prefix, home;
  for (const std::string& variable : environment) {
    if (variable.rfind("WINEPREFIX=", 0) == 0) prefix = variable.substr(11);
    if (variable.rfind("HOME=", 0) == 0) home = variable.substr(5);
  }
  if (prefix.empty()) prefix = home + "/.wine";
  char resolved[PATH_MAX];
  return realpath(prefix.c_str(), resolved) != nullptr ? resolved : prefix;
}

}  // namespace

bool SimulatorRunning() {
  std::vector<std::string> ours;
  for (const char* name : {"WINEPREFIX", "HOME"}) {
    if (const char* value = getenv(name)) ours.push_back(std::string(name) + "=" + value);
  }
  const std::string prefix = PrefixOf(ours);
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return false;
  bool running = false;
  for (const dirent* entry; !running && (entry = readdir(processes)) != nullptr;) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const std::string process = std::string("/proc/") + entry->d_name;
    const std::vector<std::string> command = Strings(process + "/cmdline");
    const std::vector<std::string> name = Strings(process + "/comm");
    if ((command.empty() || !IsSimulator(command[0])) && (name.empty() || !IsSimulator(name[0]))) continue;
    const std::vector<std::string> environment = Strings(process + "/environ");
    running = !environment.empty() && PrefixOf(environment) == prefix;
  }
  closedir(processes);
  return running;
}
