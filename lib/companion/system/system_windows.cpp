#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "lib/companion/system/name_look.h"
#include "lib/companion/system/name_problem.h"
#include "lib/companion/system/system.h"
#include "lib/companion/system/system_windows.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_identity_windows.h"

const bool kSystemNamesInCodePage = true;
const char* const kIdentitySystem = "windows";

std::string NameProblem(const std::string&) { return {}; }

namespace {

// A FILETIME counts 100-nanosecond steps from 1601; this many of them lie before 1970.
constexpr std::uint64_t kFileTimeAt1970 = 116444736000000000ULL;

}  // namespace

namespace {

// `name` opened for no access at all, and sharing everything, so that a file in use is looked at
// too: the link itself, or what it leads to (`follow`).
HANDLE OpenToLook(const std::string& name, bool follow) {
  return CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// What the file or folder open as `handle` is.
bool LookAt(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
  const bool looked = handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &information);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return looked;
}

void SetWhatItIs(NameFacts& facts, DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written) {
  facts.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.size = facts.folder ? 0 : (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  const std::uint64_t time = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  facts.modified = static_cast<std::int64_t>((time - kFileTimeAt1970) / 10000000ULL);
}

}  // namespace

NameFacts LookAtNameOnDisk(const std::string& name) {
  NameFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A device of Windows (NUL, say) is no file, and no file stands under its name, whatever the
  // system tells of it (DeviceNamed, name_identity.h).
  if (name.empty() || !DeviceNamed(name).empty()) return facts;
  BY_HANDLE_FILE_INFORMATION information;
  // Where the listings tell what stands under the name, no link stands on its way, and they tell
  // all of it.
  const FromListings listed = ReachedFromListings(name, information);
  if (listed == FromListings::kNothing) return facts;
  if (listed == FromListings::kReached) {
    facts.exists = true;
    SetWhatItIs(facts, information.dwFileAttributes, information.nFileSizeHigh, information.nFileSizeLow,
                information.ftLastWriteTime);
    facts.volume = information.dwVolumeSerialNumber;
    facts.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return facts;
  }
  if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return facts;
  facts.exists = true;
  // A link to a file shows as the link here (size 0): what it leads to is what it is, where it leads
  // anywhere.
  const bool reached = ReachedInformation(name, information);
  if (reached) {
    SetWhatItIs(facts, information.dwFileAttributes, information.nFileSizeHigh, information.nFileSizeLow,
                information.ftLastWriteTime);
    facts.links = information.nNumberOfLinks;
  } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    SetWhatItIs(facts, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
  }
  // Which one stands under the name is the link's own numbers; where it is no link, the numbers
  // just found are its own.
  const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((reached && !link) || LookAt(OpenToLook(name, false), information)) {
    facts.volume = information.dwVolumeSerialNumber;
    facts.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  }
  return facts;
}

bool KeepsIdentity(const std::string& name) {
  // Where the volume is its drive's own, it is asked once for the drive: each ask costs more than a
  // look at a name (under Wine another process is asked).
  bool keeps = true;
  if (VolumeKeepsIndexes(name, keeps)) return keeps;
  char root[MAX_PATH];
  char system[MAX_PATH + 1];
  if (!GetVolumePathNameA(name.c_str(), root, sizeof root) ||
      !GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, system, sizeof system)) {
    return true;
  }
  // "FAT", "FAT32" and "exFAT".
  return _strnicmp(system, "FAT", 3) != 0 && _stricmp(system, "exFAT") != 0;
}

bool FileReached(const std::string& name, std::string& file) {
  // Windows XP has no links to files, nor this call.
  typedef DWORD(WINAPI * FinalPathCall)(HANDLE, LPSTR, DWORD, DWORD);
  const auto finalPath = reinterpret_cast<FinalPathCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
  if (finalPath == nullptr) return false;
  const HANDLE handle = OpenToLook(name, true);
  if (handle == INVALID_HANDLE_VALUE) return false;
  char path[MAX_PATH];
  const DWORD length = finalPath(handle, path, sizeof path, 0);
  CloseHandle(handle);
  if (length == 0 || length >= sizeof path) return false;
  // "\\?\C:\..." is "C:\...", and "\\?\UNC\server\..." is "\\server\...".
  file.assign(path, length);
  if (file.compare(0, 8, "\\\\?\\UNC\\") == 0) {
    file = "\\" + file.substr(7);
  } else if (file.compare(0, 4, "\\\\?\\") == 0) {
    file = file.substr(4);
  }
  return true;
}

bool FileIsIn(const std::string& file, const std::string& folder) {
  // Told by what both folders reach, which a check finds in its listings, where it can: finding a
  // folder's final path opens it.
  DiskObject holder, reached;
  if (ReachedOnDisk(FolderOf(file), holder) && ReachedOnDisk(folder, reached)) return holder == reached;
  std::string path;
  return FileReached(folder, path) && _stricmp(FolderOf(file).c_str(), path.c_str()) == 0;
}

std::string FolderOf(const std::string& file) {
  const size_t last = file.find_last_of("\\/");
  if (last == std::string::npos) return ".";
  // A drive's root keeps its backslash ("C:\"), as "C:" alone names the drive's current folder.
  return last == 2 && file[1] == ':' ? file.substr(0, 3) : file.substr(0, last);
}

std::string NameBeside(const std::string& file, const std::string& name) {
  return file.substr(0, file.find_last_of("\\/") + 1) + name;
}

std::vector<std::string> NamesBeside(const std::string& file) { return NamesInFolder(FolderOf(file)); }

bool EnterFolder(const std::string& folder, std::string& problem) {
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    problem = SystemMessage(GetLastError());
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    problem = "it is not a folder";
  } else if (!SetCurrentDirectoryA(folder.c_str())) {
    problem = SystemMessage(GetLastError());
  } else {
    return true;
  }
  return false;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return "";
  const std::string program(path, length);
  return program.substr(0, program.find_last_of("\\/"));
}

bool ConsoleIsOwn() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

std::string CurrentFolder() {
  char path[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(sizeof path, path);
  return length > 0 && length < sizeof path ? std::string(path, length) : ".";
}

bool CurrentFolderAsName(std::string& name) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, path);
  return length > 0 && length < MAX_PATH && StrictlyInCodePage(path, name);
}

bool NameWithDrive(const std::string& name, std::string& named, std::string& problem) {
  // The folders are completed by the system; the last part stays as it is spelt.
  const size_t last = name.find_last_of("\\/") + 1;
  const std::string folders = last == 0 ? "." : name.substr(0, last);
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(folders.c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) {
    problem = length == 0 ? SystemMessage(GetLastError()) : "it is too long";
    return false;
  }
  std::string completed(full, length);
  if (completed.back() != '\\') completed += '\\';
  named = completed + name.substr(last);
  return true;
}

FileState ReadFileInChunks(const std::string& name, const std::function<bool(const char*, std::size_t)>& take,
                           std::string& problem) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  const DWORD error = GetLastError();
  // Under Wine a pipe or a device on the Linux disk has no attributes (ERROR_INVALID_PARAMETER): it
  // is opened to be looked at, below, as is one that could not be looked at otherwise.
  if (attributes == INVALID_FILE_ATTRIBUTES && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
    return FileState::kMissing;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileState::kFolder;
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    problem = SystemMessage(GetLastError());
    return FileState::kUnreadable;
  }
  // Only a file on a disk is read: a pipe may wait for ever, and a device may never end.
  const DWORD type = GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(file);
    problem = type == FILE_TYPE_PIPE ? "a pipe" : type == FILE_TYPE_CHAR ? "a device" : "no file on a disk";
    return FileState::kNotAFile;
  }
  char chunk[65536];
  DWORD got = 0;
  bool read = true;
  while ((read = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got > 0 && take(chunk, got)) {
  }
  if (!read) problem = SystemMessage(GetLastError());
  CloseHandle(file);
  return read ? FileState::kRead : FileState::kUnreadable;
}

// Windows decides by the folder's access list, the user's groups and privileges, and file
// virtualisation; no call tells beforehand without making a change, so a refused rename shows in `run`.
bool MayRenameIn(const std::string&, std::string&) { return true; }

std::string LastSystemError() { return SystemMessage(GetLastError()); }

SystemRefusal LastSystemRefusal() {
  const DWORD error = GetLastError();
  RefusalCause cause = RefusalCause::kOther;
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) cause = RefusalCause::kInUse;
  if (error == ERROR_ACCESS_DENIED) cause = RefusalCause::kAccessDenied;
  if (error == ERROR_WRITE_PROTECT) cause = RefusalCause::kReadOnly;
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) cause = RefusalCause::kNoSpace;
  return {SystemMessage(error), cause};
}

SystemRefusal LookUpRefusal(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (name.empty() || GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return {};
  // These stand between the look and a name that may be there: this user's rights, a file held
  // without sharing, a drive without its disk, links that lead round in a circle. Every other
  // error says that the name is not there, or names nothing (a device, a forbidden character).
  switch (GetLastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_NOT_READY:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME: return LastSystemRefusal();
    default: return {};
  }
}

std::string SystemTextToUtf8(const std::string& text) {
  if (text.empty()) return text;
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring utf16(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, &utf16[0], wide);
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, &utf8[0], narrow, nullptr, nullptr);
  return utf8;
}

bool TerminalIsUtf8() { return false; }

bool IsReadOnlyFile(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  // A check or plan lists each folder once (name_identity_windows.h).
  if (ListedNames(folder, names)) return names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::u16string SystemTextToUtf16(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring utf16(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, &utf16[0], wide);
  return std::u16string(utf16.begin(), utf16.end());
}

bool StrictlyInCodePage(const wchar_t* wide, std::string& text) {
  const int length = lstrlenW(wide);
  text.clear();
  if (length == 0) return true;
  BOOL defaulted = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, &defaulted);
  if (size <= 0 || defaulted) return false;
  text.assign(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, &text[0], size, nullptr, &defaulted);
  return !defaulted;
}

std::vector<std::wstring> CommandLineArguments(const wchar_t* line) {
  std::vector<std::wstring> arguments(1);
  const wchar_t* at = line;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  // The program's name ends at the next quote where it begins with one, else at the first blank.
  if (*at == L'"') {
    for (++at; *at != L'\0' && *at != L'"'; ++at) arguments[0] += *at;
    if (*at == L'"') ++at;
  } else {
    for (; *at != L'\0' && !blank(*at); ++at) arguments[0] += *at;
  }
  // Then blanks separate the arguments, except inside quotes, and the quotes go. Backslashes are
  // themselves except before a quote, where each pair of them is one and an odd one left over makes
  // the quote a letter. A quote right after the one that closes a quoted part is a letter, and the
  // part stays closed: `"a""b"` is a"b. `quotes` counts them (1: inside quotes), `backslashes` the
  // backslashes just copied.
  unsigned quotes = 0;
  size_t backslashes = 0;
  bool begins = true;  // the next letter begins an argument
  while (*at != L'\0') {
    if (blank(*at) && quotes == 0) {
      while (blank(*at)) ++at;
      backslashes = 0;
      begins = true;
      continue;
    }
    if (begins) arguments.emplace_back();
    begins = false;
    std::wstring& argument = arguments.back();
    if (*at == L'"') {
      if (backslashes % 2 == 0) {
        argument.resize(argument.size() - backslashes / 2);
        ++quotes;
      } else {
        argument.resize(argument.size() - backslashes / 2 - 1);
        argument += L'"';
      }
      backslashes = 0;
      for (++at; *at == L'"'; ++at) {
        if (++quotes == 3) {
          argument += L'"';
          quotes = 0;
        }
      }
      if (quotes == 2) quotes = 0;
      continue;
    }
    backslashes = *at == L'\\' ? backslashes + 1 : 0;
    argument += *at++;
  }
  return arguments;
}

bool ArgumentInSystemText(const std::string& argument, std::string& text) {
  // The program's arguments came through the code page already, a letter it lacks as its best fit
  // or '?': the wide command line tells which argument that was, and whether it held one.
  text = argument;
  const std::vector<std::wstring> arguments = CommandLineArguments(GetCommandLineW());
  bool strict = true;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const int length = static_cast<int>(arguments[i].size());
    std::string loose(static_cast<size_t>(length) * 2 + 1, '\0');
    const int size = WideCharToMultiByte(CP_ACP, 0, arguments[i].c_str(), length, &loose[0],
                                         static_cast<int>(loose.size()), nullptr, nullptr);
    loose.resize(size > 0 ? static_cast<size_t>(size) : 0);
    std::string exact;
    if (loose == argument) strict = StrictlyInCodePage(arguments[i].c_str(), exact) && exact == argument;
    if (loose == argument && strict) break;
  }
  return strict;
}
