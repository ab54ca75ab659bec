#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "name_identity.h"

std::string NameIdentity(const std::string& name) {
  if (name.empty()) return name;
  // The system's own resolution: the current folder, separators, "." and "..", and the dots and
  // spaces that Windows drops at the end of a name.
  std::vector<char> full(MAX_PATH);
  DWORD length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return name;
  // Letter case does not matter to the file system: every letter of the code page in upper case.
  const int wide = MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(length), nullptr, 0);
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(length), &text[0], wide);
  CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string identity(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &identity[0], narrow, nullptr, nullptr);
  for (char& c : identity) c = c == '\\' ? '/' : c;
  // "dir\" is the folder "dir", as a rename takes it; a drive's root keeps its separator.
  if (identity.size() > 3 && identity.back() == '/') identity.pop_back();
  return identity;
}
