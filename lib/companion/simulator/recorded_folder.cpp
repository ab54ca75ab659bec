#include "lib/companion/simulator/recorded_folder.h"

const char kSimulatorValue[] = "EXE Path";
const char kSimulatorKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";

std::string WithoutFinalBackslash(std::string folder) {
  const auto isRoot = [&] { return folder.size() == 3 && folder[1] == ':'; };
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') && !isRoot()) folder.pop_back();
  return folder;
}
