// A model of which names exist on disk, on which a pass's rename steps run exactly as they do on the
// disk itself. The companion previews a pass with it; the tests hold it against the real renames.
// Not part of the module: it uses the standard library freely.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pass.h"

enum class RenameOutcome {
  kRenamed,
  kEmptyName,      // one of the two names is empty
  kSourceMissing,  // nothing stands under the name to rename
  kTargetExists,   // the new name is taken, and a rename never replaces
  kRefused,        // the system refused it for another reason (a file in use, access denied); only
                   // a rename on disk has this outcome, the model never does
};

// Orders names as the platform's file system tells them apart: a backslash and a slash are one
// separator everywhere (our stand-ins read the one as the other), and letter case does not matter,
// on Windows as under Wine, whose names our stand-ins follow (ASCII letters only; other bytes compare
// as they stand). So two spellings of one name are one entry, as they are one file.
struct NameOrder {
  bool operator()(const std::string& a, const std::string& b) const;
};

// Whether `a` and `b` are two spellings of one name, by that order.
bool SameName(const std::string& a, const std::string& b);

// Names and what stands under each (a file's contents, say, or a label that tells files apart).
class NameModel {
 public:
  std::map<std::string, std::string, NameOrder> entries;

  bool Exists(const std::string& name) const { return entries.count(name) != 0; }
  // Moves what stands under `from` to `to`, under the same rules as the platform's rename.
  RenameOutcome Rename(const std::string& from, const std::string& to);
};

// The name of `path` in `role`, built as the passes build it; empty for a path too long to have one.
std::string VariantNameOf(const std::string& path, Role role);

// The roles whose names the steps of `pass` rename from or to, in the order active, second, third,
// holding.
std::vector<Role> RolesOf(const Pass& pass);

// Makes the first `stepCount` renames of `pass` (all, by default) for one `path` in `model`.
void ModelSteps(const Pass& pass, const std::string& path, NameModel& model, unsigned stepCount = ~0u);
