/*
 * Plays a pass's renames on a map of names instead of the disk. ModelSteps builds the variant
 * names of a path, then RunSteps drives a visitor that hands each rename to NameModel::Rename.
 * NameOrder decides which spellings share an entry, so every lookup and collision follows it.
 */
#include "name_model.h"

#include <algorithm>

namespace {

// Unsigned, so bytes above 7F sort alike whether or not char is signed.
unsigned char NameByte(char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  return static_cast<unsigned char>(c);
}

// Fills in `names` for `path` as a pass does for the path it reads; false for a path too long to
// act on.
bool NamesOf(const std::string& path, VariantNames& names) {
  if (path.size() >= kPathBufferSize) return false;
  path.copy(names.names[kActive], path.size());
  names.names[kActive][path.size()] = '\0';
  return BuildVariantNames(names);
}

// Drops the outcome: a rename that fails leaves the model unchanged and RunSteps is not told.
struct ModelRenames {
  NameModel& model;
  void Rename(const RenameStep&, const char* from, const char* to) { model.Rename(from, to); }
};

}  // namespace

bool NameOrder::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return NameByte(x) < NameByte(y); });
}

bool SameName(const std::string& a, const std::string& b) {
  const NameOrder order;
  return !order(a, b) && !order(b, a);
}

RenameOutcome NameModel::Rename(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return RenameOutcome::kEmptyName;
  auto source = entries.find(from);
  if (source == entries.end()) return RenameOutcome::kSourceMissing;
  // The source is still an entry here, so renaming "A.bgl" to "a.bgl" gives kTargetExists.
  if (Exists(to)) return RenameOutcome::kTargetExists;
  // Taken out first, since erase destroys the entry.
  std::string contents = std::move(source->second);
  entries.erase(source);
  entries.emplace(to, std::move(contents));
  return RenameOutcome::kRenamed;
}

std::string VariantNameOf(const std::string& path, Role role) {
  VariantNames names;
  return NamesOf(path, names) ? names.names[role] : "";
}

std::vector<Role> RolesOf(const Pass& pass) {
  std::vector<Role> roles;
  // With roles in the outer loop, each is listed once and in enum order, whatever the order of the
  // steps.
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
