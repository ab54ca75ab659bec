#include "variants/routines.h"

#include "platform/platform_api.h"
#include "variants/pass_record.h"

namespace {

// Renames on disk; the result is not looked at, so each step runs whatever became of the last.
struct DiskRenames {
  void Position(unsigned, const VariantNames&, bool) {}
  void Rename(const RenameStep&, const char* from, const char* to) { MoveFileA(from, to); }
};

}  // namespace

void KORVANEL_ROUTINE PathSwap2Pass() {
  DiskRenames disk;
  RunSequence(kStartPass, disk);
}

void KORVANEL_ROUTINE PathSwap3Pass() {
  DiskRenames disk;
  RunSequence(kStopPass, disk);
}
