#include "groups.h"

#include "system.h"

std::vector<PositionNames> ReadPositions(const RenameSequence& sequence) {
  struct Reader {
    std::vector<PositionNames> positions;
    void Position(unsigned position, const VariantNames& names, bool actedOn) {
      positions.push_back({position, actedOn, names});
    }
    void Rename(const RenameStep&, const char*, const char*) {}
  } reader;
  RunSequence(sequence, reader);
  return reader.positions;
}

std::vector<VariantName> NamesUsedBy(const RenameSequence& sequence) {
  std::vector<VariantName> used;
  for (unsigned name = kActiveName; name < kVariantNameCount; ++name) {
    for (unsigned i = 0; i < sequence.stepCount; ++i) {
      if (sequence.steps[i].from == name || sequence.steps[i].to == name) {
        used.push_back(static_cast<VariantName>(name));
        break;
      }
    }
  }
  return used;
}

const char* RoleName(VariantName name) {
  switch (name) {
    case kActiveName: return "active";
    case kSecondName: return "second";
    case kThirdName: return "third";
    case kHoldingName: return "holding";
  }
  return "";
}

const char* PassName(const RenameSequence& sequence) { return &sequence == &kSwap2Sequence ? "start" : "stop"; }

NameModel LoadNamesFromDisk() {
  NameModel model;
  for (const RenameSequence* sequence : {&kSwap2Sequence, &kSwap3Sequence}) {
    for (const PositionNames& position : ReadPositions(*sequence)) {
      if (!position.actedOn) continue;
      for (const char* name : position.names.names) {
        if (LookUpName(name).exists) model.entries.emplace(name, name);
      }
    }
  }
  return model;
}

std::vector<Group> GroupsActedOn(const RenameSequence& sequence, const std::vector<ModelledPosition>& positions) {
  std::vector<Group> groups;
  for (const ModelledPosition& position : positions) {
    if (!position.actedOn) continue;
    Group* same = nullptr;
    for (Group& group : groups) {
      if (SameName(group.path, position.path)) same = &group;
    }
    if (same != nullptr) {
      same->positions.push_back(position.position);
      continue;
    }
    Group group{{position.position}, position.path, {}};
    for (VariantName name : NamesUsedBy(sequence)) group.names.emplace_back(name, VariantNameOf(position.path, name));
    groups.push_back(group);
  }
  return groups;
}
