/*
 * Shared helpers that trim a folder's path and word the refusal of an overlong expansion.
 */
#include "lib/companion/simulator/recorded_folder.h"

std::string WithoutFinalBackslash(std::string folder) {
  // Checked again after each cut: "C:\\\\" stops at "C:\", while "C:\FS\" becomes "C:\FS".
  const auto isRoot = [&] { return folder.size() == 3 && folder[1] == ':'; };
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') && !isRoot()) folder.pop_back();
  return folder;
}

std::string ExpansionTooLong() {
  return "the value is too long: expanded, it would reach " + std::to_string(kLongestExpansion) +
         " characters, where Windows stops expanding a value";
}
