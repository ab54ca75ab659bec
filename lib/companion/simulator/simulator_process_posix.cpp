#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "lib/companion/simulator/simulator_process.h"
#include "lib/wine_names/wine_drives.h"

namespace {

// `folder` as the system resolves it, where it exists; else as it is.
std::string Resolved(const char* folder) {
  char resolved[PATH_MAX];
  return realpath(folder, resolved) != nullptr ? resolved : folder;
}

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
// finds it (WinePrefixFrom), as the system resolves that folder where it exists; empty for none.
std::string PrefixOf(const std::vector<std::string>& environment) {
  const std::string* prefix = nullptr;
  const std::string* home = nullptr;
  for (const std::string& variable : environment) {
    if (variable.rfind("WINEPREFIX=", 0) == 0) prefix = &variable;
    if (variable.rfind("HOME=", 0) == 0) home = &variable;
  }
  char found[kUnixPathSize];
  if (!WinePrefixFrom(prefix != nullptr ? prefix->c_str() + 11 : nullptr, home != nullptr ? home->c_str() + 5 : nullptr,
                      found)) {
    return "";
  }
  return Resolved(found);
}

}  // namespace

bool SimulatorRunning() {
  char own[kUnixPathSize];
  if (!FindWinePrefix(own)) return false;  // no Wine process runs in a prefix that Wine cannot find
  const std::string prefix = Resolved(own);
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
