// The groups of variant names that the configuration gives each pass, read as the passes read them.
#pragma once

#include <string>
#include <vector>

#include "name_model.h"
#include "rename_steps.h"

struct PositionNames {
  unsigned position;
  bool actedOn;  // false: the path was too long and the pass passes over the position
  VariantNames names;
};

// The five positions of `sequence`, read by the pass's own loop (which here renames nothing).
std::vector<PositionNames> ReadPositions(const RenameSequence& sequence);

// The variant names that the steps of `sequence` rename from or to, in the order active, second,
// third, holding.
std::vector<VariantName> NamesUsedBy(const RenameSequence& sequence);

// "active", "second", "third" or "holding".
const char* RoleName(VariantName name);

// "start" for the two-way pass, "stop" for the three-way one: when the simulator runs it.
const char* PassName(const RenameSequence& sequence);

// Every name of both sections that exists on disk now, each labelled with itself, so that after a
// pass the label tells under which name a file stood before it.
NameModel LoadNamesFromDisk();

// The groups that a pass acted on, each once however many positions name it, with its names.
struct Group {
  std::vector<unsigned> positions;
  std::string path;
  std::vector<std::pair<VariantName, std::string>> names;
};
std::vector<Group> GroupsActedOn(const RenameSequence& sequence, const std::vector<ModelledPosition>& positions);
