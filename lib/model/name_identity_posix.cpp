#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_identity_posix.h"
#include "lib/text/utf8.h"
#include "lib/text/windows_1252.h"
#include "lib/wine_names/name_text_rules.h"
#include "lib/wine_names/wine_names.h"

namespace {

// An absolute path with its "." and ".." parts resolved, as Windows resolves a path that starts in
// the current folder and climbs out of it ("..\FS9\a.bgl"), and no separator at its end.
std::string Normal(const std::string& path) {
  // Each part is added to the result as it comes, and ".." takes the last one added away; the
  // result is never longer than the path and a "/" before it.
  std::string normal;
  normal.reserve(path.size() + 1);
  for (size_t begin = 0; begin <= path.size();) {
    const size_t end = std::min(path.find('/', begin), path.size());
    const size_t length = end - begin;
    if (length == 2 && path.compare(begin, 2, "..") == 0) {
      normal.resize(std::min(normal.size(), normal.find_last_of('/')));
    } else if (length != 0 && !(length == 1 && path[begin] == '.')) {
      normal += '/';
      normal.append(path, begin, length);
    }
    begin = end + 1;
  }
  return normal.empty() ? "/" : normal;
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

// A folder as one look at it found it: the same folder with no name made, renamed or removed in it
// since, nor its rights changed, is found so again, as each of those changes its time of change.
struct FolderState {
  dev_t device;
  ino_t inode;
  timespec changed;  // of its inode, which no program can set back as it can the time of writing
  bool operator==(const FolderState& other) const {
    return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

// The folder `folder` as it stands now (every link on the way followed); false where no folder
// stands there.
bool StateOf(const std::string& folder, FolderState& state) {
  struct stat info;
  if (!LookAtPath(folder, true, info) || !S_ISDIR(info.st_mode)) return false;
  state = {info.st_dev, info.st_ino, info.st_ctim};
  return true;
}

// The clock that the file system stamps changes with, as it reads it: in steps of a tick of the
// system's clock (1 to 10 ms), so that two changes within one tick may give a folder one time of
// change.
timespec ChangeClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// Whether what was found in a folder of state `state`, read from it after `since` (ChangeClock),
// may be trusted again while it keeps that state: any change after `since` gives it a later time
// of change, unless its last change came in the same tick, which a later one may share.
bool Settled(const FolderState& state, const timespec& since) {
  return state.changed.tv_sec < since.tv_sec ||
         (state.changed.tv_sec == since.tv_sec && state.changed.tv_nsec < since.tv_nsec);
}

// What was made of a folder's names, and the folder it was made of as it was then.
template <class Made>
struct Listing {
  FolderState state;
  bool settled;             // trusted in later checks and plans too (Settled)
  std::uint64_t generation; // the check or plan it was read in (KeptLookUps)
  Made made;
};

// What `made` makes of the names that folder `folder` holds and that `wanted` takes, kept in
// `known` under `key` and made again only once the folder has changed: a pass renames in it, and
// another program may. Empty where no folder stands there.
template <class Made, class Wanted, class Make>
const Made& FromListing(std::unordered_map<std::string, Listing<Made>>& known, const std::string& key,
                        const std::string& folder, Wanted wanted, Make made) {
  static const Made none{};
  FolderState state;
  if (!StateOf(folder, state)) return none;
  const auto found = known.find(key);
  if (found != known.end() && found->second.state == state &&
      (found->second.settled || (KeptLookUps::Open() && found->second.generation == KeptLookUps::Generation()))) {
    return found->second.made;
  }
  if (known.size() > 1000) known.clear();
  const timespec since = ChangeClock();
  std::vector<std::string> names;
  if (DIR* listing = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && wanted(name)) names.emplace_back(name);
    }
    closedir(listing);
  }
  Listing<Made>& kept = known[key];
  kept = {state, Settled(state, since), KeptLookUps::Generation(), made(names)};
  return kept.made;
}

// The names of folder `folder` that share their letters with another name there, by their letters
// folded: read for all the names of a folder that many names are asked of.
const std::map<std::string, std::vector<std::string>>& TwinsIn(const std::string& folder) {
  using Twins = std::map<std::string, std::vector<std::string>>;
  static std::unordered_map<std::string, Listing<Twins>> known;
  const auto every = [](const char*) { return true; };
  return FromListing(known, folder, folder, every, [](const std::vector<std::string>& names) {
    Twins all;
    for (const std::string& name : names) all[Folded(name)].push_back(name);
    Twins twins;
    for (auto& [letters, same] : all) {
      if (same.size() > 1) twins.emplace(letters, std::move(same));
    }
    return twins;
  });
}

// The names of folder `folder` with the letters of `part`, `part` too where it stands: read for
// that one name, without folding every name the folder holds. For a folder that few names are asked
// of and that may hold many and change often (the folders above the simulator's, /tmp).
const std::vector<std::string>& SameLettersIn(const std::string& folder, const std::string& part) {
  static std::unordered_map<std::string, Listing<std::vector<std::string>>> known;
  const auto sameLetters = [&](const char* name) {
    return SameLetters(part.c_str(), name, static_cast<unsigned>(std::strlen(name)));
  };
  return FromListing(known, folder + '/' + part, folder, sameLetters,
                     [](const std::vector<std::string>& names) { return names; });
}

// The names in the folder `folder` with the letters of `part`, a name that stands there, `part`
// among them; empty where it has no twin. `wholeFolder`: its folder is one that many names are
// asked of, read for all of them. What it returns stays valid until the next look at a folder.
const std::vector<std::string>& SameLettersAs(const std::string& folder, const std::string& part, bool wholeFolder) {
  static const std::vector<std::string> none;
  const std::vector<std::string>* same = &none;
  if (!wholeFolder) {
    same = &SameLettersIn(folder, part);
  } else if (const auto& twins = TwinsIn(folder); !twins.empty()) {
    // Most folders hold no twins: the part is folded only where one does.
    const auto found = twins.find(Folded(part));
    if (found != twins.end()) same = &found->second;
  }
  return std::find(same->begin(), same->end(), part) == same->end() || same->size() < 2 ? none : *same;
}

// Whether the folder `folder` is the current folder `here` or lies in it.
bool AtOrBelow(const std::string& folder, const std::string& here) {
  return folder.compare(0, here.size(), here) == 0 && (folder.size() == here.size() || folder[here.size()] == '/');
}

// `path` (absolute, normal) with every link on its way followed, as realpath gives it; empty where
// nothing stands there. Kept for a check or plan: the simulator's own files share their folders,
// and a part that is no link only adds itself to what its folder is.
std::string RealPath(const std::string& path) {
  static KeptMap<std::string, std::string> known;
  if (const std::string* found = known.Find(path)) return *found;
  std::string real;
  struct stat info;
  if (path == "/") {
    real = path;
  } else if (LookAtPath(path, false, info) && !S_ISLNK(info.st_mode)) {
    const auto [folder, part] = FolderAndPart(path);
    const std::string above = RealPath(folder);
    if (!above.empty()) real = (above == "/" ? "" : above) + "/" + part;
  } else {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) real = resolved;
  }
  return known.Keep(path, real);
}

// The current folder, the simulator's, found once for each check or plan.
const std::string& Here() {
  static KeptOne<std::string> current;
  return current.Get([] {
    char path[kUnixPathSize];
    return std::string(getcwd(path, sizeof path) == nullptr ? "" : path);
  });
}

// `part`, a name in the folder `folder`, in the letter case of the identity: folded, but where it
// stands on disk (`stands`) beside a twin, which keeps its spelling. Twins are looked for in the
// current folder `here` and below it, and for the last part of a name (`last`): a twin above the
// simulator's folder would matter only to a name that climbs out of it, and its folders are many.
std::string PartIdentity(const std::string& folder, const std::string& part, bool stands, bool last,
                         const std::string& here) {
  const bool inHere = AtOrBelow(folder, here);
  const bool twin = stands && (last || inHere) && !SameLettersAs(folder, part, inHere).empty();
  return twin ? part : Folded(part);
}

// The identity of the folders of a name up to `path` (absolute, normal) and whether they all stand
// on disk, kept for a check or plan: the names of one folder share them. What it returns stays
// valid until the next call.
struct Prefix {
  std::string identity;
  bool onDisk;
};
const Prefix& FolderPrefix(const std::string& path, const std::string& here) {
  static const Prefix root{"", true};
  if (path == "/") return root;
  static KeptMap<std::string, Prefix> known;
  if (const Prefix* found = known.Find(path)) return *found;
  const auto [folder, part] = FolderAndPart(path);
  const Prefix& above = FolderPrefix(folder, here);
  struct stat info;
  const bool onDisk = above.onDisk && LookAtPath(path, false, info);
  return known.Keep(path, {above.identity + "/" + PartIdentity(folder, part, onDisk, false, here), onDisk});
}

// `spelt` (NameOnDisk) in the letter case of the identity, each part as PartIdentity spells it.
std::string IdentityOf(const std::string& spelt, const std::string& here) {
  if (spelt.empty() || spelt[0] != '/' || spelt == "/" || spelt.compare(0, 4, "//./") == 0) return spelt;
  const auto [folder, part] = FolderAndPart(spelt);
  const Prefix& above = FolderPrefix(folder, here);
  struct stat info;
  const bool stands = above.onDisk && LookAtPath(spelt, false, info);
  return above.identity + "/" + PartIdentity(folder, part, stands, true, here);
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

// The folders that the resolution of `name` to `resolved` looked in, from the current folder
// `here` down to the one that holds its last part (or the last that stands on its way), each as it
// stood when looked at after `since` (ChangeClock); false where that is not all it looked at (a
// name that starts at a drive or the root, or climbs out of the current folder, looks at folders
// above it and at the drives of the Wine prefix) or one of them had changed within the tick.
bool FoldersUsed(const std::string& name, const Resolved& resolved, const std::string& here, const timespec& since,
                 std::vector<std::pair<std::string, FolderState>>& folders) {
  const std::string& path = resolved.spelt;
  if (name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':') || name.find("..") != std::string::npos ||
      path.size() <= here.size() + 1 || !AtOrBelow(path, here) || here == "/") {
    return false;
  }
  for (size_t end = here.size(); end != std::string::npos; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    FolderState state;
    if (!StateOf(folder, state)) break;
    if (!Settled(state, since)) return false;
    folders.emplace_back(folder, state);
  }
  return !folders.empty();
}

// Looking a name up on disk costs a look at each part, and a folder read where a part is missing,
// and a check or plan asks for the same names again and again: what a name resolves to is kept for
// the length of one (KeptLookUps), as the disk may change between two, and beyond it while every
// folder it looked in stands as it stood (FoldersUsed): a check looks at those folders anyway.
const Resolved& Known(const std::string& name) {
  static const Resolved empty;
  if (name.empty()) return empty;
  // The folder is found once for each check or plan, as what is kept is: within one, a name alone
  // tells what is kept for it.
  const std::string& folder = Here();
  static KeptMap<std::string, Resolved> known;  // what cannot outlast its check or plan
  if (!KeptLookUps::Open()) return known.Keep(name, Resolve(name, folder));
  struct Lasting {
    Resolved resolved;
    std::vector<std::pair<std::string, FolderState>> folders;
    std::uint64_t seenIn;  // the check or plan that last found those folders as they stood
  };
  static LastingMap<std::string, Lasting> kept;
  static std::string lastingIn;
  auto& lasting = kept.Get();
  if (lastingIn != folder) {
    lasting.clear();
    lastingIn = folder;
  }
  const std::uint64_t now = KeptLookUps::Generation();
  const auto last = lasting.find(name);
  if (last != lasting.end()) {
    Lasting& found = last->second;
    if (found.seenIn == now) return found.resolved;
    const bool same = std::all_of(found.folders.begin(), found.folders.end(), [](const auto& seen) {
      FolderState state;
      return StateOf(seen.first, state) && state == seen.second;
    });
    if (same) {
      found.seenIn = now;
      return found.resolved;
    }
    lasting.erase(last);
  }
  if (const Resolved* found = known.Find(name)) return *found;
  const timespec since = ChangeClock();
  Lasting found{Resolve(name, folder), {}, now};
  if (FoldersUsed(name, found.resolved, folder, since, found.folders)) {
    return lasting.emplace(name, std::move(found)).first->second.resolved;
  }
  return known.Keep(name, std::move(found.resolved));
}

// `name` resolved to a path on this disk; null where it names no path (a device, nothing). What it
// points to stays valid until the next look-up of a name.
const std::string* PathOf(const std::string& name) {
  const std::string& path = Known(name).spelt;
  return path.empty() || path.compare(0, 4, "//./") == 0 ? nullptr : &path;
}

}  // namespace

bool LookAtPath(const std::string& path, bool follow, struct stat& info) {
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
  // What stands there itself, where it is no link, is what it leads to, and where nothing stands
  // there, nothing is led to: it is looked at once.
  struct stat itself;
  const bool stands = follow && LookAtPath(path, false, itself);
  if (follow && (!stands || !S_ISLNK(itself.st_mode))) {
    looked = {stands, itself};
  } else {
    looked.stands = (follow ? stat(path.c_str(), &looked.info) : lstat(path.c_str(), &looked.info)) == 0;
  }
  info = looked.info;
  return kept.Keep(path, looked).stands;
}

std::string NameIdentity(const std::string& name) { return Known(name).identity; }

std::string NameOnDisk(const std::string& name) { return Known(name).spelt; }

std::string FoldedIdentity(const std::string& identity) {
  // The model folds the names it holds at each rename, many times over in a plan, and each check
  // folds the same names again: what a text folds to, which depends on the text alone, is kept,
  // and let go between two checks or plans once it holds many.
  static LastingMap<std::string, std::string> kept;
  auto& known = kept.Get();
  const auto found = known.find(identity);
  if (found != known.end()) return found->second;
  return known.emplace(identity, Folded(identity)).first->second;
}

std::string DroppedFromEnd(const std::string& name) {
  // As the stand-ins resolve names, so as Wine does.
  return name.substr(name.size() - LengthDroppedFromEnd(name.c_str()));
}

std::vector<std::string> LetterCaseTwins(const std::string& name) {
  std::vector<std::string> names;
  const std::string* path = PathOf(name);
  struct stat info;
  if (path == nullptr || !LookAtPath(*path, false, info)) return names;
  const auto [folder, part] = FolderAndPart(*path);
  const std::vector<std::string>& same = SameLettersAs(folder, part, AtOrBelow(folder, Here()));
  if (same.empty()) return names;  // as for most names
  const std::string folders = name.substr(0, static_cast<size_t>(LastPart(name.c_str()) - name.c_str()));
  for (const std::string& twin : same) {
    if (twin == part) continue;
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

std::uint64_t NamesOpenedToLook() { return 0; }

bool ReachedOnDisk(const std::string& name, DiskObject& reached) {
  const std::string* path = PathOf(name);
  struct stat info;
  if (path == nullptr || !LookAtPath(*path, true, info)) return false;
  reached = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

std::vector<DiskObject> FoldersHolding(const std::string& name) {
  std::vector<DiskObject> holders;
  const std::string* found = PathOf(name);
  if (found == nullptr) return holders;
  const std::string path = *found;
  // Where the name stands, the folder that holds it as the disk holds it, every link followed;
  // else the nearest folder above it that stands.
  std::string folder;
  if (const std::string real = RealPath(path); !real.empty()) {
    folder = FolderAndPart(real).first;
  } else {
    for (std::string above = FolderAndPart(path).first; folder.empty(); above = FolderAndPart(above).first) {
      folder = RealPath(above);
      if (above == "/") break;
    }
  }
  for (struct stat info; !folder.empty() && LookAtPath(folder, true, info); folder = FolderAndPart(folder).first) {
    holders.push_back({static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)});
    if (folder == "/") break;
  }
  return holders;
}

void LookAtNamesFirst(const std::vector<std::string>&) {}
