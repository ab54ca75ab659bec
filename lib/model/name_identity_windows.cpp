#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_identity_windows.h"
#include "lib/text/ascii.h"

namespace {

// How many names were opened to be looked at (NamesOpenedToLook).
std::uint64_t namesOpened = 0;

std::wstring Wide(const std::string& text, UINT codePage) {
  if (IsAscii(text)) return std::wstring(text.begin(), text.end());
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring units(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, &units[0], wide);
  return units;
}

// `units` in the code page `codePage`: UTF-8, or the system's code page as the system's calls that
// take names in it give them.
std::string Narrow(const std::wstring& units, UINT codePage) {
  if (IsAscii(units)) {
    std::string text(units.size(), '\0');
    for (size_t i = 0; i < units.size(); ++i) text[i] = static_cast<char>(units[i]);
    return text;
  }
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
  if (IsAscii(units)) {
    std::wstring upper = units;
    for (wchar_t& unit : upper) unit = unit >= L'a' && unit <= L'z' ? static_cast<wchar_t>(unit - L'a' + L'A') : unit;
    return upper;
  }
  std::wstring upper(units.size(), L'\0');
  const int length = static_cast<int>(units.size());
  LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, units.data(), length, &upper[0], length);
  return upper;
}

// `name` as the system resolves it before it looks at the disk (GetFullPathNameA): the current
// folder, separators, "." and "..", and the dots and spaces that Windows drops at the end of a name.
// Empty where the system cannot resolve it.
std::string FullName(const std::string& name) {
  char shorter[MAX_PATH];
  const DWORD fits = GetFullPathNameA(name.c_str(), sizeof shorter, shorter, nullptr);
  if (fits == 0) return std::string();
  if (fits < sizeof shorter) return std::string(shorter, fits);
  // Too long for the buffer: `fits` is the length it needs.
  std::vector<char> full(fits + 1);
  const DWORD length = GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  return length == 0 || length >= full.size() ? std::string() : std::string(full.data(), length);
}

// What a folder's listing tells of one of its entries, as GetFileInformationByHandle would tell it
// of the entry opened: its attributes, size and times, and its file index (0 where the listing
// does not tell it).
struct Listed {
  DWORD attributes = 0;
  FILETIME created{};
  FILETIME accessed{};
  FILETIME written{};
  std::uint64_t size = 0;
  std::uint64_t file = 0;
};

// What folder `folder` (a long name) holds: each name by its letters in upper case, in the order
// the folder lists them (more than one where a Linux disk under Wine holds names that differ in
// letter case only), the long name of each short 8.3 name that the system gives one, by the short
// name in upper case, and what the listing tells of each entry, by its name, and of the folder
// itself (its entry ".").
struct FolderNames {
  std::map<std::wstring, std::vector<std::wstring>> byLetters;
  std::map<std::wstring, std::wstring> longOfShort;
  std::map<std::wstring, Listed> entries;
  std::vector<std::wstring> listed;  // every name, in the order listed
  Listed itself;
  FILETIME changed{};    // the folder's own time of change when it was listed
  bool settled = false;  // a listing with indexes, trusted in later checks and plans too (Settled)
};

void Take(FolderNames& names, const std::wstring& name, const std::wstring& shortName, const Listed& listed) {
  if (name == L".") names.itself = listed;
  if (name == L"." || name == L"..") return;
  names.byLetters[Upper(name)].push_back(name);
  if (!shortName.empty()) names.longOfShort[Upper(shortName)] = name;
  names.entries[name] = listed;
  names.listed.push_back(name);
}

FILETIME FileTime(LARGE_INTEGER time) {
  return {static_cast<DWORD>(time.QuadPart & 0xffffffff), static_cast<DWORD>(time.QuadPart >> 32)};
}

// The entry of FileIdBothDirectoryInformation (ntdll's NtQueryDirectoryFile, in every Windows
// since XP and in Wine): FindFirstFile's facts and the file index, which FindFirstFile leaves out.
struct IdBothEntry {
  ULONG next;
  ULONG index;
  LARGE_INTEGER created, accessed, written, changed, size, allocated;
  ULONG attributes, nameBytes, extendedBytes;
  CCHAR shortBytes;
  WCHAR shortName[12];
  LARGE_INTEGER file;
  WCHAR name[1];
};
struct IoStatus {
  ULONG_PTR status;
  ULONG_PTR information;
};
using QueryDirectory = LONG(NTAPI*)(HANDLE, HANDLE, void*, void*, IoStatus*, void*, ULONG, int, BOOLEAN, void*,
                                    BOOLEAN);
constexpr int kIdBothDirectoryInformation = 37;

// The folder `folder` listed with each entry's file index: false where the system cannot list it so.
bool ListWithIndexes(const std::string& folder, FolderNames& names) {
  static const auto query = reinterpret_cast<QueryDirectory>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryDirectoryFile")));
  if (query == nullptr) return false;
  const HANDLE handle = CreateFileW(Wide(folder, CP_ACP).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::vector<ULONGLONG> buffer(8192);
  IoStatus status{};
  // Listed to its end (STATUS_NO_MORE_FILES), or not at all: a listing cut short would tell names
  // missing that stand.
  constexpr LONG kNoMoreFiles = static_cast<LONG>(0x80000006);
  LONG got = 0;
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    got = query(handle, nullptr, nullptr, nullptr, &status, buffer.data(),
                static_cast<ULONG>(buffer.size() * sizeof buffer[0]), kIdBothDirectoryInformation, FALSE, nullptr,
                restart);
    if (got != 0) break;
    for (const char* at = reinterpret_cast<const char*>(buffer.data());;) {
      const auto& entry = *reinterpret_cast<const IdBothEntry*>(at);
      Listed facts;
      facts.attributes = entry.attributes;
      facts.created = FileTime(entry.created);
      facts.accessed = FileTime(entry.accessed);
      facts.written = FileTime(entry.written);
      facts.size = static_cast<std::uint64_t>(entry.size.QuadPart);
      facts.file = static_cast<std::uint64_t>(entry.file.QuadPart);
      Take(names, std::wstring(entry.name, entry.nameBytes / sizeof(WCHAR)),
           std::wstring(entry.shortName, static_cast<size_t>(entry.shortBytes) / sizeof(WCHAR)), facts);
      if (entry.next == 0) break;
      at += entry.next;
    }
  }
  CloseHandle(handle);
  return got == kNoMoreFiles;
}

// The folder `folder` listed by FindFirstFileW, without file indexes.
void ListWithoutIndexes(const std::string& folder, FolderNames& names) {
  WIN32_FIND_DATAW entry;
  const std::wstring pattern = Wide(folder, CP_ACP) + (folder.back() == '\\' ? L"*" : L"\\*");
  const HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    Listed facts;
    facts.attributes = entry.dwFileAttributes;
    facts.created = entry.ftCreationTime;
    facts.accessed = entry.ftLastAccessTime;
    facts.written = entry.ftLastWriteTime;
    facts.size = (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    Take(names, entry.cFileName, entry.cAlternateFileName, facts);
  } while (FindNextFileW(listing, &entry));
  FindClose(listing);
}

// Each look at the disk that LookedAt and StillAsListed make, numbered in the order made.
std::uint64_t looksMade = 0;

// A look at a name with GetFileAttributesExA: whether anything stands there, its attributes, size
// and times, and the number of the look.
struct Look {
  bool stands = false;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  std::uint64_t number = 0;
};

// A look at the full name `path` made now.
Look LookNow(const std::string& path) {
  Look now;
  now.stands = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &now.data) != 0;
  now.number = ++looksMade;
  return now;
}

// The look at the full name `path`, made once in a check or plan.
const Look& LookAt(const std::string& path) {
  static KeptMap<std::string, Look> looked;
  if (const Look* seen = looked.Find(path)) return *seen;
  return looked.Keep(path, LookNow(path));
}

// Whether anything stands under the full name `path` now, and its attributes, size and times, as
// GetFileAttributesExA tells them: asked once in a check or plan.
const WIN32_FILE_ATTRIBUTE_DATA* LookedAt(const std::string& path) {
  const Look& seen = LookAt(path);
  return seen.stands ? &seen.data : nullptr;
}

// Whether the folder `folder`, looked at again after the look numbered `after` (0 for any), has the
// time of change it had when `names` was read from it: a name renamed into it or out of it since
// then changed it. One look at the folder in a check or plan answers for every name in it looked
// at before that look, so the names of a folder are best looked at first (LookAtNamesFirst).
bool StillAsListed(const std::string& folder, const FolderNames& names, std::uint64_t after) {
  static KeptMap<std::string, Look> again;
  const Look* seen = again.Find(folder);
  if (seen == nullptr || seen->number <= after) seen = &again.Keep(folder, LookNow(folder));
  return seen->stands && CompareFileTime(&seen->data.ftLastWriteTime, &names.changed) == 0;
}

// Whether what was read of a folder whose time of change is `changed`, read after `since`
// (GetSystemTimeAsFileTime), may be trusted while the folder keeps that time: any change after
// `since` stamps a later one, unless the folder's last change came within a tick of the clock
// that stamps changes (15.6 ms on Windows; under Wine, Linux's coarse clock, which lags behind the
// fine one read here by up to a tick), which a later change may share.
bool Settled(const FILETIME& changed, const FILETIME& since) {
  constexpr ULONGLONG kTick = 20 * 10000;  // 20 ms, in the 100 ns of a FILETIME
  const ULONGLONG last = (static_cast<ULONGLONG>(changed.dwHighDateTime) << 32) | changed.dwLowDateTime;
  const ULONGLONG read = (static_cast<ULONGLONG>(since.dwHighDateTime) << 32) | since.dwLowDateTime;
  return last + kTick < read;
}

// The names in folder `folder`, read once and again only once it has changed (whether it has is
// asked of it once in a check or plan, for which it stays as it is), or, where `afresh`, read in
// this check or plan: what the listing tells of an entry may lag behind the entry while the folder
// itself stays unchanged (a folder's time of change where something changes inside it). Null
// where no folder stands there.
const FolderNames* NamesOf(const std::string& folder, bool afresh = false) {
  struct Read {
    FILETIME changed;
    std::uint64_t generation;
    FolderNames names;
    bool settled;  // trusted in later checks and plans too (Settled)
  };
  static std::unordered_map<std::string, Read> known;
  const WIN32_FILE_ATTRIBUTE_DATA* seen = LookedAt(folder);
  if (seen == nullptr || (seen->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return nullptr;
  const auto found = known.find(folder);
  const bool readNow = KeptLookUps::Open() && found != known.end() && found->second.generation == KeptLookUps::Generation();
  if (found != known.end() && CompareFileTime(&found->second.changed, &seen->ftLastWriteTime) == 0 &&
      (afresh ? readNow : found->second.settled || readNow)) {
    return &found->second.names;
  }
  if (known.size() > 1000) known.clear();
  FILETIME since;
  GetSystemTimeAsFileTime(&since);
  Read read{seen->ftLastWriteTime, KeptLookUps::Generation(), {}, Settled(seen->ftLastWriteTime, since)};
  read.names.changed = seen->ftLastWriteTime;
  read.names.settled = read.settled;
  if (!ListWithIndexes(folder, read.names)) {
    read.names = {};
    ListWithoutIndexes(folder, read.names);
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
  size_t standing = 0;   // how much of `path` stands on disk
};

// Whether the folder `folder` (a long name) is the current folder `here` (in upper case) or lies in it.
bool AtOrBelow(const std::string& folder, const std::string& here) {
  const std::string upper = Utf8(Upper(Wide(folder, CP_ACP)));
  return upper.compare(0, here.size(), here) == 0 && (upper.size() == here.size() || upper[here.size()] == '\\');
}

// Adds the part of `path` from `begin` to `end` (a long name, of which the first `standing`
// characters stand on disk) to `resolved`, after a "/" but for the first: as the disk spells it,
// and in upper case for the identity, but a part that stands beside a twin, which keeps its
// spelling. Twins are looked for in the current folder `here` and below it, and for the last part:
// a twin above the simulator's folder would matter only to a name that climbs out of it, and its
// folders are many.
void AddPart(Resolved& resolved, const std::string& path, size_t begin, size_t end, size_t standing,
             const std::string& here) {
  const std::wstring units = Wide(path.substr(begin, end - begin), CP_ACP);
  const bool looked = begin > 0 && end <= standing;
  const bool twin = looked && (end == path.size() || AtOrBelow(path.substr(0, begin - 1), here)) &&
                    !TwinsOf(path.substr(0, end)).empty();
  const std::string separator = begin == 0 ? "" : "/";
  resolved.spelt += separator + Utf8(units);
  resolved.identity += separator + Utf8(twin ? units : Upper(units));
}

// The parts of `path` before its last separator at `last`, added by AddPart: the same for every
// name in one folder, so made once for each folder in a check or plan.
const Resolved& FolderParts(const std::string& path, size_t last, size_t standing, const std::string& here) {
  static KeptMap<std::string, Resolved> known;
  const size_t stands = standing < last ? standing : last;
  std::string key = here;
  key += '\0';
  key.append(path, 0, last);
  key += '\0';
  key += std::to_string(stands);
  if (const Resolved* found = known.Find(key)) return *found;
  Resolved folder;
  for (size_t begin = 0; begin <= last;) {
    const size_t end = path.find('\\', begin);
    AddPart(folder, path, begin, end, stands, here);
    begin = end + 1;
  }
  return known.Keep(key, folder);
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
  // Part by part, folders separated by "/" (AddPart); the folder's parts once for all its names.
  Resolved resolved{"", "", path, standing == path.size(), standing};
  const size_t last = path.find_last_of('\\');
  if (last != std::string::npos) {
    const Resolved& folder = FolderParts(path, last, standing, here);
    resolved.spelt = folder.spelt;
    resolved.identity = folder.identity;
  }
  AddPart(resolved, path, last == std::string::npos ? 0 : last + 1, path.size(), standing, here);
  // "dir\" is the folder "dir", as a rename takes it; a drive's root keeps its separator.
  for (std::string* text : {&resolved.spelt, &resolved.identity}) {
    if (text->size() > 3 && text->back() == '/') text->pop_back();
  }
  return resolved;
}

// The root of the drive ("C:\\") or network share ("\\\\server\\share\\") of the full name `path`;
// empty for any other.
std::string RootOf(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return path.substr(0, 3);
  if (path.compare(0, 2, "\\\\") != 0 || path.compare(0, 4, "\\\\.\\") == 0 || path.compare(0, 4, "\\\\?\\") == 0) {
    return "";
  }
  const size_t server = path.find('\\', 2);
  if (server == std::string::npos || server == 2) return "";
  const size_t share = path.find('\\', server + 1);
  return share == std::string::npos ? path + "\\" : path.substr(0, share + 1);
}

// The folders that the resolution of a name looked in (those on its way that stand, from its
// drive's root), each with the time of change of the listing it was found in; false where one of
// them has no listing.
bool ListingsUsed(const Resolved& resolved, std::vector<std::pair<std::string, FILETIME>>& folders) {
  const std::string& path = resolved.path;
  const std::string root = RootOf(path);
  if (root.empty()) return false;
  for (size_t end = root.size(); end <= resolved.standing && end <= path.size();) {
    const std::string folder = end == root.size() ? root : path.substr(0, end);
    const FolderNames* names = NamesOf(folder);
    if (names == nullptr || !names->settled) return false;
    folders.emplace_back(folder, names->changed);
    end = path.find('\\', end + 1);
    if (end == std::string::npos) break;
  }
  return true;
}

// Whether each of `folders` lists now what it listed when ListingsUsed found it.
bool StillListed(const std::vector<std::pair<std::string, FILETIME>>& folders) {
  for (const auto& [folder, changed] : folders) {
    const FolderNames* names = NamesOf(folder);
    if (names == nullptr || CompareFileTime(&names->changed, &changed) != 0) return false;
  }
  return true;
}

// Looking a name up on disk for its long name costs calls, and a check or plan asks for the same
// names again and again: what a name resolves to is kept for the length of one (KeptLookUps), as
// the disk may change between two.
const Resolved& Known(const std::string& name) {
  static const Resolved empty;
  if (name.empty()) return empty;
  static KeptOne<std::string> kept;
  const std::string& current = kept.Get([] {
    char folder[MAX_PATH];
    const DWORD here = GetCurrentDirectoryA(sizeof folder, folder);
    return std::string(folder, here < sizeof folder ? here : 0);
  });
  // What each name resolves to, in the current folder it was resolved in: another one lets it go.
  static KeptMap<std::string, Resolved> known;
  static std::string knownIn;
  // A name's resolution outlasts its check or plan while every folder it was found in still lists
  // what it listed (ListingsUsed): a check asks that of those folders anyway, and resolving the
  // name again costs far more.
  struct Lasting {
    Resolved resolved;
    std::vector<std::pair<std::string, FILETIME>> folders;
  };
  static std::unordered_map<std::string, Lasting> lasting;
  if (knownIn != current) {
    known = {};
    lasting.clear();
    knownIn = current;
  }
  if (const Resolved* found = known.Find(name)) return *found;
  const bool open = KeptLookUps::Open();
  const auto last = open ? lasting.find(name) : lasting.end();
  if (last != lasting.end() && StillListed(last->second.folders)) return known.Keep(name, last->second.resolved);
  // The current folder's long name, in upper case, for as long as it is the current folder.
  static std::string longFor;
  static std::string longCurrent;
  if (longFor != current || longCurrent.empty()) {
    size_t standing = 0;
    longFor = current;
    longCurrent = Utf8(Upper(Wide(LongName(FullName(current), standing), CP_ACP)));
    if (longCurrent.size() > 3 && longCurrent.back() == '\\') longCurrent.pop_back();
  }
  Resolved resolved = Resolve(name, longCurrent);
  if (open) {
    Lasting found{resolved, {}};
    if (lasting.size() > 4096) lasting.clear();
    if (ListingsUsed(resolved, found.folders)) {
      lasting[name] = std::move(found);
    } else {
      lasting.erase(name);
    }
  }
  return known.Keep(name, std::move(resolved));
}

// A volume's serial number, and whether its file system keeps each file's index for the file's
// life (not FAT nor exFAT, whose numbers come from where a name stands in its folder), for the
// root of a drive or network share. Asking costs far more than a look at a name (under Wine it is
// asked of another process), so it is asked again only once the root's own times differ from
// those it had then: another disk under the same letter has another root.
struct Volume {
  bool told = false;
  DWORD serial = 0;
  bool keepsIndexes = false;
  FILETIME created{};
  FILETIME written{};
};

const Volume& VolumeAt(const std::string& root) {
  static std::map<std::string, Volume> known;
  const WIN32_FILE_ATTRIBUTE_DATA* now = LookedAt(root);
  const FILETIME created = now == nullptr ? FILETIME{} : now->ftCreationTime;
  const FILETIME written = now == nullptr ? FILETIME{} : now->ftLastWriteTime;
  const auto found = known.find(root);
  if (found != known.end() && now != nullptr && CompareFileTime(&found->second.created, &created) == 0 &&
      CompareFileTime(&found->second.written, &written) == 0) {
    return found->second;
  }
  Volume volume;
  char system[MAX_PATH + 1];
  volume.told = now != nullptr && GetVolumeInformationA(root.c_str(), nullptr, 0, &volume.serial, nullptr, nullptr,
                                                        system, sizeof system) != 0;
  volume.keepsIndexes = volume.told && _strnicmp(system, "FAT", 3) != 0 && _stricmp(system, "exFAT") != 0;
  volume.created = created;
  volume.written = written;
  return known[root] = volume;
}

// Whether the folder `folder` (a long name, at or below the root `root`) is reached with no link,
// junction or mount point on its way: each folder from the root down to it, as it stands now, is a
// folder and no reparse point (as Wine marks the folders where another Linux file system is
// mounted, too). What stands now tells it, not the listing of the folder above: the folders on the
// way (the user's temporary folder, say) may change all the time beside the names looked at.
bool PlainWay(const std::string& folder, const std::string& root) {
  if (folder == root) return true;
  if (folder.size() <= root.size()) return false;
  // Asked of every name in the folder: told once in a check or plan.
  static KeptMap<std::string, bool> known;
  if (const bool* plain = known.Find(folder)) return *plain;
  const WIN32_FILE_ATTRIBUTE_DATA* now = LookedAt(folder);
  const bool plain = now != nullptr && (now->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                     (now->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
                     PlainWay(FolderAndPart(folder).first, root);
  return known.Keep(folder, plain);
}

// What the listings of the folders on its way tell of `path` (a long name, at or below the root
// `root`), where they tell it for sure: nothing on its way from the root is a link, a junction or
// a mount point (PlainWay), so that it lies on the root's volume under the file
// index listed; and what stands under it now has the attributes, size and times listed (a
// directory's entry may lag behind a file being written, a folder read in an earlier check is
// trusted only as far as its own time of change, and a file renamed onto the name since it was
// listed has changed the folder, looked at again after the name). Asked once in a check or plan.
bool ListedAs(const std::string& path, const std::string& root, Listed& listed) {
  static KeptMap<std::string, std::pair<bool, Listed>> known;
  if (const auto* found = known.Find(path)) {
    listed = found->second;
    return found->first;
  }
  bool told = false;
  if (path == root) {
    const FolderNames* names = NamesOf(root);
    told = names != nullptr && names->itself.file != 0;
    if (told) listed = names->itself;
  } else {
    const auto [folder, part] = FolderAndPart(path);
    const bool plainWay = PlainWay(folder, root);
    // Where the entry listed earlier differs from what stands there now, the folder is listed
    // again, once in a check or plan.
    for (bool afresh : {false, true}) {
      const FolderNames* names = plainWay ? NamesOf(folder, afresh) : nullptr;
      const auto entry = names == nullptr ? decltype(names->entries.end()){} : names->entries.find(Wide(part, CP_ACP));
      if (names == nullptr || entry == names->entries.end()) break;
      const Look& look = LookAt(path);
      if (!look.stands) break;
      const WIN32_FILE_ATTRIBUTE_DATA* now = &look.data;
      // A name renamed onto this one since the listing changed the folder, looked at after it.
      if (!StillAsListed(folder, *names, look.number)) continue;
      listed = entry->second;
      const std::uint64_t size = (static_cast<std::uint64_t>(now->nFileSizeHigh) << 32) | now->nFileSizeLow;
      told = listed.file != 0 && (listed.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
             now->dwFileAttributes == listed.attributes &&
             CompareFileTime(&now->ftLastWriteTime, &listed.written) == 0 &&
             CompareFileTime(&now->ftCreationTime, &listed.created) == 0 &&
             ((listed.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || size == listed.size);
      if (told || (listed.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) break;
    }
  }
  known.Keep(path, {told, listed});
  return told;
}

// The long name of what `resolved` names, without a separator at its end, the root of its drive or
// share, and that root's volume, where the listings may tell what it reaches: on a volume that
// keeps file indexes; null elsewhere.
const Volume* ListingPath(const Resolved& resolved, std::string& path, std::string& root) {
  path = resolved.path;
  root = RootOf(path);
  if (root.empty()) return nullptr;
  if (path.size() > root.size() && path.back() == '\\') path.pop_back();
  const Volume& volume = VolumeAt(root);
  return volume.keepsIndexes ? &volume : nullptr;
}

// The number of the moment at which the absence of `path` was taken from its folder's listing, as
// the numbers of looks go (StillAsListed): given once in a check or plan.
std::uint64_t AbsenceTaken(const std::string& path) {
  static KeptMap<std::string, std::uint64_t> taken;
  if (const std::uint64_t* at = taken.Find(path)) return *at;
  return taken.Keep(path, ++looksMade);
}

}  // namespace

void LookAtNamesFirst(const std::vector<std::string>& names) {
  if (!KeptLookUps::Open()) return;
  for (const std::string& name : names) {
    std::string path, root;
    const Resolved& resolved = Known(name);
    if (ListingPath(resolved, path, root) == nullptr || path == root) continue;
    if (resolved.stands) {
      LookAt(path);
    } else {
      AbsenceTaken(path);
    }
  }
}

// From the listings of the folders on its way (ListedAs), where they tell it for sure: an open of
// each name costs far more (under Wine, its volume's serial number alone is asked of another
// process each time).
FromListings ReachedFromListings(const std::string& name, BY_HANDLE_FILE_INFORMATION& information) {
  if (!KeptLookUps::Open()) return FromListings::kUnsure;
  const Resolved& resolved = Known(name);
  std::string path, root;
  const Volume* volume = ListingPath(resolved, path, root);
  if (volume == nullptr) return FromListings::kUnsure;
  Listed listed;
  if (!resolved.stands) {
    // Only where its own folder stands, plainly on the way, is its absence told by the listing.
    const std::string folder = FolderAndPart(path).first;
    // And only while the folder stays as it was listed, looked at again after the absence was
    // taken from the listing.
    const FolderNames* names = PlainWay(folder, root) ? NamesOf(folder) : nullptr;
    return names != nullptr && StillAsListed(folder, *names, AbsenceTaken(path)) ? FromListings::kNothing
                                                                                 : FromListings::kUnsure;
  }
  if (!ListedAs(path, root, listed)) return FromListings::kUnsure;
  information = {};
  information.dwFileAttributes = listed.attributes;
  information.ftCreationTime = listed.created;
  information.ftLastAccessTime = listed.accessed;
  information.ftLastWriteTime = listed.written;
  information.dwVolumeSerialNumber = volume->serial;
  information.nFileSizeHigh = static_cast<DWORD>(listed.size >> 32);
  information.nFileSizeLow = static_cast<DWORD>(listed.size & 0xffffffff);
  information.nFileIndexHigh = static_cast<DWORD>(listed.file >> 32);
  information.nFileIndexLow = static_cast<DWORD>(listed.file & 0xffffffff);
  return FromListings::kReached;
}

namespace {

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
  const FromListings listed = ReachedFromListings(name, information);
  bool told = listed == FromListings::kReached;
  if (listed == FromListings::kUnsure) {
    // Opened for no access at all, and sharing everything, a file in use is reached too.
    const HANDLE handle = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    told = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information) != 0;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    ++namesOpened;
  }
  if (!told) information = {};
  known.Keep(name, {told, information});
  return told;
}

std::uint64_t NamesOpenedToLook() { return namesOpened; }

bool VolumeKeepsIndexes(const std::string& name, bool& keeps) {
  const std::string path = Known(name).path;
  const std::string root = RootOf(path);
  if (root.empty() || !PlainWay(FolderAndPart(path).first, root)) return false;
  const Volume& volume = VolumeAt(root);
  keeps = !volume.told || volume.keepsIndexes;
  return true;
}

bool ListedNames(const std::string& folder, std::vector<std::string>& names) {
  if (!KeptLookUps::Open()) return false;
  const Resolved& resolved = Known(folder);
  const FolderNames* listing = resolved.stands && !resolved.path.empty() ? NamesOf(resolved.path) : nullptr;
  if (listing == nullptr) return false;
  names.clear();
  for (const std::wstring& name : listing->listed) names.push_back(Narrow(name, CP_ACP));
  return true;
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
