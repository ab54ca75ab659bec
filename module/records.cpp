// The two records that the simulator looks up by name. They are set when the library is built and
// never written afterwards; both lie in initialized writable data, where the simulator expects them.
#include "module/records.h"

#include "variants/routines.h"

extern "C" {

ModuleLinkage Linkage = {
    kModuleId, PathSwap2Pass, PathSwap3Pass, 0, 0, kModuleInterfaceVersion, nullptr,
};

// All zero, so kept in .data by name rather than left to the zero-filled section.
__attribute__((section(".data"))) ModuleImports ImportTable = {{0, 0}};

}  // extern "C"
