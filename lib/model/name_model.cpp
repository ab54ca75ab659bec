#include "lib/model/name_model.h"

#include <algorithm>
#include <string_view>
#include <utility>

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

// How many "/" a name on disk holds.
size_t Depth(const std::string& spelt) { return static_cast<size_t>(std::count(spelt.begin(), spelt.end(), '/')); }

// Part `part` of a name on disk (counted from 0), between its separators; the name holds at least
// `part` of them.
std::string_view PartOf(const std::string& spelt, size_t part) {
  size_t begin = 0;
  for (; part > 0; --part) begin = spelt.find('/', begin) + 1;
  return std::string_view(spelt).substr(begin, spelt.find('/', begin) - begin);
}

// Cuts a name on disk to its folder; false, leaving it whole, for the root, a device and a name
// without a folder, which have none.
bool CutToFolder(std::string& spelt) {
  const size_t slash = spelt.find_last_of('/');
  if (slash == std::string::npos || slash == 0 || spelt.compare(0, 4, "//./") == 0) return false;
  spelt.resize(slash);
  return true;
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) { return NameIdentity(a) == NameIdentity(b); }

RenameOutcome OutcomeOfDevices(const std::string& from, const std::string& to) {
  if (!DeviceNamed(from).empty()) return RenameOutcome::kSourceMissing;
  if (!DeviceNamed(to).empty()) return RenameOutcome::kTargetExists;
  return RenameOutcome::kRenamed;
}

NameModel::Entries::const_iterator NameModel::Locate(const std::string& spelt) const {
  if (spelt.empty() || depths_.count(Depth(spelt)) == 0) return entries_.end();
  const auto exact = entries_.find(spelt);
  if (exact != entries_.end()) return exact;
  // Wine looks for each part as it is spelt first, and where it is not there, for the first name in
  // its folder with the same letters: of the names that share their letters with `spelt`, those
  // that share the spelling of each part in turn, where any does.
  const auto same = byLetters_.find(FoldedIdentity(spelt));
  if (same == byLetters_.end()) return entries_.end();
  if (same->second.size() == 1) return entries_.find(*same->second.begin());
  std::vector<const std::string*> found;
  for (const std::string& name : same->second) found.push_back(&name);
  const size_t parts = Depth(spelt) + 1;
  for (size_t part = 0; part < parts && found.size() > 1; ++part) {
    const std::string_view given = PartOf(spelt, part);
    std::vector<const std::string*> spelled;
    for (const std::string* name : found) {
      if (PartOf(*name, part) == given) spelled.push_back(name);
    }
    if (!spelled.empty()) found = spelled;
  }
  return entries_.find(*found.front());
}

bool NameModel::Taken(const std::string& letters) const {
  if (byLetters_.count(letters) != 0) return true;
  // The names inside it follow it in order, among those that begin as it does.
  for (auto inside = byLetters_.upper_bound(letters);
       inside != byLetters_.end() && inside->first.compare(0, letters.size(), letters) == 0; ++inside) {
    if (IsInside(inside->first, letters)) return true;
  }
  return false;
}

void NameModel::Put(std::string spelt, Entry entry) {
  if (entries_.count(spelt) == 0) {
    byLetters_[FoldedIdentity(spelt)].insert(spelt);
    ++depths_[Depth(spelt)];
  }
  entries_.insert_or_assign(std::move(spelt), std::move(entry));
}

NameModel::Entries::iterator NameModel::Remove(Entries::iterator at) {
  const auto same = byLetters_.find(FoldedIdentity(at->first));
  same->second.erase(at->first);
  if (same->second.empty()) byLetters_.erase(same);
  const auto depth = depths_.find(Depth(at->first));
  if (--depth->second == 0) depths_.erase(depth);
  return entries_.erase(at);
}

std::string NameModel::KeyFor(std::string spelt) const {
  for (std::string folder = spelt; CutToFolder(folder);) {
    const auto held = Locate(folder);
    if (held == entries_.end()) continue;
    std::string key = held->first;
    key.append(spelt, folder.size());
    return key;
  }
  return spelt;
}

void NameModel::Set(const std::string& name, std::string label) {
  if (name.empty() || !DeviceNamed(name).empty()) return;
  // A name found in another letter case is the same file, but for a twin that stands on disk, whose
  // identity is its own.
  std::string spelt = NameOnDisk(name);
  const auto found = Locate(spelt);
  std::string key = found != entries_.end() && NameIdentity(found->second.name) == NameIdentity(name)
                        ? found->first
                        : KeyFor(std::move(spelt));
  if (key.empty()) return;
  Put(std::move(key), {name, std::move(label)});
}

const std::string* NameModel::Find(const std::string& name) const {
  const auto found = Locate(NameOnDisk(name));
  return found == entries_.end() ? nullptr : &found->second.label;
}

RenameOutcome NameModel::Rename(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return RenameOutcome::kEmptyName;
  const RenameOutcome device = OutcomeOfDevices(from, to);
  if (device != RenameOutcome::kRenamed) return device;
  const auto found = Locate(NameOnDisk(from));
  if (found == entries_.end()) return RenameOutcome::kSourceMissing;
  const std::string source = found->first;
  const std::string target = KeyFor(NameOnDisk(to));
  const std::string sourceLetters = FoldedIdentity(source);
  const std::string targetLetters = FoldedIdentity(target);
  if (sourceLetters == FoldedIdentity(NameOnDisk("."))) return RenameOutcome::kRefused;
  if (IsInside(targetLetters, sourceLetters)) return RenameOutcome::kIntoItself;
  // A name taken in any letter case is taken; a name that holds something stands on disk, as a
  // folder at least.
  if (Taken(targetLetters)) return RenameOutcome::kTargetExists;
  // The names inside it follow it in order, among those that begin as it does; each is put under
  // its new name once all have left their old one.
  std::vector<std::pair<std::string, Entry>> moved;
  for (auto at = entries_.lower_bound(source);
       at != entries_.end() && at->first.compare(0, source.size(), source) == 0;) {
    std::string tail;
    if (at->first == source) {
      moved.push_back({target, {to, std::move(at->second.label)}});
    } else if (IsInside(at->first, source, &tail)) {
      moved.push_back({target + "/" + tail, {NameInside(to, tail), std::move(at->second.label)}});
    } else {
      ++at;
      continue;
    }
    at = Remove(at);
  }
  for (auto& [spelt, entry] : moved) Put(std::move(spelt), std::move(entry));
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
  roles.reserve(kRoleCount);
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
  // A path too long to have names moves nothing.
  VariantNames names;
  if (!NamesOf(path, names)) return {};
  for (Role role : RolesOf(pass)) {
    const std::string name = names.names[role];
    const OwnFileReach reach = OwnFileMovedBy(name);
    if (reach.what != OwnFile::kNone) return {reach.what, role, name, reach.itself};
  }
  return {};
}
