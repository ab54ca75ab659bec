/*
 * Asks for the name's attributes but keeps only whether the call succeeded.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tests/bench/bare_look.h"

bool BareLook(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data) != 0;
}
