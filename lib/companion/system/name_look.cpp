#include "lib/companion/system/name_look.h"

#include "lib/model/kept_look_ups.h"

namespace {

std::uint64_t looksOnDisk = 0;

}  // namespace

NameFacts LookUpName(const std::string& name) {
  // A check, plan or refresh asks of a name several times: what it found is kept for its length.
  static KeptMap<std::string, NameFacts> known;
  static KeptOne<std::string> folder;
  const std::string key = folder.Get(CurrentFolder) + '\0' + name;
  if (const NameFacts* found = known.Find(key)) return *found;
  ++looksOnDisk;
  return known.Keep(key, LookAtNameOnDisk(name));
}

std::uint64_t NamesLookedUpOnDisk() { return looksOnDisk; }
