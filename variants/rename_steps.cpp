/*
 * Holds the two rename tables and builds the names they index. The steps refer to kinds of name,
 * not to paths, so one table serves every position. BuildVariantNames has to succeed before
 * RunSteps uses the derived names.
 */
#include "rename_steps.h"

namespace {

// If the second file is missing, the middle step fails and the active file still ends under the
// second name.
const RenameStep kSwap2Steps[] = {
    {kActiveName, kHoldingName},
    {kSecondName, kActiveName},
    {kHoldingName, kSecondName},
};

const RenameStep kSwap3Steps[] = {
    {kActiveName, kHoldingName},
    {kThirdName, kActiveName},
    {kSecondName, kThirdName},
    {kHoldingName, kSecondName},
};

}  // namespace

const RenameSequence kSwap2Sequence = {"PathSwap2", kSwap2Steps, sizeof kSwap2Steps / sizeof kSwap2Steps[0]};
const RenameSequence kSwap3Sequence = {"PathSwap3", kSwap3Steps, sizeof kSwap3Steps / sizeof kSwap3Steps[0]};

char VariantSuffix(VariantName name) {
  switch (name) {
    case kSecondName: return '2';
    case kThirdName: return '3';
    case kHoldingName: return 'x';
    case kActiveName: break;
  }
  return '\0';
}

bool BuildVariantNames(VariantNames& names) {
  const char* path = names.names[kActiveName];
  unsigned length = 0;
  while (length < kPathBufferSize && path[length] != '\0') ++length;
  if (length > kLongestPath) return false;
  for (unsigned name = kSecondName; name < kVariantNameCount; ++name) {
    char* out = names.names[name];
    for (unsigned i = 0; i < length; ++i) out[i] = path[i];
    // At 198 bytes the suffix lands at index 198 and the terminator at 199, the buffer's last.
    out[length] = VariantSuffix(static_cast<VariantName>(name));
    out[length + 1] = '\0';
  }
  return true;
}
