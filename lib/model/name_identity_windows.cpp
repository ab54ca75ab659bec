#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_identity_windows.h"

namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring units(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, &units[0], wide);
  return units;
}

// `units` in the code page `codePage`: UTF-8, or the system's code page as the system's calls that
// take names in it give them.
std::string Narrow(const std::wstring& units, UINT codePage) {
  const int length = static_cast<int>(units.size());
  const int narrow = WideCharToMultiByte(codePage, 0, units.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(codePage, 0, units.data(), length, &text[0], narrow, nullptr, nullptr);
  return text;
}

std::string Utf8(const std::wstring& units) { return Narrow(units, CP_UTF8); }

// Every letter in upper case, as the file system compares names: KERNEL32's own mapping, in no
// language's rules (no Turkish dotted I), which gives what USER32's CharUpperBuffW gives without
// loading USER32 at the start of every program for it.
std::wstring Upper(const std::wstring& units) {
  if (units.empty()) return units;
  std::wstring upper(units.size(), L'\0');
  const int length = static_cast<int>(units.size());
  LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, units.data(), length, &upper[0], length);
  return upper;
}

// `name` as the system resolves it before it looks at the disk (GetFullPathNameA): the current
// folder, separators, "." and "..", and the dots and spaces that Windows drops at the end of a name.
// Empty where the system cannot resolve it.
std::string FullName(const std::string& name) {
  std::vector<char> full(MAX_PATH);
  DWORD length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  return length == 0 || length >= full.size() ? std::string() : std::string(full.data(), length);
}

// What folder `folder` (a long name) holds: each name by its letters in upper case, in the order
// the folder lists them (more than one where a Linux disk under Wine holds names that differ in
// letter case only), and the long name of each short 8.3 name that the system gives one, by the
// short name in upper case.
struct FolderNames {
  std::map<std::wstring, std::vector<std::wstring>> byLetters;
  std::map<std::wstring, std::wstring> longOfShort;
};

// The names in folder `folder`, read once and again only once it has changed (whether it has is
// asked of it once in a check or plan, for which it stays as it is); null where no folder stands
// there.
const FolderNames* NamesOf(const std::string& folder) {
  struct Read {
    FILETIME changed;
    FolderNames names;
  };
  struct Looked {
    bool stands;
    WIN32_FILE_ATTRIBUTE_DATA data;
  };
  static std::unordered_map<std::string, Read> known;
  static KeptMap<std::string, Looked> looked;
  const Looked* seen = looked.Find(folder);
  if (seen == nullptr) {
    Looked now{};
    now.stands = GetFileAttributesExA(folder.c_str(), GetFileExInfoStandard, &now.data) != 0;
    seen = &looked.Keep(folder, now);
  }
  const WIN32_FILE_ATTRIBUTE_DATA data = seen->data;
  if (!seen->stands || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return nullptr;
  const auto found = known.find(folder);
  if (found != known.end() && CompareFileTime(&found->second.changed, &data.ftLastWriteTime) == 0) {
    return &found->second.names;
  }
  if (known.size() > 1000) known.clear();
  Read read{data.ftLastWriteTime, {}};
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = Wide(folder, CP_ACP) + (folder.back() == '\\' ? L"*" : L"\\*");
  const HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      read.names.byLetters[Upper(name)].push_back(name);
      if (entry.cAlternateFileName[0] != L'\0') read.names.longOfShort[Upper(entry.cAlternateFileName)] = name;
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
  }
  Read& kept = known[folder];
  kept = std::move(read);
  return &kept.names;
}

// Whether `head` (a full name, or the start of one) stands on disk, and then its long form in
// `spelt`, as the disk spells it: a short 8.3 name ("PROGRA~1") and the long one are one name to
// the file system, and under Wine each part is spelt as it stands on a Linux disk (the spelling
// given first, as Wine finds it). Each part is looked for in what its folder holds, read once
// (NamesOf, which lists the short names too), the folder's own long form kept for the length of a
// check or plan, as every name in the folder asks it: GetLongPathNameA would look at every folder
// on the way again for each name (under Wine it opens and reads each). Only a drive's root, or a
// network share's, is asked of GetLongPathNameA.
bool LongForm(const std::string& head, std::string& spelt) {
  static KeptMap<std::string, std::pair<bool, std::string>> known;
  if (const auto* found = known.Find(head)) {
    spelt = found->second;
    return found->first;
  }
  const size_t slash = head.find_last_of('\\');
  const bool driveRoot = head.size() <= 3 && head.size() >= 2 && head[1] == ':';
  const bool shareRoot = head.compare(0, 2, "\\\\") == 0 && std::count(head.begin(), head.end(), '\\') < 4;
  bool stands = false;
  spelt = head;
  if (driveRoot || shareRoot || slash == std::string::npos) {
    std::vector<char> found(MAX_PATH);
    DWORD length = GetLongPathNameA(head.c_str(), found.data(), static_cast<DWORD>(found.size()));
    if (length >= found.size()) {
      found.resize(length + 1);
      length = GetLongPathNameA(head.c_str(), found.data(), static_cast<DWORD>(found.size()));
    }
    stands = length > 0 && length < found.size();
    if (stands) spelt.assign(found.data(), length);
  } else if (slash + 1 == head.size()) {
    // "dir\" is the folder "dir".
    stands = LongForm(head.substr(0, slash), spelt);
    spelt += '\\';
  } else {
    // A drive's root keeps its separator ("C:\"), as "C:" alone is the drive's current folder.
    const std::string folder = head.substr(0, slash == 2 && head[1] == ':' ? slash + 1 : slash);
    const std::string part = head.substr(slash + 1);
    std::string folderSpelt;
    const FolderNames* names = nullptr;
    // A part with "*" or "?" names nothing.
    if (part.find_first_of("*?") == std::string::npos && LongForm(folder, folderSpelt)) names = NamesOf(folderSpelt);
    if (names != nullptr) {
      // The spelling given where it stands so, else the first in the folder with its letters, as
      // Wine finds it; else the long name of a short one.
      const std::wstring own = Wide(part, CP_ACP);
      std::wstring onDisk;
      const auto same = names->byLetters.find(Upper(own));
      const auto longOne = names->longOfShort.find(Upper(own));
      if (same != names->byLetters.end()) {
        const auto& spellings = same->second;
        onDisk = std::find(spellings.begin(), spellings.end(), own) != spellings.end() ? own : spellings.front();
      } else if (longOne != names->longOfShort.end()) {
        onDisk = longOne->second;
      }
      stands = !onDisk.empty();
      if (stands) spelt = folderSpelt + (folderSpelt.back() == '\\' ? "" : "\\") + Narrow(onDisk, CP_ACP);
    }
  }
  known.Keep(head, {stands, spelt});
  return stands;
}

// `full` with every folder of it that exists in its long form (LongForm). The part that does not
// exist yet stays as it is; `standing` is the length of the part that does.
std::string LongName(const std::string& full, size_t& standing) {
  standing = 0;
  for (size_t end = full.size(); end != std::string::npos && end > 0; end = full.find_last_of('\\', end - 1)) {
    std::string spelt;
    if (LongForm(full.substr(0, end), spelt)) {
      standing = spelt.size();
      return spelt + full.substr(end);
    }
  }
  return full;
}

// The folder of `path` (a full name, with backslashes), with the separator of a drive's root, and
// its last part.
std::pair<std::string, std::string> FolderAndPart(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos) return {"", path};
  const bool root = slash == 2 && path[1] == ':';
  return {path.substr(0, root ? slash + 1 : slash), path.substr(slash + 1)};
}

// The other names in the folder of `path` (a full name that stands on disk) with the letters of its
// last part.
std::vector<std::wstring> TwinsOf(const std::string& path) {
  const auto [folder, part] = FolderAndPart(path);
  std::vector<std::wstring> others;
  if (folder.empty()) return others;
  const std::wstring own = Wide(part, CP_ACP);
  const FolderNames* names = NamesOf(folder);
  if (names == nullptr) return others;
  const auto found = names->byLetters.find(Upper(own));
  if (found == names->byLetters.end() || found->second.size() < 2) return others;
  for (const std::wstring& name : found->second) {
    if (name != own) others.push_back(name);
  }
  return others;
}

struct Resolved {
  std::string spelt;     // NameOnDisk
  std::string identity;  // NameIdentity
  std::string path;      // its long name, with backslashes, in the code page
  bool stands = false;   // all of it stands on disk
};

// Whether the folder `folder` (a long name) is the current folder `here` (in upper case) or lies in it.
bool AtOrBelow(const std::string& folder, const std::string& here) {
  const std::string upper = Utf8(Upper(Wide(folder, CP_ACP)));
  return upper.compare(0, here.size(), here) == 0 && (upper.size() == here.size() || upper[here.size()] == '\\');
}

Resolved Resolve(const std::string& name, const std::string& here) {
  const std::string full = FullName(name);
  if (full.empty()) return {name, name, "", false};
  // A device: "\\.\CON", whatever the name's folder.
  if (full.compare(0, 4, "\\\\.\\") == 0 && full.find('\\', 4) == std::string::npos) {
    const std::string device = "//./" + Utf8(Upper(Wide(full.substr(4), CP_ACP)));
    return {device, device, "", false};
  }
  size_t standing = 0;
  const std::string path = LongName(full, standing);
  // Part by part, folders separated by "/": as the disk spells them, and in upper case for the
  // identity, but a part that stands beside a twin, which keeps its spelling. Twins are looked for
  // in the current folder and below it, and for the last part: a twin above the simulator's folder
  // would matter only to a name that climbs out of it, and its folders are many.
  Resolved resolved{"", "", path, standing == path.size()};
  for (size_t begin = 0; begin <= path.size();) {
    size_t end = path.find('\\', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    const std::wstring units = Wide(part, CP_ACP);
    const bool looked = begin > 0 && end <= standing;
    const bool twin = looked && (end == path.size() || AtOrBelow(path.substr(0, begin - 1), here)) &&
                      !TwinsOf(path.substr(0, end)).empty();
    const std::string separator = begin == 0 ? "" : "/";
    resolved.spelt += separator + Utf8(units);
    resolved.identity += separator + Utf8(twin ? units : Upper(units));
    begin = end + 1;
  }
  // "dir\" is the folder "dir", as a rename takes it; a drive's root keeps its separator.
  for (std::string* text : {&resolved.spelt, &resolved.identity}) {
    if (text->size() > 3 && text->back() == '/') text->pop_back();
  }
  return resolved;
}

// Looking a name up on disk for its long name costs calls, and a check or plan asks for the same
// names again and again: what a name resolves to is kept for the length of one (KeptLookUps), as
// the disk may change between two.
const Resolved& Known(const std::string& name) {
  static KeptMap<std::string, Resolved> known;
  static const Resolved empty;
  if (name.empty()) return empty;
  static KeptOne<std::string> kept;
  const std::string& current = kept.Get([] {
    char folder[MAX_PATH];
    const DWORD here = GetCurrentDirectoryA(sizeof folder, folder);
    return std::string(folder, here < sizeof folder ? here : 0);
  });
  const std::string key = current + '\0' + name;
  if (const Resolved* found = known.Find(key)) return *found;
  // The current folder's long name, in upper case, for as long as it is the current folder.
  static std::string longFor;
  static std::string longCurrent;
  if (longFor != current || longCurrent.empty()) {
    size_t standing = 0;
    longFor = current;
    longCurrent = Utf8(Upper(Wide(LongName(FullName(current), standing), CP_ACP)));
    if (longCurrent.size() > 3 && longCurrent.back() == '\\') longCurrent.pop_back();
  }
  return known.Keep(key, Resolve(name, longCurrent));
}

// Which file or folder `name` reaches, every link and junction on its way followed.
bool Reached(const std::string& name, DiskObject& reached) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!ReachedInformation(name, information)) return false;
  reached = {information.dwVolumeSerialNumber,
             (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return true;
}

}  // namespace

bool ReachedInformation(const std::string& name, BY_HANDLE_FILE_INFORMATION& information) {
  static KeptMap<std::string, std::pair<bool, BY_HANDLE_FILE_INFORMATION>> known;
  if (const auto* found = known.Find(name)) {
    information = found->second;
    return found->first;
  }
  // Opened for no access at all, and sharing everything, a file in use is reached too.
  const HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const bool told = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information) != 0;
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!told) information = {};
  known.Keep(name, {told, information});
  return told;
}

std::string NameIdentity(const std::string& name) { return Known(name).identity; }

std::string NameOnDisk(const std::string& name) { return Known(name).spelt; }

std::string FoldedIdentity(const std::string& identity) {
  // The model folds the names it holds at each rename, many times over in a plan: each is folded
  // once in a check or plan.
  static KeptMap<std::string, std::string> known;
  if (const std::string* found = known.Find(identity)) return *found;
  return known.Keep(identity, Utf8(Upper(Wide(identity, CP_UTF8))));
}

std::string DroppedFromEnd(const std::string& name) {
  // The system's own resolution tells it: with a letter after it the end is kept ("a.bgl.z"), so
  // what the name with that letter resolves to, less the letter, has beyond what the name alone
  // resolves to is what was dropped, where it lies within the last part and something of that part
  // stays before it (not so for "dir\.." or "dir\...", which name folders).
  const std::string full = FullName(name);
  std::string kept = FullName(name + "z");
  if (full.empty() || kept.empty()) return "";
  kept.pop_back();
  if (kept.size() <= full.size() || kept.compare(0, full.size(), full) != 0) return "";
  const std::string dropped = kept.substr(full.size());
  const char before = full.back();
  const bool inLastPart = dropped.find_first_of("\\/") == std::string::npos && before != '\\' && before != ':';
  return inLastPart ? dropped : "";
}

std::vector<std::string> LetterCaseTwins(const std::string& name) {
  std::vector<std::string> names;
  const Resolved& resolved = Known(name);
  if (resolved.path.empty() || !resolved.stands) return names;
  size_t last = name.find_last_of("\\/");
  if (last == std::string::npos) last = name.size() > 1 && name[1] == ':' ? 1 : std::string::npos;
  const std::string folders = last == std::string::npos ? "" : name.substr(0, last + 1);
  for (const std::wstring& twin : TwinsOf(resolved.path)) {
    // Only a twin that the code page spells letter for letter can be named by a configuration.
    BOOL lost = FALSE;
    const int length = static_cast<int>(twin.size());
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const int narrow = WideCharToMultiByte(CP_ACP, flags, twin.data(), length, nullptr, 0, nullptr, &lost);
    std::string text(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_ACP, flags, twin.data(), length, &text[0], narrow, nullptr, &lost);
    if (!lost) names.push_back(folders + text);
  }
  return names;
}

bool ReachedOnDisk(const std::string& name, DiskObject& reached) {
  return !name.empty() && DeviceNamed(name).empty() && Reached(name, reached);
}

std::vector<DiskObject> FoldersHolding(const std::string& name) {
  std::vector<DiskObject> holders;
  if (name.empty() || !DeviceNamed(name).empty()) return holders;
  for (std::string folder = FolderAndPart(FullName(name)).first; !folder.empty();) {
    DiskObject reached;
    if (Reached(folder, reached)) holders.push_back(reached);
    const std::string above = FolderAndPart(folder).first;
    if (above == folder || folder.back() == '\\') break;
    folder = above;
  }
  return holders;
}
