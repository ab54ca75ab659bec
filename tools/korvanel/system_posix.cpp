#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "name_problem.h"
#include "system.h"
#include "windows_1252.h"
#include "wine_names.h"

NameFacts LookUpName(const std::string& name) {
  NameFacts facts;
  char path[kUnixPathSize];
  struct stat info;
  if (name.empty()) return facts;
  // Names are found as the module's stand-ins find them, so as Wine finds them. A device of Windows
  // (NUL, say) is there as an empty file, as the Windows calls show one.
  switch (ResolveWindowsName(name.c_str(), path)) {
    case WindowsName::kDevice: facts.exists = true; return facts;
    case WindowsName::kNothing: return facts;
    case WindowsName::kPath: break;
  }
  // The rename acts on a symbolic link itself, so the link is what is looked at.
  if (lstat(path, &info) != 0) return facts;
  facts.exists = true;
  facts.folder = S_ISDIR(info.st_mode);
  facts.size = facts.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
  facts.modified = static_cast<std::int64_t>(info.st_mtime);
  return facts;
}

std::string NameProblem(const std::string& name) {
  char why[512];
  return ExplainWindowsName(name.c_str(), why, sizeof why) ? why : "";
}

bool EnterFolder(const std::string& folder, std::string& problem) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    problem = "it is not a folder";
  } else if (chdir(folder.c_str()) != 0) {
    problem = std::strerror(errno);
  } else {
    return true;
  }
  return false;
}

std::string CurrentFolder() {
  char path[kUnixPathSize];
  return getcwd(path, sizeof path) != nullptr ? path : ".";
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
  char path[kUnixPathSize];
  struct stat info;
  if (ResolveWindowsName(name.c_str(), path) != WindowsName::kPath || stat(path, &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream contents;
  contents << in.rdbuf();
  bytes = contents.str();
  return true;
}

std::string LastSystemError() { return std::strerror(errno); }

bool PrepareTerminal() { return isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr; }

// The module's text is Windows-1252 here too, the code page Wine gives it.
std::string SystemTextToUtf8(const std::string& text) {
  std::string utf8;
  for (const char c : text) {
    char bytes[3];
    utf8.append(bytes, windows1252::ToUtf8(static_cast<unsigned char>(c), bytes));
  }
  return utf8;
}

bool TerminalIsUtf8() { return true; }
