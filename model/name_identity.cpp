/*
 * Tests by text alone whether one slash-separated name lies below another, and joins such a tail
 * to a folder.
 */
#include "name_identity.h"

bool IsInside(const std::string& inner, const std::string& outer, std::string* tail) {
  if (outer.empty() || inner.size() <= outer.size() + 1 || inner.compare(0, outer.size(), outer) != 0 ||
      inner[outer.size()] != '/') {
    return false;
  }
  if (tail != nullptr) *tail = inner.substr(outer.size() + 1);
  return true;
}

std::string NameInside(const std::string& folder, const std::string& tail) {
  std::string name = folder + "\\" + tail;
  // Starts past the folder, whose own separators stay as spelt.
  for (size_t i = folder.size(); i < name.size(); ++i) name[i] = name[i] == '/' ? '\\' : name[i];
  return name;
}
