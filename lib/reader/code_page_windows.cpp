// The code page's bytes of a UTF-16 unit, as Windows itself makes them (UnitInCodePage,
// profile_lines.h).
#include "lib/reader/profile_lines.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

std::string UnitInCodePage(unsigned unit, bool& itself) {
  const wchar_t wide = static_cast<wchar_t>(unit);
  char exact[8];
  BOOL defaulted = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, exact, sizeof exact, nullptr, &defaulted);
  itself = length > 0 && !defaulted;
  if (itself) return std::string(exact, static_cast<std::size_t>(length));
  char fit[8];
  const int fitted = WideCharToMultiByte(CP_ACP, 0, &wide, 1, fit, sizeof fit, nullptr, nullptr);
  return fitted > 0 ? std::string(fit, static_cast<std::size_t>(fitted)) : std::string("?");
}
