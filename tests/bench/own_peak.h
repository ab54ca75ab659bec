// What a timing program tells of itself: the most memory it has held, and its own file, so that it
// can run itself again as a fresh process for each subject whose memory it shows.
#pragma once

#include <cstddef>
#include <string>

// The process's memory at its peak, in bytes: the pages it held in memory at most (natively the
// most resident, ru_maxrss; on Windows PeakWorkingSetSize), and on Windows the most it had
// committed (PeakPagefileUsage; 0 natively, where nothing tells it).
struct OwnPeak {
  std::size_t workingSet = 0;
  std::size_t committed = 0;
};
OwnPeak OwnPeakMemory();

// The full name of this program's file.
std::string OwnProgram();
