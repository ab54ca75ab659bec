#include "lib/wine_names/name_text_rules.h"

#include <string.h>

#include "lib/text/utf8.h"
#include "lib/text/windows_1252.h"

namespace {

// How many of the `length` bytes of a last part at `part` Windows drops from its end: its trailing
// dots and spaces.
unsigned TrailingDotsAndSpaces(const char* part, unsigned length) {
  unsigned kept = length;
  while (kept > 0 && (part[kept - 1] == ' ' || part[kept - 1] == '.')) --kept;
  return length - kept;
}

// Resolves "." and ".." parts and drops trailing dots and spaces in `path` (slashes only, relative
// to where the name starts), as Wine's path normalisation does: a run of slashes is one, and a
// leading one goes; a part before a slash loses one trailing dot, the last part all of its
// trailing dots and spaces; ".." takes away the part before it, and at the start of the text it
// goes too (a drive's folder has nothing above it), unless `relative`: the current folder has
// folders above it, so there it stays for the system to follow. "..." is no "..": it loses a dot
// and stays as "..". Returns the length of the ".." parts that stay at the start.
unsigned Collapse(char* path, bool relative) {
  unsigned kept = 0;
  for (unsigned read = 0; path[read] != '\0'; ++read) {
    if (path[read] == '/' && (kept == 0 || path[kept - 1] == '/')) continue;
    path[kept++] = path[read];
  }
  path[kept] = '\0';
  const auto remove = [path](unsigned from, unsigned to) { memmove(path + from, path + to, strlen(path + to) + 1); };
  unsigned mark = 0;  // nothing before it is taken away
  unsigned p = 0;     // at the start of a part
  while (path[p] != '\0') {
    if (path[p] == '.') {
      const char next = path[p + 1];
      if (next == '/') {
        remove(p, p + 2);
        continue;
      }
      if (next == '\0') {
        if (p > mark) --p;
        path[p] = '\0';
        continue;
      }
      if (next == '.' && (path[p + 2] == '/' || path[p + 2] == '\0')) {
        const bool last = path[p + 2] == '\0';
        if (p == mark && relative) {
          p += last ? 2 : 3;
          mark = p;
          continue;
        }
        const unsigned after = p + 3;
        if (p > mark) {
          --p;
          while (p > mark && path[p - 1] != '/') --p;
          if (last && p > mark) --p;
        }
        if (last) {
          path[p] = '\0';
        } else {
          remove(p, after);
        }
        continue;
      }
    }
    while (path[p] != '\0' && path[p] != '/') ++p;
    if (path[p] == '/') {
      if (p > mark && path[p - 1] == '.') {
        remove(p - 1, p);
      } else {
        ++p;
      }
    }
  }
  p -= TrailingDotsAndSpaces(path + mark, p - mark);
  path[p] = '\0';
  return mark;
}

// Checks the parts of a collapsed `path` from `from` on for what Windows allows in a name.
NameFault CheckParts(const char* path, unsigned from, char (&detail)[8]) {
  for (unsigned at = from; path[at] != '\0';) {
    unsigned end = at;
    while (path[end] != '\0' && path[end] != '/') {
      const unsigned char c = static_cast<unsigned char>(path[end]);
      if ((c >= 1 && c <= 31) || strchr("<>\"|?*", c) != nullptr) {
        detail[0] = static_cast<char>(c);
        detail[1] = '\0';
        return NameFault::kForbiddenCharacter;
      }
      ++end;
    }
    const bool dots = (end - at == 1 && path[at] == '.') || (end - at == 2 && path[at] == '.' && path[at + 1] == '.');
    if (dots) return NameFault::kDotsOnly;
    at = path[end] == '/' ? end + 1 : end;
  }
  return NameFault::kNone;
}

// The next letter of the UTF-8 text from `text` to `end`, in upper case as Wine compares names:
// ASCII and the letters of Windows-1252 (and ƒ's capital Ƒ). A byte that starts no well-formed
// character stands for itself, beyond every letter. Moves `text` past it.
unsigned NextFoldedLetter(const char*& text, const char* end) {
  const utf8::Decoded decoded = utf8::Decode(text, static_cast<std::size_t>(end - text));
  if (!decoded.wellFormed) return 0x110000 + static_cast<unsigned char>(*text++);
  text += decoded.length;
  const unsigned letter = decoded.value;
  if ((letter >= 'a' && letter <= 'z') || (letter >= 0xE0 && letter <= 0xFE && letter != 0xF7)) return letter - 0x20;
  switch (letter) {
    case 0xFF: return 0x178;   // ÿ Ÿ
    case 0x153: return 0x152;  // œ Œ
    case 0x161: return 0x160;  // š Š
    case 0x17E: return 0x17D;  // ž Ž
    case 0x192: return 0x191;  // ƒ Ƒ
    default: return letter;
  }
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

const char* LastPart(const char* name) {
  const char* last = name[0] != '\0' && name[1] == ':' ? name + 2 : name;
  for (const char* c = last; *c != '\0'; ++c) {
    if (IsSeparator(*c)) last = c + 1;
  }
  return last;
}

bool IsDeviceName(const char* name, char (&device)[8]) {
  const char* part = LastPart(name);
  unsigned end = 0;
  while (part[end] != '\0' && part[end] != '.' && part[end] != ':') ++end;
  while (end > 0 && part[end - 1] == ' ') --end;
  if (end < 3 || end >= sizeof device) return false;
  for (unsigned i = 0; i < end; ++i) device[i] = UpperAscii(part[i]);
  device[end] = '\0';
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* known : kDevices) {
    if (strcmp(device, known) == 0) return true;
  }
  return end == 4 && (strncmp(device, "COM", 3) == 0 || strncmp(device, "LPT", 3) == 0) && device[3] >= '1' &&
         device[3] <= '9';
}

bool SpellInUtf8(const char* text, unsigned length, char (&out)[kUnixPathSize]) {
  unsigned written = 0;
  for (unsigned i = 0; i < length; ++i) {
    char bytes[4];
    const unsigned count = windows1252::ToUtf8(static_cast<unsigned char>(text[i]), bytes);
    if (written + count >= sizeof out) return false;
    memcpy(out + written, bytes, count);
    written += count;
  }
  out[written] = '\0';
  return true;
}

NameFault TextOfName(const char* rest, bool relative, char (&out)[kUnixPathSize], char (&detail)[8]) {
  if (!SpellInUtf8(rest, static_cast<unsigned>(strlen(rest)), out)) return NameFault::kTooLong;
  // A backslash is one byte in UTF-8 as in Windows-1252, and no byte of another letter.
  for (char* c = out; *c != '\0'; ++c) {
    if (*c == '\\') *c = '/';
  }
  const unsigned kept = Collapse(out, relative);
  return CheckParts(out, kept, detail);
}

bool SameLetters(const char* a, const char* b, unsigned bLength) {
  const char* aEnd = a + strlen(a);
  const char* bEnd = b + bLength;
  while (a < aEnd && b < bEnd) {
    if (NextFoldedLetter(a, aEnd) != NextFoldedLetter(b, bEnd)) return false;
  }
  return a == aEnd && b == bEnd;
}

void FoldLetterCase(const char* name, char (&out)[kUnixPathSize]) {
  const char* end = name + strlen(name);
  unsigned length = 0;
  while (name < end && length + 4 < kUnixPathSize) {
    const unsigned letter = NextFoldedLetter(name, end);
    if (letter >= 0x110000) {
      out[length++] = static_cast<char>(letter - 0x110000);
    } else {
      length += utf8::Encode(letter, out + length);
    }
  }
  out[length] = '\0';
}

unsigned LengthDroppedFromEnd(const char* name) {
  const char* last = LastPart(name);
  const auto length = static_cast<unsigned>(strlen(last));
  const unsigned dropped = TrailingDotsAndSpaces(last, length);
  return dropped < length ? dropped : 0;
}
