#include "lib/wine_names/letter_case_on_disk.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "lib/wine_names/name_text_rules.h"

namespace {

// Looks in folder `folder` for a name that differs from `part` (of `length` bytes) in letter case
// only and as many bytes long, and copies it over `part`. False when there is none.
bool TakeLetterCaseFromFolder(const char* folder, char* part, unsigned length) {
  DIR* listing = opendir(folder);
  if (listing == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(listing)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    if (strlen(name) == length && SameLetters(name, part, length)) {
      memcpy(part, name, length);
      found = true;
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

void MatchLetterCase(char* path, unsigned from) {
  struct stat info;
  if (lstat(path, &info) == 0 || errno != ENOENT) return;
  for (unsigned at = from; path[at] != '\0';) {
    if (path[at] == '/') {
      ++at;
      continue;
    }
    unsigned end = at;
    while (path[end] != '\0' && path[end] != '/') ++end;
    const char after = path[end];
    path[end] = '\0';
    bool known = (end - at == 2 && path[at] == '.' && path[at + 1] == '.') || lstat(path, &info) == 0;
    if (!known && errno == ENOENT) {
      // The folder the part lies in: the current one, the root, or the path up to the part.
      const char* folder = ".";
      char kept = 0;
      if (at == 1) {
        folder = "/";
      } else if (at > 1) {
        kept = path[at - 1];
        path[at - 1] = '\0';
        folder = path;
      }
      known = TakeLetterCaseFromFolder(folder, path + at, end - at);
      if (at > 1) path[at - 1] = kept;
    }
    path[end] = after;
    if (!known) return;
    at = end;
  }
}
