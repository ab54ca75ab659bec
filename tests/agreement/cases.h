// Random configurations over a few files, each file spelt in several ways, with groups that
// overlap, folders nested in folders and random names present on disk, devices' names and
// letter-case twins among them. Each case is made from its
// number alone, so that every build, native or Windows, makes the same cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stands in the configuration for the simulator's folder as an absolute path; the platform's own
// spelling of it replaces it when the file is written.
constexpr char kRootMark[] = "<root>";

struct KeyLine {
  unsigned position;  // the N of DynamicSceneryN
  std::string value;  // as written after "=", quotes included; UTF-8
};

struct ConfigSection {
  const char* name;  // "PathSwap2" or "PathSwap3"
  bool present;
  std::vector<KeyLine> lines;  // in the order they stand in the file
};

struct AgreementCase {
  unsigned number;
  ConfigSection sections[2];
  std::vector<std::string> folders;  // each holds a marker file "f"; paths relative, with "/"
  std::vector<std::string> files;    // each holds its own path as its contents

  // The configuration's lines, with kRootMark where the simulator's folder stands; UTF-8.
  std::vector<std::string> ConfigLines() const;
  // The configuration file as the module reads it: Windows-1252, `root` in place of kRootMark.
  std::string ConfigFile(const std::string& root) const;
  // A digest of the configuration and the files, that tells whether a kept outcome is of this case.
  std::string Fingerprint() const;
};

constexpr unsigned kCaseCount = 450;
// The cases from this number on also name, and lay out, what only a Linux disk holds: files under
// names that Windows takes for devices (con, aux.bgl, lpt2), and names that differ from others in
// letter case only (A.BGL beside a.bgl). The cases before it are made as they always were.
constexpr unsigned kFirstLinuxDiskCase = 300;

AgreementCase MakeCase(unsigned number);
