// A module whose records are wrong in several ways, for the loader stand-in to find fault with:
// the wrong identifier and interface version, no start routine, and no ImportTable at all.
#include <stdint.h>

namespace {
void Stop() {}
}  // namespace

extern "C" {
__declspec(dllexport) uint32_t Linkage[7] = {
    0x000002DA, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Stop)), 0, 0, 0x00000800, 0,
};
}
