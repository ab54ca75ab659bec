/*
 * Defines the start and stop passes as constant records and derives the names their steps refer
 * to. RunSequence has BuildVariantNames fill the names from each path, then RunSteps walks the
 * table with the roles as indexes into them. A failed build means no step runs for that path.
 */
#include "variants/pass_record.h"

#include "variants/routines.h"

namespace {

const RenameStep kStartSteps[] = {
    {kActive, kHolding},
    {kSecond, kActive},
    {kHolding, kSecond},
};

// Each step frees the name the next one takes: contents 1, 2, 3 under active, second, third end as
// 3, 1, 2.
const RenameStep kStopSteps[] = {
    {kActive, kHolding},
    {kThird, kActive},
    {kSecond, kThird},
    {kHolding, kSecond},
};

}  // namespace

const Pass kStartPass = {"PathSwap2", kStartSteps, sizeof kStartSteps / sizeof kStartSteps[0], 2, PathSwap2Pass};
const Pass kStopPass = {"PathSwap3", kStopSteps, sizeof kStopSteps / sizeof kStopSteps[0], 3, PathSwap3Pass};
const Pass* const kPasses[2] = {&kStartPass, &kStopPass};

char RoleSuffix(Role role) {
  switch (role) {
    case kSecond: return '2';
    case kThird: return '3';
    case kHolding: return 'x';
    case kActive: break;
  }
  return '\0';
}

bool BuildVariantNames(VariantNames& names) {
  const char* path = names.names[kActive];
  unsigned length = 0;
  while (length < kPathBufferSize && path[length] != '\0') ++length;
  if (!ActedOn(length)) return false;
  for (unsigned role = kSecond; role < kRoleCount; ++role) {
    char* out = names.names[role];
    for (unsigned i = 0; i < length; ++i) out[i] = path[i];
    out[length] = RoleSuffix(static_cast<Role>(role));
    out[length + 1] = '\0';
  }
  return true;
}
