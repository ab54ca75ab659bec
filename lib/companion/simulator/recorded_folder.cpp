#include "lib/companion/simulator/recorded_folder.h"

std::string WithoutFinalBackslash(std::string folder) {
  const auto isRoot = [&] { return folder.size() == 3 && folder[1] == ':'; };
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') && !isRoot()) folder.pop_back();
  return folder;
}
