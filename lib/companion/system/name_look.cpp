#include "lib/companion/system/name_look.h"

#include "lib/model/kept_look_ups.h"

namespace {

std::uint64_t looksOnDisk = 0;

}  // namespace

NameFacts LookUpName(const std::string& name) {
  // A check, plan or refresh asks of a name several times: what it found is kept for its length,
  // by the name alone, as one runs in the one current folder that its names are relative to.
  static KeptMap<std::string, NameFacts> known;
  if (const NameFacts* found = known.Find(name)) return *found;
  ++looksOnDisk;
  return known.Keep(name, LookAtNameOnDisk(name));
}

std::uint64_t NamesLookedUpOnDisk() { return looksOnDisk; }
