/*
 * Nested scopes share one generation number, by which caches tell that their contents are stale.
 */
#include "lib/model/kept_look_ups.h"

namespace {

unsigned depth = 0;
// Not 0, which a cache holds before its first use.
std::uint64_t generation = 1;

}  // namespace

KeptLookUps::KeptLookUps() {
  if (depth++ == 0) ++generation;
}

KeptLookUps::~KeptLookUps() {
  if (--depth == 0) ++generation;
}

bool KeptLookUps::Open() { return depth > 0; }

std::uint64_t KeptLookUps::Generation() { return generation; }

void KeptLookUps::Forget() { ++generation; }
