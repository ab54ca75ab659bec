#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "lib/text/utf8.h"
#include "lib/text/windows_1252.h"
#include "lib/wine_names/name_text_rules.h"
#include "lib/wine_names/wine_names.h"

namespace {

// An absolute path with its "." and ".." parts resolved, as Windows resolves a path that starts in
// the current folder and climbs out of it ("..\FS9\a.bgl"), and no separator at its end.
std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t begin = 0; begin <= path.size();) {
    const size_t end = std::min(path.find('/', begin), path.size());
    const std::string part = path.substr(begin, end - begin);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    begin = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

// What stands at `path` (absolute), the link itself (lstat) or what it leads to (stat); false
// where nothing does. Kept for the length of a check or plan (KeptLookUps): every name asks it of
// each folder on its way.
bool LookAt(const std::string& path, bool follow, struct stat& info) {
  struct Looked {
    bool stands;
    struct stat info;
  };
  static KeptMap<std::string, Looked> known[2];
  KeptMap<std::string, Looked>& kept = known[follow ? 1 : 0];
  if (const Looked* found = kept.Find(path)) {
    info = found->info;
    return found->stands;
  }
  Looked looked{};
  // What stands there itself, where it is no link, is what it leads to: it is looked at once.
  struct stat itself;
  if (follow && LookAt(path, false, itself) && !S_ISLNK(itself.st_mode)) {
    looked = {true, itself};
  } else {
    looked.stands = (follow ? stat(path.c_str(), &looked.info) : lstat(path.c_str(), &looked.info)) == 0;
  }
  info = looked.info;
  return kept.Keep(path, looked).stands;
}

std::string Folded(const std::string& text) {
  char folded[kUnixPathSize];
  FoldLetterCase(text.c_str(), folded);
  return folded;
}

// The folder that holds `path` (absolute, normal), and its last part.
std::pair<std::string, std::string> FolderAndPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The names of folder `folder` that share their letters with another name there, by their letters
// folded. A folder is read again only once it has changed: a pass renames in it, and another
// program may.
const std::map<std::string, std::vector<std::string>>& TwinsIn(const std::string& folder) {
  struct Read {
    dev_t device;
    ino_t inode;
    timespec changed;
    std::map<std::string, std::vector<std::string>> twins;
  };
  static std::unordered_map<std::string, Read> known;
  static const std::map<std::string, std::vector<std::string>> none;
  struct stat info;
  if (!LookAt(folder, true, info) || !S_ISDIR(info.st_mode)) return none;
  const auto found = known.find(folder);
  if (found != known.end() && found->second.device == info.st_dev && found->second.inode == info.st_ino &&
      found->second.changed.tv_sec == info.st_mtim.tv_sec && found->second.changed.tv_nsec == info.st_mtim.tv_nsec) {
    return found->second.twins;
  }
  if (known.size() > 1000) known.clear();
  Read read{info.st_dev, info.st_ino, info.st_mtim, {}};
  if (DIR* listing = opendir(folder.c_str())) {
    std::map<std::string, std::vector<std::string>> all;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") all[Folded(name)].push_back(name);
    }
    closedir(listing);
    for (auto& [letters, names] : all) {
      if (names.size() > 1) read.twins.emplace(letters, std::move(names));
    }
  }
  Read& kept = known[folder];
  kept = std::move(read);
  return kept.twins;
}

// The other names in the folder of `path` (absolute, normal, on disk) with the letters of its last part.
std::vector<std::string> TwinsOf(const std::string& path) {
  const auto [folder, part] = FolderAndPart(path);
  const auto& twins = TwinsIn(folder);
  std::vector<std::string> others;
  if (twins.empty()) return others;  // most folders hold no twins: nothing to fold the part for
  const auto found = twins.find(Folded(part));
  if (found == twins.end() || std::find(found->second.begin(), found->second.end(), part) == found->second.end()) {
    return others;
  }
  for (const std::string& name : found->second) {
    if (name != part) others.push_back(name);
  }
  return others;
}

// Whether the folder `folder` is the current folder `here` or lies in it.
bool AtOrBelow(const std::string& folder, const std::string& here) {
  return folder.compare(0, here.size(), here) == 0 && (folder.size() == here.size() || folder[here.size()] == '/');
}

// `spelt` (NameOnDisk) in the letter case of the identity: each part folded, but a part that
// stands on disk beside a twin, which keeps its spelling. Twins are looked for in the current
// folder `here` and below it, and for the last part: a twin above the simulator's folder would
// matter only to a name that climbs out of it, and its folders are many.
std::string IdentityOf(const std::string& spelt, const std::string& here) {
  if (spelt.empty() || spelt[0] != '/' || spelt == "/" || spelt.compare(0, 4, "//./") == 0) return spelt;
  std::string identity;
  std::string path;
  bool onDisk = true;
  for (size_t begin = 1; begin <= spelt.size();) {
    const size_t end = std::min(spelt.find('/', begin), spelt.size());
    const std::string part = spelt.substr(begin, end - begin);
    const std::string folder = path.empty() ? "/" : path;
    path += "/" + part;
    struct stat info;
    onDisk = onDisk && LookAt(path, false, info);
    const bool twin = onDisk && (end == spelt.size() || AtOrBelow(folder, here)) && !TwinsOf(path).empty();
    identity += "/" + (twin ? part : Folded(part));
    begin = end + 1;
  }
  return identity;
}

struct Resolved {
  std::string spelt;     // NameOnDisk
  std::string identity;  // NameIdentity
};

// Resolved as the stand-ins resolve it, so as Wine does: relative to the current folder, drives
// through the Wine prefix, "." and "..", and each part in the letter case it has on disk.
Resolved Resolve(const std::string& name, const std::string& folder) {
  char resolved[kUnixPathSize];
  switch (ResolveWindowsName(name.c_str(), resolved)) {
    case WindowsName::kPath: break;
    case WindowsName::kDevice: {
      char device[8];
      IsDeviceName(name.c_str(), device);
      return {std::string("//./") + device, std::string("//./") + device};
    }
    case WindowsName::kNothing: return {};
  }
  const std::string path = resolved;
  const std::string spelt = Normal(path[0] == '/' ? path : folder + "/" + path);
  return {spelt, IdentityOf(spelt, folder)};
}

// Looking a name up on disk costs a look at each part, and a folder read where a part is missing,
// and a check or plan asks for the same names again and again: what a name resolves to is kept for
// the length of one (KeptLookUps), as the disk may change between two.
const Resolved& Known(const std::string& name) {
  static KeptMap<std::string, Resolved> known;
  static const Resolved empty;
  if (name.empty()) return empty;
  static KeptOne<std::string> current;
  const std::string& folder = current.Get([] {
    char path[kUnixPathSize];
    return std::string(getcwd(path, sizeof path) == nullptr ? "" : path);
  });
  // The folder is found once for each check or plan, as what is kept is: within one, a name alone
  // tells what is kept for it.
  if (const Resolved* found = known.Find(name)) return *found;
  return known.Keep(name, Resolve(name, folder));
}

// `name` resolved to a path on this disk; false where it names no path (a device, nothing).
bool PathOf(const std::string& name, std::string& path) {
  path = Known(name).spelt;
  return !path.empty() && path.compare(0, 4, "//./") != 0;
}

}  // namespace

std::string NameIdentity(const std::string& name) { return Known(name).identity; }

std::string NameOnDisk(const std::string& name) { return Known(name).spelt; }

std::string FoldedIdentity(const std::string& identity) {
  // The model folds the names it holds at each rename, many times over in a plan: each is folded
  // once in a check or plan.
  static KeptMap<std::string, std::string> known;
  if (const std::string* found = known.Find(identity)) return *found;
  return known.Keep(identity, Folded(identity));
}

std::string DroppedFromEnd(const std::string& name) {
  // As the stand-ins resolve names, so as Wine does.
  return name.substr(name.size() - LengthDroppedFromEnd(name.c_str()));
}

std::vector<std::string> LetterCaseTwins(const std::string& name) {
  std::vector<std::string> names;
  std::string path;
  struct stat info;
  if (!PathOf(name, path) || !LookAt(path, false, info)) return names;
  const std::string folders = name.substr(0, static_cast<size_t>(LastPart(name.c_str()) - name.c_str()));
  for (const std::string& twin : TwinsOf(path)) {
    // The configuration's text is Windows-1252; the disk spells names in UTF-8.
    std::string text;
    for (size_t at = 0; at < twin.size();) {
      const utf8::Decoded letter = utf8::Decode(twin.data() + at, twin.size() - at);
      unsigned char byte = 0;
      if (!letter.wellFormed || letter.value > 0xFFFF || !windows1252::FromUtf16(letter.value, byte)) break;
      text += static_cast<char>(byte);
      at += letter.length;
    }
    if (windows1252::TextToUtf8(text) == twin) names.push_back(folders + text);
  }
  return names;
}

bool ReachedOnDisk(const std::string& name, DiskObject& reached) {
  std::string path;
  struct stat info;
  if (!PathOf(name, path) || !LookAt(path, true, info)) return false;
  reached = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

std::vector<DiskObject> FoldersHolding(const std::string& name) {
  std::vector<DiskObject> holders;
  std::string path;
  if (!PathOf(name, path)) return holders;
  // Where the name stands, the folder that holds it as the disk holds it, every link followed;
  // else the nearest folder above it that stands.
  char real[PATH_MAX];
  std::string folder;
  if (realpath(path.c_str(), real) != nullptr) {
    folder = FolderAndPart(real).first;
  } else {
    for (std::string above = FolderAndPart(path).first; folder.empty(); above = FolderAndPart(above).first) {
      if (realpath(above.c_str(), real) != nullptr) folder = real;
      if (above == "/") break;
    }
  }
  for (struct stat info; !folder.empty() && stat(folder.c_str(), &info) == 0; folder = FolderAndPart(folder).first) {
    holders.push_back({static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
    if (folder == "/") break;
  }
  return holders;
}
