/*
 * Finds the names that the configured positions give a pass, looks up which of them exist on disk,
 * and gathers positions with the same path into groups. LoadNamesFromDisk builds on ReadPositions,
 * while GroupsActedOn works on positions already read.
 */
#include "groups.h"

#include "system.h"

std::vector<PositionNames> ReadPositions(const Pass& pass) {
  struct Reader {
    std::vector<PositionNames> positions;
    void Position(unsigned position, const VariantNames& names, bool actedOn) {
      positions.push_back({position, actedOn, names});
    }
    void Rename(const RenameStep&, const char*, const char*) {}
  } reader;
  RunSequence(pass, reader);
  return reader.positions;
}

const char* RoleName(Role role) {
  // Indexed by the value of Role, so the order has to be that of the enum.
  static const char* const kNames[kRoleCount] = {"active", "second", "third", "holding"};
  return kNames[role];
}

const Pass* PassNamed(const std::string& word) {
  for (const Pass* pass : kPasses) {
    if (word == pass->word) return pass;
  }
  // The word has to match exactly; callers get null for an unknown one.
  return nullptr;
}

NameModel LoadNamesFromDisk() {
  NameModel model;
  for (const Pass* pass : kPasses) {
    for (const PositionNames& position : ReadPositions(*pass)) {
      if (!position.actedOn) continue;
      for (const char* name : position.names.names) {
        if (LookUpName(name).exists) model.entries.emplace(name, name);
      }
    }
  }
  return model;
}

std::vector<Group> GroupsActedOn(const Pass& pass, const std::vector<ModelledPosition>& positions) {
  std::vector<Group> groups;
  for (const ModelledPosition& position : positions) {
    if (!position.actedOn) continue;
    Group* same = nullptr;
    for (Group& group : groups) {
      if (SameName(group.path, position.path)) same = &group;
    }
    // Positions 1 and 3 with the same path give one group {1, 3}, which keeps the path as position
    // 1 spells it.
    if (same != nullptr) {
      same->positions.push_back(position.position);
      continue;
    }
    Group group{{position.position}, position.path, {}};
    for (Role role : RolesOf(pass)) group.names.emplace_back(role, VariantNameOf(position.path, role));
    groups.push_back(group);
  }
  return groups;
}
