// The records through which the flight simulator recognises the module and reaches its routines.
#pragma once

#include <stdint.h>

#include "platform/routine.h"

// Seven 32-bit fields, in the order the simulator reads them.
struct ModuleLinkage {
  uint32_t moduleId;       // 0x000002D9
  ModuleRoutine start;     // PathSwap2Pass
  ModuleRoutine stop;      // PathSwap3Pass
  uint32_t reserved1;      // 0
  uint32_t reserved2;      // 0
  uint32_t version;        // 0x00000900
  void* next;              // null
};

// Two 32-bit words, both 0: the module asks the simulator for no service.
struct ModuleImports {
  uint32_t words[2];
};

constexpr uint32_t kModuleId = 0x000002D9;
constexpr uint32_t kModuleInterfaceVersion = 0x00000900;

// The simulator is a 32-bit program; where pointers have 32 bits the records are its size.
static_assert(sizeof(void*) != 4 || sizeof(ModuleLinkage) == 28, "the simulator reads seven 32-bit fields");
static_assert(sizeof(ModuleImports) == 8, "the simulator reads two 32-bit words");
