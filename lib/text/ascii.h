// Letter case of the ASCII letters alone, as the profile reader matches section and key names and
// as the registry and Wine's drive letters find names; every other byte stays as it is.
#pragma once

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether every character of `text` (bytes or UTF-16 units) is ASCII, which every code page of
// Windows and UTF-8 spell alike, and which upper case maps in one way: most names are, and are then
// converted without a call to the system.
template <class Text>
bool IsAscii(const Text& text) {
  for (const auto unit : text) {
    if (static_cast<unsigned>(unit) >= 0x80) return false;
  }
  return true;
}
