#include "lib/model/name_model.h"


namespace {

// Fills in `names` for `path` as a pass does for the path it reads; false for a path too long to
// act on.
bool NamesOf(const std::string& path, VariantNames& names) {
  if (path.size() >= kPathBufferSize) return false;
  path.copy(names.names[kActive], path.size());
  names.names[kActive][path.size()] = '\0';
  return BuildVariantNames(names);
}

struct ModelRenames {
  NameModel& model;
  void Rename(const RenameStep&, const char* from, const char* to) { model.Rename(from, to); }
};

}  // namespace

bool SameName(const std::string& a, const std::string& b) { return NameIdentity(a) == NameIdentity(b); }

void NameModel::Set(const std::string& name, std::string label) {
  if (!name.empty()) entries_[NameIdentity(name)] = {name, std::move(label)};
}

const std::string* NameModel::Find(const std::string& name) const {
  const auto found = entries_.find(NameIdentity(name));
  return found == entries_.end() ? nullptr : &found->second.label;
}

RenameOutcome NameModel::Rename(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return RenameOutcome::kEmptyName;
  const std::string source = NameIdentity(from);
  const std::string target = NameIdentity(to);
  if (entries_.count(source) == 0) return RenameOutcome::kSourceMissing;
  if (source == NameIdentity(".")) return RenameOutcome::kRefused;
  if (IsInside(target, source)) return RenameOutcome::kIntoItself;
  // A name that holds something stands on disk, as a folder at least.
  for (const auto& [identity, entry] : entries_) {
    if (identity == target || IsInside(identity, target)) return RenameOutcome::kTargetExists;
  }
  std::map<std::string, Entry> moved;
  for (auto at = entries_.begin(); at != entries_.end();) {
    std::string tail;
    if (at->first == source) {
      moved[target] = {to, std::move(at->second.label)};
    } else if (IsInside(at->first, source, &tail)) {
      moved[target + "/" + tail] = {NameInside(to, tail), std::move(at->second.label)};
    } else {
      ++at;
      continue;
    }
    at = entries_.erase(at);
  }
  for (auto& [identity, entry] : moved) entries_[identity] = std::move(entry);
  return RenameOutcome::kRenamed;
}

bool NameModel::operator==(const NameModel& other) const {
  if (entries_.size() != other.entries_.size()) return false;
  for (const auto& [identity, entry] : entries_) {
    const auto found = other.entries_.find(identity);
    if (found == other.entries_.end() || found->second.label != entry.label) return false;
  }
  return true;
}

std::string VariantNameOf(const std::string& path, Role role) {
  VariantNames names;
  return NamesOf(path, names) ? names.names[role] : "";
}

std::vector<Role> RolesOf(const Pass& pass) {
  std::vector<Role> roles;
  for (unsigned role = kActive; role < kRoleCount; ++role) {
    for (unsigned i = 0; i < pass.stepCount; ++i) {
      if (pass.steps[i].from == role || pass.steps[i].to == role) {
        roles.push_back(static_cast<Role>(role));
        break;
      }
    }
  }
  return roles;
}

void ModelSteps(const Pass& pass, const std::string& path, NameModel& model, unsigned stepCount) {
  ModelRenames visitor{model};
  VariantNames names;
  if (NamesOf(path, names)) RunSteps(pass, names, visitor, stepCount);
}

OwnFileMove OwnFileMovedByPass(const Pass& pass, const std::string& path) {
  for (Role role : RolesOf(pass)) {
    const std::string name = VariantNameOf(path, role);
    const OwnFile what = OwnFileMovedBy(name);
    if (what != OwnFile::kNone) return {what, role, name};
  }
  return {};
}
