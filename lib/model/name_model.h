// A model of which names exist on disk, on which a pass's rename steps run exactly as they do on the
// disk itself. The companion previews a pass with it; the tests hold it against the real renames.
// Not part of the module: it uses the standard library freely.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lib/model/name_identity.h"
#include "variants/pass_record.h"

enum class RenameOutcome {
  kRenamed,
  kEmptyName,      // one of the two names is empty
  kSourceMissing,  // nothing stands under the name to rename
  kTargetExists,   // the new name is taken, and a rename never replaces
  kIntoItself,     // the new name lies inside the folder to be renamed, where no system moves it
  kRefused,        // the system refused it for another reason (a file in use, access denied); the
                   // model has it only for the current folder, which the process runs in
};

// Whether `a` and `b` are two spellings of one name: they have one identity (name_identity.h).
bool SameName(const std::string& a, const std::string& b);

// Names and what stands under each (a label that tells files apart: a file's contents, say, or the
// name it stood under before a pass), each name once by its identity. A name inside a folder of the
// model moves with the folder, as on disk.
class NameModel {
 public:
  struct Entry {
    std::string name;   // as it was last spelt
    std::string label;
  };

  // Puts `label` under `name`, in place of what stood there.
  void Set(const std::string& name, std::string label);
  // The label under `name`, or null when nothing stands there.
  const std::string* Find(const std::string& name) const;
  bool Exists(const std::string& name) const { return Find(name) != nullptr; }
  // Moves what stands under `from` to `to`, with everything inside it, under the same rules as the
  // platform's rename: it never replaces anything, and never moves the current folder (the
  // simulator's), which Windows and Wine keep from a rename while a process runs in it.
  RenameOutcome Rename(const std::string& from, const std::string& to);

  // Every name of the model with its label, by identity.
  const std::map<std::string, Entry>& entries() const { return entries_; }
  bool operator==(const NameModel& other) const;

 private:
  std::map<std::string, Entry> entries_;  // by identity
};

// The name of `path` in `role`, built as the passes build it; empty for a path too long to have one.
std::string VariantNameOf(const std::string& path, Role role);

// The roles whose names the steps of `pass` rename from or to, in the order active, second, third,
// holding.
std::vector<Role> RolesOf(const Pass& pass);

// Makes the first `stepCount` renames of `pass` (all, by default) for one `path` in `model`.
void ModelSteps(const Pass& pass, const std::string& path, NameModel& model, unsigned stepCount = ~0u);

// The first name of `path` that `pass` renames, in the order of RolesOf, whose rename would move
// one of the simulator's own files (OwnFileMovedBy, name_identity.h): what it moves, and which
// name it is. `what` is OwnFile::kNone for a path whose every rename is safe, a path the pass
// passes over among them.
struct OwnFileMove {
  OwnFile what = OwnFile::kNone;
  Role role = kActive;
  std::string name;
};
OwnFileMove OwnFileMovedByPass(const Pass& pass, const std::string& path);
