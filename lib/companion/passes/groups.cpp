#include "lib/companion/passes/groups.h"

#include <iterator>
#include <set>
#include <utility>

#include "lib/companion/system/system.h"

PathsRead::PathsRead() {
  for (const Pass* pass : kPasses) {
    std::vector<std::string>& paths = paths_[pass->section];
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      char path[kPathBufferSize];
      ReadVariantPath(pass->section, position, path);
      paths.push_back(path);
    }
  }
}

void PathsRead::operator()(const char* section, unsigned position, char* buffer) const {
  const auto found = paths_.find(section);
  const std::string path = found != paths_.end() && position >= kFirstPosition && position <= kLastPosition
                               ? found->second[position - kFirstPosition]
                               : "";
  path.copy(buffer, kPathBufferSize - 1);
  buffer[path.size() < kPathBufferSize ? path.size() : kPathBufferSize - 1] = '\0';
}

bool GroupStandsOnDisk(const Pass& pass, const std::string& path) {
  for (Role role : RolesOf(pass)) {
    const std::string name = VariantNameOf(path, role);
    if (!name.empty() && LookUpName(name).exists) return true;
  }
  return false;
}

std::vector<PositionNames> ReadPositions(const Pass& pass, const PathsRead& paths) {
  struct Reader {
    std::vector<PositionNames> positions;
    void Position(unsigned position, const VariantNames& names, bool actedOn) {
      positions.push_back({position, actedOn, names});
    }
    void Rename(const RenameStep&, const char*, const char*) {}
  } reader;
  RunSequence(pass, reader, paths);
  return reader.positions;
}

const char* RoleName(Role role) {
  static const char* const kNames[kRoleCount] = {"active", "second", "third", "holding"};
  return kNames[role];
}

std::vector<std::string> NamesThatMatter(const PathsRead& paths, const std::vector<std::string>& alsoRead) {
  std::vector<std::vector<std::string>> groups;
  for (const Pass* pass : kPasses) {
    for (const PositionNames& position : ReadPositions(*pass, paths)) {
      if (!position.actedOn) continue;
      groups.emplace_back(std::begin(position.names.names), std::end(position.names.names));
    }
  }
  for (const std::string& path : alsoRead) {
    if (!ActedOn(path.size())) continue;
    groups.emplace_back();
    groups.back().reserve(kRoleCount);
    for (unsigned role = kActive; role < kRoleCount; ++role) groups.back().push_back(VariantNameOf(path, static_cast<Role>(role)));
  }
  std::vector<std::string> names;
  std::set<std::string> seen;
  // A name's letter-case twins on a Linux disk matter too: Wine takes one for the name once the
  // file of its own spelling has moved.
  const auto add = [&](const std::string& name) {
    if (name.empty() || !seen.insert(NameIdentity(name)).second) return;
    names.push_back(name);
    for (const std::string& twin : LetterCaseTwins(name)) {
      if (seen.insert(NameIdentity(twin)).second) names.push_back(twin);
    }
  };
  for (const auto& group : groups) {
    for (const std::string& name : group) add(name);
  }
  // The configuration, so that a plan knows which file stands under its name after a group moved
  // it, or the folder it is in, and the module reads its next position from that file.
  add(kConfigFileName);
  // A name inside a folder that a group renames comes, after the rename, from inside another name
  // of that group: those names matter too, as deep as folders of groups nest, which is at most as
  // deep as there are groups. The simulator's folder itself, and the folders above it, are never
  // renamed (a folder in use cannot be), so nothing is followed out of them; nor is a folder that
  // holds another name of its own group ("a\" with "a\2"): it would move into itself, and nothing
  // moves onto it while it stands.
  const std::string here = NameIdentity(".");
  std::vector<std::vector<std::string>> identities;  // by group, the folders followed out of
  identities.reserve(groups.size());
  for (const auto& group : groups) {
    std::vector<std::string> followed;
    followed.reserve(group.size());
    for (const std::string& name : group) followed.push_back(NameIdentity(name));
    std::vector<bool> holdsItsOwn;
    for (const std::string& identity : followed) {
      bool holds = identity == here || IsInside(here, identity);
      for (const std::string& other : followed) holds = holds || IsInside(other, identity);
      holdsItsOwn.push_back(holds);
    }
    for (size_t i = 0; i < followed.size(); ++i) {
      if (holdsItsOwn[i]) followed[i].clear();
    }
    identities.push_back(std::move(followed));
  }
  size_t from = 0;
  for (size_t depth = 0; depth < groups.size() && from < names.size(); ++depth) {
    const size_t to = names.size();
    for (size_t at = from; at < to; ++at) {
      const std::string inner = NameIdentity(names[at]);
      for (size_t group = 0; group < groups.size(); ++group) {
        for (const std::string& folder : identities[group]) {
          std::string tail;
          if (!IsInside(inner, folder, &tail)) continue;
          for (const std::string& other : groups[group]) add(NameInside(other, tail));
        }
      }
    }
    from = to;
  }
  return names;
}

NameModel LoadNamesFromDisk(const std::vector<std::string>& names) {
  LookAtNamesFirst(names);
  NameModel model;
  for (const std::string& name : names) {
    if (LookUpName(name).exists) model.Set(name, name);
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
