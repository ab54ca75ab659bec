// A program that imports what Windows XP lacks, one function of each kind, for the test that
// check_imports.py finds them. It is only read, never run.
#include <windows.h>
#include <stdlib.h>

int main() {
  SRWLOCK lock = SRWLOCK_INIT;
  AcquireSRWLockExclusive(&lock);           // a pattern of the list, from KERNEL32
  ULONGLONG ticks = GetTickCount64();       // a name of the list, from KERNEL32
  char digits[24];
  _itoa_s(static_cast<int>(ticks % 10), digits, sizeof digits, 10);  // a checked function of msvcrt.dll
  LONG value = 0;
  LONG unchanged = 1;
  WaitOnAddress(&value, &unchanged, sizeof value, 0);  // from a DLL that XP does not have
  return digits[0] == '0';
}
