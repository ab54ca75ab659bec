#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <iostream>
#include <streambuf>

#include "lib/companion/system/name_look.h"
#include "lib/companion/system/name_problem.h"
#include "lib/companion/system/system.h"
#include "lib/companion/system/system_windows.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_identity_windows.h"

const bool kSystemNamesInCodePage = true;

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
  if (!GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data)) return facts;
  facts.exists = true;
  // A link to a file shows as the link here (size 0): what it leads to is what it is, where it leads
  // anywhere.
  BY_HANDLE_FILE_INFORMATION information;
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

namespace {

// Standard output on a console. The text goes out in a few large writes, where the C runtime would
// make one for each character; and the colour codes that Paint puts in it (output.cpp) become the
// console's text attributes, which every console from Windows XP on and Wine's honour, where the
// codes themselves would show as text (consoles before Windows 10 take none). No name carries a
// code: Printable shows every control character as \xNN.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    plain_ = GetConsoleScreenBufferInfo(console, &info) ? info.wAttributes : 0x07;
  }
  WORD plain() const { return plain_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    Append(&one, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Append(text, static_cast<size_t>(count));
    return count;
  }
  int sync() override {
    Write(pending_.size());
    return 0;
  }

 private:
  static constexpr size_t kChunk = 16384;  // the most one write takes: older consoles refuse more

  void Append(const char* text, size_t count) {
    pending_.append(text, count);
    // Written once there is a chunk's worth, up to the last whole code.
    if (pending_.size() >= kChunk) {
      const size_t code = pending_.rfind('\x1b');
      Write(code != std::string::npos && pending_.find('m', code) == std::string::npos ? code : pending_.size());
    }
  }

  // Writes the first `count` bytes of what is pending: the text between the codes as it is, each
  // code ("\x1b[32m") as the attributes it stands for.
  void Write(size_t count) {
    for (size_t at = 0; at < count;) {
      const size_t code = pending_.find('\x1b', at);
      const size_t end = pending_.find('m', code == std::string::npos ? count : code);
      if (code >= count || end >= count) {
        WriteText(at, count);
        break;
      }
      WriteText(at, code);
      SetConsoleTextAttribute(console_, Attributes(std::atoi(pending_.c_str() + code + 2)));
      at = end + 1;
    }
    pending_.erase(0, count);
  }

  void WriteText(size_t from, size_t to) {
    while (from < to) {
      const DWORD size = static_cast<DWORD>(to - from < kChunk ? to - from : kChunk);
      DWORD wrote = 0;
      if (!WriteConsoleA(console_, pending_.data() + from, size, &wrote, nullptr) || wrote == 0) return;
      from += wrote;
    }
  }

  // The attributes for the code `code` of Paint: its colour on the console's own background.
  WORD Attributes(int code) const {
    const WORD background = plain_ & 0xF0;
    switch (code) {
      case 1: return static_cast<WORD>(plain_ | FOREGROUND_INTENSITY);  // a heading
      case 2: return static_cast<WORD>(background | FOREGROUND_INTENSITY);  // faint: grey
      case 31: return static_cast<WORD>(background | FOREGROUND_RED | FOREGROUND_INTENSITY);
      case 32: return static_cast<WORD>(background | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
      case 33: return static_cast<WORD>(background | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY);
    }
    return plain_;
  }

  HANDLE console_;
  WORD plain_;
  std::string pending_;
};

// The console's settings as they were, put back when the program ends: they belong to the console,
// not to this program.
UINT previousCodePage = 0;
ConsoleBuffer* console = nullptr;

void RestoreConsole() {
  std::cout.flush();
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), console->plain());
  SetConsoleOutputCP(previousCodePage);
}

}  // namespace

bool PrepareTerminal() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode)) return false;
  previousCodePage = GetConsoleOutputCP();
  // Never freed: the C++ runtime flushes standard output once more after every object is gone.
  console = new ConsoleBuffer(out);
  std::cout.rdbuf(console);
  std::atexit(RestoreConsole);
  // Names are in the system's code page; the console shows another one unless told.
  SetConsoleOutputCP(GetACP());
  return std::getenv("NO_COLOR") == nullptr;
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

bool ArgumentInSystemText(const std::string& argument, std::string& text) {
  // The program's arguments came through the code page already, a letter it lacks as its best fit
  // or '?': the wide command line tells which argument that was, and whether it held one.
  text = argument;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return true;
  bool strict = true;
  for (int i = 1; i < count; ++i) {
    const int length = lstrlenW(arguments[i]);
    std::string loose(static_cast<size_t>(length) * 2 + 1, '\0');
    const int size = WideCharToMultiByte(CP_ACP, 0, arguments[i], length, &loose[0], static_cast<int>(loose.size()),
                                         nullptr, nullptr);
    loose.resize(size > 0 ? static_cast<size_t>(size) : 0);
    std::string exact;
    if (loose == argument) strict = StrictlyInCodePage(arguments[i], exact) && exact == argument;
    if (loose == argument && strict) break;
  }
  LocalFree(arguments);
  return strict;
}
