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

// The configurations of the reader's corpus in `folder` (its NAME.ini files), sorted by name.
std::vector<std::filesystem::path> CorpusConfigurations(const std::filesystem::path& folder);

// The contents of a file, or "(missing)".
std::string ReadFile(const std::filesystem::path& path);

// The five paths of `section`, read through ReadVariantPath as a pass reads them.
std::vector<std::string> ReadSection(const char* section);

// A file or folder that the build put beside this test program for it (korvanel_test_uses,
// cmake/KorvanelTesting.cmake). The tests find what they use from their own folder, so that they run
// wherever that folder is taken, on Windows too.
std::filesystem::path Beside(const std::string& name);

// One of our programs that the build put there, by its name without the system's suffix for
// programs (".exe" on Windows).
std::string ProgramBeside(const std::string& name);

// Whether this test runs under Wine, whose calls differ from those of Windows in places. Always
// false on other systems, where the calls are our stand-ins.
bool IsWine();
