// The groups of variant names that the configuration gives each pass, read as the passes read them.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/companion/words/pass_words.h"
#include "lib/model/name_model.h"
#include "variants/pass_record.h"

// The paths of every position of both passes, read once through the module's own ReadVariantPath,
// for everything that one look at the configuration shows: a long file is then read ten times, as
// the module reads it, not ten times for each thing shown.
class PathsRead {
 public:
  PathsRead();
  // The paths given, by section, for positions 1 to 5 in order: a configuration without a disk.
  explicit PathsRead(std::map<std::string, std::vector<std::string>> paths) : paths_(std::move(paths)) {}
  // Gives the path read for `position` of `section`, as ReadVariantPath gives it.
  void operator()(const char* section, unsigned position, char* buffer) const;

 private:
  std::map<std::string, std::vector<std::string>> paths_;  // by section, by position from 1
};

struct PositionNames {
  unsigned position;
  bool actedOn;  // false: the path was too long and the pass passes over the position
  VariantNames names;
};

// The five positions of `pass`, read by the pass's own loop (which here renames nothing).
std::vector<PositionNames> ReadPositions(const Pass& pass, const PathsRead& paths);

// "active", "second", "third" or "holding".
const char* RoleName(Role role);


// Whether a file or folder stands on disk under a name of the group of `path` in `pass`: the path
// itself or one of the names derived from it.
bool GroupStandsOnDisk(const Pass& pass, const std::string& path);

// Every name whose file a pass of either section may move: the names of every group, those of the
// groups of `alsoRead` (paths that a pass reads from another file than the configuration as it
// stands, once an earlier position moved it), the configuration itself, and the names inside
// folders that groups rename.
std::vector<std::string> NamesThatMatter(const PathsRead& paths, const std::vector<std::string>& alsoRead = {});

// Those of `names` that exist on disk now, each labelled with itself, so that after a pass the
// label tells under which name a file stood before it.
NameModel LoadNamesFromDisk(const std::vector<std::string>& names);

// A position as a pass took it: the path it read, and whether it acted on it.
struct ModelledPosition {
  unsigned position;
  std::string path;
  bool actedOn;  // false: the path was too long and the position was passed over
};

// The groups that a pass acted on, each once however many positions name it, with its names.
struct Group {
  std::vector<unsigned> positions;
  std::string path;
  std::vector<std::pair<Role, std::string>> names;
};
std::vector<Group> GroupsActedOn(const Pass& pass, const std::vector<ModelledPosition>& positions);
