// Names that only a Linux disk holds, laid out and read back by either build: a file under a name
// that Windows takes for a device (con, aux.bgl), and names that differ in letter case only (a.bgl
// and A.BGL). Natively the system's own calls make them. Under Wine a Windows program reaches a
// device's name as a file through the "\\?\" form of its full name, which no device takes; but Wine
// finds every name in any letter case, so a twin is made by a Linux shell (Sandbox::InLinuxShell).
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/sandbox.h"

// Files by their names relative to a folder, with "/", and what each holds; the folders among them.
struct LinuxDisk {
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
};

// Writes each of `files` (name relative to the sandbox's folder, with "/"; its contents), in order,
// making folders on the way: a name that differs from one written before in letter case only is
// written beside it, not over it.
void WriteOnLinuxDisk(const Sandbox& sandbox, const std::vector<std::pair<std::string, std::string>>& files);

// Every file and folder below `folder`, but those inside its `modules` folder and that folder itself.
LinuxDisk ReadLinuxDisk(const std::filesystem::path& folder);

// Removes everything in `folder` but its `modules` folder.
void ClearLinuxDisk(const std::filesystem::path& folder);
