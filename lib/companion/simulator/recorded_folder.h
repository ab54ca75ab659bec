// The simulator's folder as the simulator's own set-up recorded it in the registry: the string
// value kSimulatorValue of kSimulatorKey (simulator_facts.h), under HKEY_LOCAL_MACHINE and under
// HKEY_CURRENT_USER. On Windows the registry is asked (a 32-bit
// program on 64-bit Windows is shown the 32-bit view, where the simulator's set-up wrote it); the
// native companion reads the registry files of the Wine prefix that the name rules use.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lib/companion/simulator/simulator_facts.h"

// What one of the two keys records.
struct RecordedFolder {
  std::string key;  // in full: "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Microsoft Games\Flight Simulator\9.0"
  // The folder the value names, a REG_EXPAND_SZ expanded, without its final backslashes (a drive's
  // root keeps one, "C:\"), in the system's code page; empty when there is no such value, or
  // `problem` says why it names no folder.
  std::string recorded;
  std::string folder;   // the same as the system enters it: natively the folder on this disk
  std::string problem;  // why the value names no folder, in words for the user; else empty
};

// Where the registry is read from, for the user: "in the Wine prefix /home/pilot/.wine" natively,
// empty on Windows.
std::string RegistryPlace();

// What HKEY_LOCAL_MACHINE records, then what HKEY_CURRENT_USER records.
std::vector<RecordedFolder> RecordedSimulatorFolders();

// Windows expands a REG_EXPAND_SZ to at most 32,767 characters with the NUL that ends it
// (ExpandEnvironmentStrings), and cuts a longer expansion there: a value whose expansion reaches
// this many characters names no folder, as it may be cut, and no folder's name is so long.
constexpr std::size_t kLongestExpansion = 32766;

// Why such a value names no folder, for RecordedFolder::problem.
std::string ExpansionTooLong();

// `folder` without its final backslashes, but for the one of a drive's root ("C:\"), as "C:" alone
// names the drive's current folder.
std::string WithoutFinalBackslash(std::string folder);
