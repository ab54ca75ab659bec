#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "lib/companion/system/name_look.h"
#include "lib/companion/system/name_problem.h"
#include "lib/companion/system/system.h"
#include "lib/companion/system/system_posix.h"
#include "lib/model/kept_look_ups.h"
#include "lib/model/name_identity.h"
#include "lib/model/name_identity_posix.h"
#include "lib/text/utf8.h"
#include "lib/text/windows_1252.h"
#include "lib/wine_names/wine_names.h"

const bool kSystemNamesInCodePage = false;
const char* const kIdentitySystem = "linux";

NameFacts LookAtNameOnDisk(const std::string& name) {
  NameFacts facts;
  struct stat info;
  // Names are found as the module's stand-ins find them, so as Wine finds them: by the one
  // resolution that the name's identity comes from too (NameOnDisk), which a check or plan keeps. A
  // device of Windows (NUL, say) is no file, and no file stands under its name (DeviceNamed,
  // name_identity.h).
  const std::string onDisk = NameOnDisk(name);
  if (onDisk.empty() || onDisk.compare(0, 4, "//./") == 0) return facts;
  // The rename acts on a symbolic link itself, so the link is what stands there; what it is, the
  // file or folder it leads to tells. The name rules looked at both as they resolved the name.
  if (!LookAtPath(onDisk, false, info)) return facts;
  facts.exists = true;
  facts.volume = static_cast<std::uint64_t>(info.st_dev);
  facts.file = static_cast<std::uint64_t>(info.st_ino);
  struct stat reached;
  if (S_ISLNK(info.st_mode) && !LookAtPath(onDisk, true, reached)) return facts;
  if (S_ISLNK(info.st_mode)) info = reached;
  facts.folder = S_ISDIR(info.st_mode);
  facts.size = facts.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
  facts.modified = static_cast<std::int64_t>(info.st_mtime);
  facts.links = static_cast<std::uint32_t>(info.st_nlink);
  return facts;
}

bool KeepsIdentity(const std::string& name) {
  // The types of FAT (msdos, vfat) and of exFAT, as statfs gives them (linux/magic.h).
  constexpr long kFat = 0x4d44;
  constexpr long kExFat = 0x2011BAB0;
  char path[kUnixPathSize];
  struct statfs disk;
  if (ResolveWindowsName(name.c_str(), path) != WindowsName::kPath || statfs(path, &disk) != 0) return true;
  const long type = static_cast<long>(disk.f_type);
  return type != kFat && type != kExFat;
}

bool FileReached(const std::string& name, std::string& file) {
  char path[kUnixPathSize];
  char reached[PATH_MAX];
  if (ResolveWindowsName(name.c_str(), path) != WindowsName::kPath || realpath(path, reached) == nullptr) return false;
  file = reached;
  return true;
}

std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

bool FileIsIn(const std::string& file, const std::string& folder) {
  std::string reached;
  return FileReached(folder, reached) && FolderOf(file) == reached;
}

namespace {

std::vector<std::string> NamesInPath(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  return names;
}

// What a file that is not a regular one is, in words.
std::string KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

}  // namespace

std::string NameBeside(const std::string& file, const std::string& name) {
  const std::string folder = FolderOf(file);
  return folder + (folder == "/" ? "" : "/") + name;
}

std::vector<std::string> NamesBeside(const std::string& file) { return NamesInPath(FolderOf(file)); }

std::string NameProblem(const std::string& name) {
  char why[512];
  return ExplainWindowsName(name.c_str(), why, sizeof why) ? why : "";
}

bool EnterFolder(const std::string& folder, std::string& problem) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    problem = "it is not a folder";
  } else if (chdir(folder.c_str()) != 0) {
    problem = std::strerror(errno);
  } else {
    return true;
  }
  return false;
}

std::string ProgramFolder() {
  char path[kUnixPathSize];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

bool ConsoleIsOwn() { return false; }

std::string CurrentFolder() {
  char path[kUnixPathSize];
  return getcwd(path, sizeof path) != nullptr ? path : ".";
}

bool CurrentFolderAsName(std::string& name) {
  char path[kUnixPathSize];
  return getcwd(path, sizeof path) != nullptr && ArgumentInSystemText(path, name);
}

bool NameWithDrive(const std::string& name, std::string& named, std::string& problem) {
  char out[kUnixPathSize];
  char why[512];
  if (name.empty() || name[0] != '/') {
    named = name;
    return true;
  }
  if (!DriveNameOf(name.c_str(), out, why, sizeof why)) {
    problem = why;
    return false;
  }
  named = out;
  return true;
}

FileState ReadPathInChunks(const std::string& path, const std::function<bool(const char*, std::size_t)>& take,
                           std::string& problem) {
  struct stat info;
  // A file that is not there, or whose folder is not, is missing; one that the system will not let
  // be looked at (a folder on the way that this user may not enter) cannot be read.
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileState::kMissing;
    problem = std::strerror(errno);
    return FileState::kUnreadable;
  }
  if (S_ISDIR(info.st_mode)) return FileState::kFolder;
  // What is no regular file is not even opened (opening a device may act on it); and as the name may
  // be given another file between the look and the open, the open does not wait (a FIFO would wait
  // for a writer), and what it opened is looked at again.
  if (!S_ISREG(info.st_mode)) {
    problem = KindOfFile(info.st_mode);
    return FileState::kNotAFile;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return FileState::kUnreadable;
  }
  const bool looked = fstat(fd, &info) == 0;
  if (!looked || !S_ISREG(info.st_mode)) {
    problem = !looked ? std::strerror(errno) : KindOfFile(info.st_mode);
    close(fd);
    return !looked ? FileState::kUnreadable : S_ISDIR(info.st_mode) ? FileState::kFolder : FileState::kNotAFile;
  }
  char chunk[65536];
  FileState state = FileState::kRead;
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      problem = std::strerror(errno);
      state = FileState::kUnreadable;
    }
    if (got <= 0 || !take(chunk, static_cast<std::size_t>(got))) break;
  }
  close(fd);
  return state;
}

FileState ReadFileInChunks(const std::string& name, const std::function<bool(const char*, std::size_t)>& take,
                           std::string& problem) {
  char path[kUnixPathSize];
  if (ResolveWindowsName(name.c_str(), path) != WindowsName::kPath) return FileState::kMissing;
  return ReadPathInChunks(path, take, problem);
}

bool MayRenameIn(const std::string& name, std::string& problem) {
  // The folder of the name as the stand-ins resolve it, which a check keeps (NameOnDisk); a device,
  // or a name that names nothing, has none.
  const std::string path = name.empty() ? "" : NameOnDisk(name);
  if (path.empty() || path.compare(0, 4, "//./") == 0) return true;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  // What the system answers for a folder, kept for a check or plan: the names of a folder share it.
  static KeptMap<std::string, int> known;
  const int* error = known.Find(folder);
  if (error == nullptr) error = &known.Keep(folder, access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno);
  if (*error == 0 || *error == ENOENT) return true;
  problem = std::strerror(*error);
  return false;
}

std::string LastSystemError() { return std::strerror(errno); }

SystemRefusal LastSystemRefusal() {
  const int error = errno;
  RefusalCause cause = RefusalCause::kOther;
  if (error == EBUSY || error == ETXTBSY) cause = RefusalCause::kInUse;
  if (error == EACCES || error == EPERM) cause = RefusalCause::kAccessDenied;
  if (error == EROFS) cause = RefusalCause::kReadOnly;
  if (error == ENOSPC || error == EDQUOT) cause = RefusalCause::kNoSpace;
  return {std::strerror(error), cause};
}

SystemRefusal LookUpRefusal(const std::string& name) {
  char path[kUnixPathSize];
  struct stat info;
  // Only the look at the name itself can be refused: a name that names nothing, or whose folder is
  // missing, simply is not there.
  if (name.empty() || ResolveWindowsName(name.c_str(), path) != WindowsName::kPath || lstat(path, &info) == 0 ||
      errno == ENOENT || errno == ENOTDIR) {
    return {};
  }
  return LastSystemRefusal();
}

// The module's text is Windows-1252 here too, the code page Wine gives it.
std::string SystemTextToUtf8(const std::string& text) { return windows1252::TextToUtf8(text); }

bool TerminalIsUtf8() { return true; }

namespace {

bool UnixName(const std::string& name, char (&path)[kUnixPathSize]) { return ResolveWindowsName(name.c_str(), path) == WindowsName::kPath; }

}  // namespace

bool IsReadOnlyFile(const std::string& name) {
  char path[kUnixPathSize];
  struct stat info;
  return UnixName(name, path) && stat(path, &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::string> NamesInFolder(const std::string& folder) {
  char path[kUnixPathSize];
  return UnixName(folder, path) ? NamesInPath(path) : std::vector<std::string>{};
}

std::u16string SystemTextToUtf16(const std::string& text) {
  std::u16string units;
  for (const char c : text) units += static_cast<char16_t>(windows1252::Letter(static_cast<unsigned char>(c)));
  return units;
}

bool ArgumentInSystemText(const std::string& argument, std::string& text) {
  text.clear();
  for (size_t at = 0; at < argument.size();) {
    const utf8::Decoded character = utf8::Decode(argument.data() + at, argument.size() - at);
    unsigned char byte = 0;
    // Only a letter that Windows-1252 holds itself is taken: a best fit would name another file,
    // and a letter beyond 16 bits has no byte at all.
    if (!character.wellFormed || character.value > 0xFFFF || !windows1252::FromUtf16(character.value, byte)) {
      return false;
    }
    text += static_cast<char>(byte);
    at += character.length;
  }
  return true;
}
