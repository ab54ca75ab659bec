// The code page's bytes of a UTF-16 unit, as Wine makes them: Windows-1252 and its best fits
// (UnitInCodePage, profile_lines.h).
#include "lib/reader/profile_lines.h"

#include "lib/text/windows_1252.h"

std::string UnitInCodePage(unsigned unit, bool& itself) {
  unsigned char byte;
  itself = windows1252::FromUtf16(unit, byte);
  return std::string(1, static_cast<char>(byte));
}
