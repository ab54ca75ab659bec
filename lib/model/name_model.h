// A model of which names exist on disk, on which a pass's rename steps run exactly as they do on the
// disk itself. The companion previews a pass with it; the tests hold it against the real renames.
// Not part of the module: it uses the standard library freely.
#pragma once

#include <map>
#include <set>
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

// What a rename from or to a device of Windows (DeviceNamed, name_identity.h) ends in, whatever
// stands on disk: nothing stands under a device's name as a file, so a rename from one finds nothing
// under it; and the device holds its name, so a rename to one finds that name taken, as Windows and
// Wine both say ("the file exists"). kRenamed where neither name is a device.
RenameOutcome OutcomeOfDevices(const std::string& from, const std::string& to);

// Names and what stands under each (a label that tells files apart: a file's contents, say, or the
// name it stood under before a pass). A name inside a folder of the model moves with the folder, as
// on disk. Names are found as Wine finds them: in any letter case, but the spelling given first,
// part by part, so that of two names on a Linux disk that differ in letter case only (a.bgl and
// A.BGL), each finds its own file while it stands, and either the other once it has moved.
class NameModel {
 public:
  struct Entry {
    std::string name;   // as it was last spelt
    std::string label;
  };

  // Puts `label` under `name`, in place of what stood there (found as a rename finds it, but a
  // letter-case twin on disk, which is a file of its own). A device's name holds no file: nothing
  // is put under it.
  void Set(const std::string& name, std::string label);
  // The label under `name`, or null when nothing stands there.
  const std::string* Find(const std::string& name) const;
  bool Exists(const std::string& name) const { return Find(name) != nullptr; }
  // Moves what stands under `from` to `to`, with everything inside it, under the same rules as the
  // platform's rename: it never replaces anything (a name taken in any letter case is taken), never
  // moves to or from a device, and never moves the current folder (the simulator's), which Windows
  // and Wine keep from a rename while a process runs in it.
  RenameOutcome Rename(const std::string& from, const std::string& to);

  // Every name of the model with its label, by the name on disk it stands under (NameOnDisk, as the
  // model keeps it after its renames).
  const std::map<std::string, Entry>& entries() const { return entries_; }
  bool operator==(const NameModel& other) const;

 private:
  using Entries = std::map<std::string, Entry>;
  // The entry that a name on disk `spelt` (NameOnDisk) finds, as Wine finds it; end() for none.
  Entries::const_iterator Locate(const std::string& spelt) const;
  // The name on disk that a file put under a name is kept under: that name's NameOnDisk, `spelt`,
  // but with the folder of the model that it lies in spelt as the model keeps that folder.
  std::string KeyFor(std::string spelt) const;
  // Whether a name with the letters `letters` (FoldedIdentity), or one inside it, stands.
  bool Taken(const std::string& letters) const;
  // Puts `entry` under `spelt`, and takes the entry at `at` away, keeping byLetters_ and depths_
  // with entries_.
  void Put(std::string spelt, Entry entry);
  Entries::iterator Remove(Entries::iterator at);

  Entries entries_;  // by the name on disk
  // The names of entries_ by their letters folded: a name found in another letter case, and a
  // name taken in any, is looked up here rather than by folding every name at each look.
  std::map<std::string, std::set<std::string>> byLetters_;
  // How many names of entries_ hold each number of "/": folding letters keeps every "/" and makes
  // none, so a name is looked for, as spelt or by its letters, only where some name holds as many.
  std::map<size_t, unsigned> depths_;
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
  bool itself = true;  // the name reaches that file itself; false: a folder that holds it
};
OwnFileMove OwnFileMovedByPass(const Pass& pass, const std::string& path);
