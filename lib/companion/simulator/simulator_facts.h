// What the simulator calls itself and where its set-up records its folder, written once here for the
// tools; the installer's script takes the same three from this file (packaging/CMakeLists.txt).
#pragma once

// The simulator's program, in any letter case.
inline constexpr char kSimulatorProgram[] = "FS9.EXE";

// The key below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, and the string value in it, that the
// simulator's set-up writes its folder to.
inline constexpr char kSimulatorKey[] = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
inline constexpr char kSimulatorValue[] = "EXE Path";
