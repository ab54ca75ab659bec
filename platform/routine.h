// How the host calls the module's two routines: no arguments, no result, and the callee clears the
// stack (stdcall) on 32-bit Windows, as the simulator expects.
#pragma once

#ifdef _WIN32
#define KORVANEL_ROUTINE __stdcall
#else
#define KORVANEL_ROUTINE
#endif

typedef void(KORVANEL_ROUTINE* ModuleRoutine)();
