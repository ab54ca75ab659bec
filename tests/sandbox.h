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
  // The folder's path on the Linux disk, with "/" between folders: under Wine as Wine tells it
  // (wine_get_unix_file_name), natively the folder's own. Empty where there is none (Windows).
  std::string LinuxPath() const;

  // Writes `bytes` exactly as given to `name` (relative to the folder), making folders on the way.
  void Write(const std::string& name, const std::string& bytes) const;
  void WriteConfig(const std::string& text) const { Write("modules/Korvanel.ini", text); }

  // Every file below the folder, outside `modules`, by its path relative to the folder (with "/"
  // between folders), with its contents.
  std::map<std::string, std::string> Files() const;

  // Runs the shell command `script` (/bin/sh) in the folder, for what a Windows program cannot make
  // on the Linux disk (a FIFO, a symbolic link): natively, and under Wine, which runs Linux programs
  // too, and waits until it has run. Its exit status does not reach a Windows program under Wine:
  // look at what it made.
  void InLinuxShell(const std::string& script) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

// What a shell script (Sandbox::InLinuxShell) lays out in a sandbox, for as long as this lives, and
// another one takes away again: under Wine, std::filesystem cannot remove a pipe, a link to a
// device or a link to a folder (the sandbox would try for ever).
class LaidByShell {
 public:
  LaidByShell(const Sandbox& sandbox, const std::string& lay, const std::string& undo)
      : sandbox_(sandbox), undo_(undo) {
    sandbox_.InLinuxShell(lay);
  }
  ~LaidByShell() { sandbox_.InLinuxShell(undo_); }
  LaidByShell(const LaidByShell&) = delete;
  LaidByShell& operator=(const LaidByShell&) = delete;

 private:
  const Sandbox& sandbox_;
  std::string undo_;
};

#ifndef _WIN32
// A Wine prefix for the native tools, in the sandbox's modules folder (which Files leaves out), for
// as long as it lives: its drive C: is the sandbox and Z: the root, and WINEPREFIX names it (as the
// build's own prefix does for the Windows programs under Wine, whose C: holds the sandbox).
class SandboxWinePrefix {
 public:
  explicit SandboxWinePrefix(const Sandbox& sandbox);
  ~SandboxWinePrefix();
  SandboxWinePrefix(const SandboxWinePrefix&) = delete;
  SandboxWinePrefix& operator=(const SandboxWinePrefix&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
};
#endif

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
