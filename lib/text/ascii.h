// Letter case of the ASCII letters alone, as the profile reader matches section and key names and
// as the registry and Wine's drive letters find names; every other byte stays as it is.
#pragma once

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
