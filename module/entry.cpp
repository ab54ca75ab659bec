// The library's own entry point, in place of the C runtime's: every load and unload notification
// is answered with success and nothing else happens, so loading the module neither reads the
// configuration nor renames anything. All work happens inside the two routines.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI KorvanelEntry(HINSTANCE, DWORD, LPVOID) { return TRUE; }
