/*
 * Gives a test its own folder below the system's temporary one and makes it the current folder, so
 * that relative names lead there until the destructor goes back and deletes it. Files are written
 * and listed below that root, shell scripts run in it, and natively a Wine prefix can link a drive
 * to it. The current folder and WINEPREFIX belong to the whole process, so objects that change
 * them must end in the reverse order of their making.
 */
#include "tests/sandbox.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/run_program.h"
#include "variants/variant_list.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

unsigned long ThisProcess() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

}  // namespace

// Tests that run side by side share the temporary folder: the name holds this process's id, the
// time and a count, so that no two of them meet.
Sandbox::Sandbox() : previous_(fs::current_path()) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  root_ = fs::temp_directory_path() / ("korvanel-test-" + std::to_string(ThisProcess()) + "-" + std::to_string(stamp) +
                                       "-" + std::to_string(counter++));
  // Makes root_ too, as the parent of "modules".
  fs::create_directories(root_ / "modules");
  fs::current_path(root_);
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  // Leaves the folder first, as Windows does not remove a process's current folder. The error
  // codes keep the destructor from throwing.
  fs::current_path(previous_, ignored);
  // Links are removed, not followed, so a prefix's z: link does not lead the deletion to the root
  // of the disk.
  fs::remove_all(root_, ignored);
}

void Sandbox::InLinuxShell(const std::string& script) const {
  // Wine starts a Linux program without a process to wait on: the script leaves a mark once it has
  // run, and the mark is waited for.
  const std::string mark = ".linux-shell-done";
  // The argument after the script becomes $0, so the folder's path needs no quoting of its own.
  // The ";" before touch leaves the mark even when the script's last command fails, but a script
  // that calls exit leaves none.
  RunProgram("/bin/sh", {"-c", "cd \"$0\"; " + script + "; touch " + mark, LinuxPath()});
  // Gives up after 3000 rounds of 10 ms, about 30 seconds, without telling the caller.
  for (unsigned waited = 0; !fs::exists(root_ / mark) && waited < 3000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::error_code ignored;
  // A mark left behind would show up in Files and end the next call's wait at once.
  fs::remove(root_ / mark, ignored);
}

std::string Sandbox::LinuxPath() const {
#ifdef _WIN32
  const FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  if (found == nullptr) return "";
  char* (*unixName)(const wchar_t*);
  static_assert(sizeof unixName == sizeof found, "a function pointer is a function pointer");
  std::memcpy(&unixName, &found, sizeof unixName);
  char* name = unixName(root_.wstring().c_str());
  if (name == nullptr) return "";
  const std::string path = name;
  // Wine allocates the name on the process heap and leaves it to the caller to free, hence the
  // copy first.
  HeapFree(GetProcessHeap(), 0, name);
  return path;
#else
  return root_.string();
#endif
}

void Sandbox::Write(const std::string& name, const std::string& bytes) const {
  const fs::path path = root_ / fs::u8path(name);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, std::string> Sandbox::Files() const {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = it->path().lexically_relative(root_);
    // Only the top folder matches: "a/modules" is another relative path, and its files are listed.
    if (relative == "modules") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[relative.generic_string()] = ReadFile(it->path());
  }
  return files;
}

#ifndef _WIN32
SandboxWinePrefix::SandboxWinePrefix(const Sandbox& sandbox)
    : path_((sandbox.root() / "modules" / "wineprefix").string()) {
  fs::create_directories(path_ + "/dosdevices");
  fs::create_directory_symlink(sandbox.root(), path_ + "/dosdevices/c:");
  fs::create_directory_symlink("/", path_ + "/dosdevices/z:");
  const char* old = getenv("WINEPREFIX");
  // Unset and set to nothing are different states, and the destructor restores whichever it was.
  hadOld_ = old != nullptr;
  if (hadOld_) old_ = old;
  setenv("WINEPREFIX", path_.c_str(), 1);
}

SandboxWinePrefix::~SandboxWinePrefix() {
  if (hadOld_) {
    setenv("WINEPREFIX", old_.c_str(), 1);
  } else {
    unsetenv("WINEPREFIX");
  }
}
#endif

DrivePath::DrivePath(const fs::path& folder) {
#ifdef _WIN32
  char full[MAX_PATH];
  GetFullPathNameA(folder.string().c_str(), MAX_PATH, full, nullptr);
  name_ = full;
#else
  // For /tmp/x/scenery the prefix is /tmp/x/scenery-prefix, q: leads to /tmp/x and the name is
  // Q:\scenery. The folder must be absolute, since a relative link target would be resolved from
  // dosdevices.
  prefix_ = folder.string() + "-prefix";
  fs::create_directories(prefix_ / "dosdevices");
  fs::create_directory_symlink(folder.parent_path(), prefix_ / "dosdevices" / "q:");
  const char* before = std::getenv("WINEPREFIX");
  hadPrefix_ = before != nullptr;
  if (hadPrefix_) before_ = before;
  setenv("WINEPREFIX", prefix_.c_str(), 1);
  name_ = "Q:\\" + folder.filename().string();
#endif
}

DrivePath::~DrivePath() {
#ifndef _WIN32
  hadPrefix_ ? setenv("WINEPREFIX", before_.c_str(), 1) : unsetenv("WINEPREFIX");
  std::error_code ignored;
  fs::remove_all(prefix_, ignored);
#endif
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty file gives "" instead, so a test can tell the two apart.
  if (!in) return "(missing)";
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

std::vector<std::string> ReadSection(const char* section) {
  std::vector<std::string> paths;
  for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
    char buffer[kPathBufferSize];
    ReadVariantPath(section, position, buffer);
    paths.emplace_back(buffer);
  }
  return paths;
}

std::vector<std::filesystem::path> CorpusConfigurations(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> configurations;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".ini") configurations.push_back(entry.path());
  }
  // A directory iterator promises no order.
  std::sort(configurations.begin(), configurations.end());
  return configurations;
}

fs::path Beside(const std::string& name) {
#ifdef _WIN32
  wchar_t program[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  // A length of MAX_PATH means the name was cut. The path is then empty, and Beside gives the bare
  // name, relative to the current folder.
  const fs::path self = length > 0 && length < MAX_PATH ? fs::path(program) : fs::path();
#else
  const fs::path self = fs::read_symlink("/proc/self/exe");
#endif
  return self.parent_path() / fs::u8path(name);
}

std::string ProgramBeside(const std::string& name) {
#ifdef _WIN32
  return Beside(name + ".exe").string();
#else
  return Beside(name).string();
#endif
}

bool IsWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}
