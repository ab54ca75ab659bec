// Names as the Windows calls take them, made fit for the system's own calls.
#pragma once

#include <limits.h>

constexpr unsigned kUnixPathSize = PATH_MAX;

// Copies `name` into `out` so that a configuration written for Windows names the same files here:
// every backslash becomes a slash, and "." and ".." segments are resolved in the text, as Windows
// resolves them before it looks at the disk. So "missing\..\a" names "a" even where there is no
// "missing", and "file\..\a" even where "file" is a file, where the system itself would look
// through them and fail. A ".." at the start of a relative name stays; one at the root is dropped.
// False when the name does not fit.
inline bool ToUnixPath(const char* name, char (&out)[kUnixPathSize]) {
  unsigned length = 0;
  for (; name[length] != '\0'; ++length) {
    if (length + 1 >= kUnixPathSize) return false;
    out[length] = name[length] == '\\' ? '/' : name[length];
  }
  // Segments are kept in place, each with the slash after it; `kept` never passes `next`.
  const unsigned root = length > 0 && out[0] == '/' ? 1 : 0;
  unsigned kept = root;
  unsigned next = root;
  bool endsResolved = false;  // the last segment was "." or "..", with no slash after it
  while (next < length) {
    if (out[next] == '/') {  // a run of slashes is one
      ++next;
      continue;
    }
    unsigned end = next;
    while (end < length && out[end] != '/') ++end;
    const unsigned after = end < length ? end + 1 : end;
    const bool dot = end - next == 1 && out[next] == '.';
    const bool dotDot = end - next == 2 && out[next] == '.' && out[next + 1] == '.';
    bool drop = dot;
    if (dotDot) {
      unsigned parent = kept;
      if (kept > root) {
        parent = kept - 1;
        while (parent > root && out[parent - 1] != '/') --parent;
      }
      const bool parentIsDotDot = kept - parent == 3 && out[parent] == '.' && out[parent + 1] == '.';
      if (kept > root && !parentIsDotDot) {
        kept = parent;
        drop = true;
      } else {
        drop = root == 1;
      }
    }
    if (!drop) {
      for (unsigned i = next; i < after; ++i) out[kept++] = out[i];
    }
    endsResolved = drop && after == end;
    next = after;
  }
  // "a\b\.." names "a", not the folder "a\".
  if (endsResolved && kept > root + 1 && out[kept - 1] == '/') --kept;
  if (kept == 0 && length > 0) out[kept++] = '.';
  out[kept] = '\0';
  return true;
}
