/*
 * Plays rename sequences against entries held in memory, so no file on disk is renamed.
 * RunSequence or RunSteps drives a ModelRenames visitor, which hands each step to
 * NameModel::Rename and records the outcome. The model is changed in place, so a step meets
 * whatever the earlier steps left behind.
 */
#include "name_model.h"

#include <algorithm>

const char* DescribeOutcome(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::kRenamed: return "renamed";
    case RenameOutcome::kEmptyName: return "fails: the name is empty";
    case RenameOutcome::kSourceMissing: return "fails: nothing stands under the name";
    case RenameOutcome::kTargetExists: return "fails: the new name is taken";
    case RenameOutcome::kRefused: return "fails: the system refused it";
  }
  return "";
}

namespace {

// Unsigned bytes keep the order the same whether char is signed or not. Backslash folds to slash
// on every platform, letter case only on Windows and only for A to Z.
unsigned char NameByte(char c) {
  if (c == '\\') return '/';
#ifdef _WIN32
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
#endif
  return static_cast<unsigned char>(c);
}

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
  // A missing source is reported even if the target is taken too; both checks come before any
  // change to the entries.
  if (Exists(to)) return RenameOutcome::kTargetExists;
  // The contents are moved out first because erase invalidates `source`.
  std::string contents = std::move(source->second);
  entries.erase(source);
  entries.emplace(to, std::move(contents));
  return RenameOutcome::kRenamed;
}

namespace {

struct ModelRenames {
  NameModel& model;
  ModelledPass pass;
  // Stays 0 under ModelSteps, which calls RunSteps without a call to Position.
  unsigned position = 0;

  void Position(unsigned at, const VariantNames& names, bool actedOn) {
    position = at;
    pass.positions.push_back({at, names.names[kActiveName], actedOn});
  }
  void Rename(const RenameStep& step, const char* from, const char* to) {
    pass.renames.push_back({position, step, from, to, model.Rename(from, to)});
  }
};

// Fills in `names` for `path` as a pass does for the path it reads; false for a path too long to
// act on.
bool NamesOf(const std::string& path, VariantNames& names) {
  // Keeps the copy and its terminator inside the 200-byte buffer: 199 bytes still fit here, and
  // BuildVariantNames then turns them down, its limit being 198.
  if (path.size() >= kPathBufferSize) return false;
  path.copy(names.names[kActiveName], path.size());
  names.names[kActiveName][path.size()] = '\0';
  return BuildVariantNames(names);
}

}  // namespace

std::vector<ModelledRename> ModelSteps(const RenameSequence& sequence, const std::string& path, NameModel& model) {
  ModelRenames visitor{model, {}};
  VariantNames names;
  if (NamesOf(path, names)) RunSteps(sequence, names, visitor);
  return visitor.pass.renames;
}

std::string VariantNameOf(const std::string& path, VariantName name) {
  VariantNames names;
  return NamesOf(path, names) ? names.names[name] : "";
}

ModelledPass ModelPass(const RenameSequence& sequence, NameModel& model) {
  ModelRenames visitor{model, {}};
  RunSequence(sequence, visitor);
  return visitor.pass;
}
