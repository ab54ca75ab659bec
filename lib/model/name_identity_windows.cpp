#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <unordered_map>
#include <vector>

#include "lib/model/name_identity.h"

namespace {

// `name` as the system resolves it before it looks at the disk (GetFullPathNameA): the current
// folder, separators, "." and "..", and the dots and spaces that Windows drops at the end of a name.
// Empty where the system cannot resolve it.
std::string FullName(const std::string& name) {
  std::vector<char> full(MAX_PATH);
  DWORD length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  return length == 0 || length >= full.size() ? std::string() : std::string(full.data(), length);
}

// `full` with every folder of it that exists in its long form: a short 8.3 name ("PROGRA~1") and
// the long one are one name to the file system. The part that does not exist yet stays as it is.
std::string LongName(const std::string& full) {
  for (size_t end = full.size(); end != std::string::npos && end > 0; end = full.find_last_of('\\', end - 1)) {
    const std::string head = full.substr(0, end);
    std::vector<char> found(MAX_PATH);
    DWORD length = GetLongPathNameA(head.c_str(), found.data(), static_cast<DWORD>(found.size()));
    if (length >= found.size()) {
      found.resize(length + 1);
      length = GetLongPathNameA(head.c_str(), found.data(), static_cast<DWORD>(found.size()));
    }
    if (length > 0 && length < found.size()) return std::string(found.data(), length) + full.substr(end);
  }
  return full;
}

}  // namespace

std::string NameIdentity(const std::string& name) {
  if (name.empty()) return name;
  // Looking a folder up on disk for its long name costs a call each, and the model asks for the
  // same names again and again: what a name resolves to is kept for the rest of the run.
  static std::unordered_map<std::string, std::string> known;
  char folder[MAX_PATH];
  const DWORD here = GetCurrentDirectoryA(sizeof folder, folder);
  const std::string key = std::string(folder, here < sizeof folder ? here : 0) + '\0' + name;
  const auto found = known.find(key);
  if (found != known.end()) return found->second;
  if (known.size() > 100000) known.clear();
  const std::string full = LongName(FullName(name));
  if (full.empty()) return known.emplace(key, name).first->second;
  // Letter case does not matter to the file system: every letter of the code page in upper case.
  const int length = static_cast<int>(full.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, full.data(), length, nullptr, 0);
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, full.data(), length, &text[0], wide);
  CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string identity(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &identity[0], narrow, nullptr, nullptr);
  for (char& c : identity) c = c == '\\' ? '/' : c;
  // "dir\" is the folder "dir", as a rename takes it; a drive's root keeps its separator.
  if (identity.size() > 3 && identity.back() == '/') identity.pop_back();
  return known.emplace(key, identity).first->second;
}

std::string DroppedFromEnd(const std::string& name) {
  // The system's own resolution tells it: with a letter after it the end is kept ("a.bgl.z"), so
  // what the name with that letter resolves to, less the letter, has beyond what the name alone
  // resolves to is what was dropped, where it lies within the last part and something of that part
  // stays before it (not so for "dir\.." or "dir\...", which name folders).
  const std::string full = FullName(name);
  std::string kept = FullName(name + "z");
  if (full.empty() || kept.empty()) return "";
  kept.pop_back();
  if (kept.size() <= full.size() || kept.compare(0, full.size(), full) != 0) return "";
  const std::string dropped = kept.substr(full.size());
  const char before = full.back();
  const bool inLastPart = dropped.find_first_of("\\/") == std::string::npos && before != '\\' && before != ':';
  return inLastPart ? dropped : "";
}
