#include "sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include "variant_list.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fs = std::filesystem;

Sandbox::Sandbox() : previous_(fs::current_path()) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  root_ = fs::temp_directory_path() /
          ("korvanel-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(root_ / "modules");
  fs::current_path(root_);
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(root_, ignored);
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
    if (relative == "modules") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[relative.generic_string()] = ReadFile(it->path());
  }
  return files;
}

DrivePath::DrivePath(const fs::path& folder) {
#ifdef _WIN32
  char full[MAX_PATH];
  GetFullPathNameA(folder.string().c_str(), MAX_PATH, full, nullptr);
  name_ = full;
#else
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
  std::sort(configurations.begin(), configurations.end());
  return configurations;
}
