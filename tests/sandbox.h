// A fresh, empty folder made the current folder for one test (the simulator's folder, as far as the
// module can tell), with a `modules` folder in it, and removed afterwards.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Writes `bytes` exactly as given to `name` (relative to the folder), making folders on the way.
  void Write(const std::string& name, const std::string& bytes) const;
  void WriteConfig(const std::string& text) const { Write("modules/Korvanel.ini", text); }

  // Every file below the folder, outside `modules`, by its path relative to the folder (with "/"
  // between folders), with its contents.
  std::map<std::string, std::string> Files() const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

// The name of `folder` through a drive, as a configuration written by hand may name it: under Wine
// its full name; natively its name on drive Q: of a Wine prefix of its own, made beside `folder` and
// set as WINEPREFIX for as long as this lives, whose q: leads to the folder that holds `folder`.
class DrivePath {
 public:
  explicit DrivePath(const std::filesystem::path& folder);
  ~DrivePath();
  DrivePath(const DrivePath&) = delete;
  DrivePath& operator=(const DrivePath&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::filesystem::path prefix_;
  std::string before_;
  bool hadPrefix_ = false;
};

// The configurations of the reader's corpus in `folder` (its NAME.ini files), sorted by name.
std::vector<std::filesystem::path> CorpusConfigurations(const std::filesystem::path& folder);

// The contents of a file, or "(missing)".
std::string ReadFile(const std::filesystem::path& path);

// The five paths of `section`, read through ReadVariantPath as a pass reads them.
std::vector<std::string> ReadSection(const char* section);
