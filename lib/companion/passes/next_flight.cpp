#include "lib/companion/passes/next_flight.h"

#include <algorithm>

std::vector<ActiveFile> ActiveFilesAfter(const PassReport& report, const Pass& pass,
                                         const std::vector<ModelledPosition>& positions) {
  std::vector<ActiveFile> files;
  for (const Group& group : GroupsActedOn(pass, positions)) {
    const std::string* label = report.after.Find(group.path);
    ActiveFile file{group, label != nullptr, label != nullptr ? *label : "", {}};
    // A plan leaves the file where it is now, under its label; a run has put it under the active name.
    if (file.exists) file.facts = LookUpName(report.ran ? group.path : file.from);
    files.push_back(file);
  }
  return files;
}

const ActiveFile* FileOfPosition(const std::vector<ActiveFile>& files, unsigned position) {
  for (const ActiveFile& file : files) {
    const std::vector<unsigned>& positions = file.group.positions;
    if (std::find(positions.begin(), positions.end(), position) != positions.end()) return &file;
  }
  return nullptr;
}
