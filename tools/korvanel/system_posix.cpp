/*
 * Gives the rest of the program its files, folders, text and terminal through POSIX calls. Most
 * file names arrive as Windows names and go through ResolveWindowsName into a buffer of
 * kUnixPathSize before a system call sees them; EnterFolder takes its folder as a plain POSIX
 * path. Where a function has a `problem`, it is filled from errno or with fixed words, so errno
 * must be read before another call replaces it. ReplaceFileSafely is the one that writes: it
 * builds a temporary file beside the old one's life and swaps it in with a single rename.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "name_problem.h"
#include "system.h"
#include "utf8.h"
#include "windows_1252.h"
#include "wine_names.h"

// An empty name, one that stands for nothing and one that lstat refuses all give the facts as
// constructed, with no reason told. A device sets `exists` alone.
NameFacts LookUpName(const std::string& name) {
  NameFacts facts;
  char path[kUnixPathSize];
  struct stat info;
  if (name.empty()) return facts;
  // Names are found as the module's stand-ins find them, so as Wine finds them. A device of Windows
  // (NUL, say) is there as an empty file, as the Windows calls show one.
  switch (ResolveWindowsName(name.c_str(), path)) {
    case WindowsName::kDevice: facts.exists = true; return facts;
    case WindowsName::kNothing: return facts;
    case WindowsName::kPath: break;
  }
  // The rename acts on a symbolic link itself, so the link is what is looked at.
  if (lstat(path, &info) != 0) return facts;
  facts.exists = true;
  facts.folder = S_ISDIR(info.st_mode);
  // The size the system reports for a folder is that of its own listing, not of what it holds, so
  // 0 is given instead.
  facts.size = facts.folder ? 0 : static_cast<std::uint64_t>(info.st_size);
  facts.modified = static_cast<std::int64_t>(info.st_mtime);
  // Device and inode number together tell identity: two names with both alike are one file, as
  // hard links are. A symbolic link has an inode of its own, so it differs from its target here.
  facts.volume = static_cast<std::uint64_t>(info.st_dev);
  facts.file = static_cast<std::uint64_t>(info.st_ino);
  return facts;
}

std::string NameProblem(const std::string& name) {
  char why[512];
  return ExplainWindowsName(name.c_str(), why, sizeof why) ? why : "";
}

bool EnterFolder(const std::string& folder, std::string& problem) {
  struct stat info;
  // Unlike lstat in LookUpName, stat follows links, so a link to a folder can be entered.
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
  // readlink ends its result with no NUL, so the string is built from the returned length. A
  // program at /opt/k/korvanel gives /opt/k.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

bool ConsoleIsOwn() { return false; }

std::string CurrentFolder() {
  char path[kUnixPathSize];
  // When getcwd fails, "." still names the current folder for any call that takes a path.
  return getcwd(path, sizeof path) != nullptr ? path : ".";
}

// Hands the file to `take` in pieces of at most 65536 bytes until it ends or `take` returns false;
// stopping early still counts as kRead. An empty file is kRead without a call to `take`. A read
// that fails midway gives kUnreadable after earlier pieces were handed over, so the caller must
// not treat those as the whole file. A device counts as kMissing here, although LookUpName says it
// exists.
FileState ReadFileInChunks(const std::string& name, const std::function<bool(const char*, std::size_t)>& take,
                           std::string& problem) {
  char path[kUnixPathSize];
  struct stat info;
  if (ResolveWindowsName(name.c_str(), path) != WindowsName::kPath || stat(path, &info) != 0) return FileState::kMissing;
  if (S_ISDIR(info.st_mode)) return FileState::kFolder;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return FileState::kUnreadable;
  }
  char chunk[65536];
  FileState state = FileState::kRead;
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    // A signal came before any byte was read; nothing is lost by asking again.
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

// On POSIX a rename changes the folder, not the file, so write and search permission on the folder
// are what is tested. A name that is no path, or a folder that does not exist, gives true: no
// permission stands in the way there.
bool MayRenameIn(const std::string& name, std::string& problem) {
  char path[kUnixPathSize];
  if (name.empty() || ResolveWindowsName(name.c_str(), path) != WindowsName::kPath) return true;
  std::string folder = path;
  const size_t slash = folder.find_last_of('/');
  // "a" gives ".", "/a" gives "/" (cutting at the slash would leave nothing), and "/b/a" gives
  // "/b".
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  if (access(folder.c_str(), W_OK | X_OK) == 0 || errno == ENOENT) return true;
  problem = std::strerror(errno);
  return false;
}

std::string LastSystemError() { return std::strerror(errno); }

bool PrepareTerminal() { return isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr; }

// The module's text is Windows-1252 here too, the code page Wine gives it.
std::string SystemTextToUtf8(const std::string& text) { return windows1252::TextToUtf8(text); }

bool TerminalIsUtf8() { return true; }

namespace {

// The tests' cut (see system.h): the process dies right after write step `cutAfter`.
void WriteStepDone(unsigned& step) {
  // The variable is read once, at the first step, and kept for the life of the process.
  static const char* const cut = std::getenv("KORVANEL_TEST_CUT_EDIT");
  // SIGKILL cannot be caught, so no cleanup runs and the files stay as a sudden end leaves them.
  // With the bytes written in one piece the steps are 0 before anything, 1 temporary file made, 2
  // written, 3 flushed, 4 closed, 5 renamed, 6 folder flushed; each further piece moves the later
  // ones up by one.
  if (cut != nullptr && std::strtoul(cut, nullptr, 10) == step) raise(SIGKILL);
  ++step;
}

// The reference to an array makes the compiler refuse a buffer of another size, which a bare
// pointer would let through.
bool UnixName(const std::string& name, char (&path)[kUnixPathSize]) { return ResolveWindowsName(name.c_str(), path) == WindowsName::kPath; }

// The folder that holds `path`.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Judged by the mode alone: one write bit, whoever it is for, makes the file not read-only,
// whether or not this user may write it. A missing file is not read-only either.
bool IsReadOnlyFile(const std::string& name) {
  char path[kUnixPathSize];
  struct stat info;
  return UnixName(name, path) && stat(path, &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Names come in the order the system lists them, unsorted. A folder that cannot be opened looks
// the same as an empty one.
std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  char path[kUnixPathSize];
  DIR* listing = UnixName(folder, path) ? opendir(path) : nullptr;
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  return names;
}

// Until the rename the old file is untouched, so any failure before it leaves the old contents in
// place. The rename then swaps the whole file at once: a reader finds the old bytes or the new,
// not a mixture. The name `temporary` gives must lie on the target's file system, as a rename
// cannot cross to another.
bool ReplaceFileSafely(const std::string& name, const std::function<std::string(unsigned)>& temporary,
                       const std::string& bytes, const std::function<bool()>& unchanged, std::string& problem) {
  char target[kUnixPathSize];
  char temp[kUnixPathSize];
  if (!UnixName(name, target)) {
    problem = "the name stands for no file on this system";
    return false;
  }
  unsigned step = 0;
  WriteStepDone(step);
  const auto fail = [&](bool removeTemp) {
    // The reason is taken before unlink, which may change errno.
    problem = std::strerror(errno);
    if (removeTemp) unlink(temp);
    return false;
  };
  int fd = -1;
  // Set beforehand so that the loop runs a first time; after that only a name already taken
  // (O_EXCL refuses it) leads to the next attempt, and any other error ends the search.
  errno = EEXIST;
  for (unsigned attempt = 0; attempt < kTemporaryNamesTried && fd < 0 && errno == EEXIST; ++attempt) {
    if (!UnixName(temporary(attempt), temp)) {
      problem = "the name stands for no file on this system";
      return false;
    }
    fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd < 0) return fail(false);
  // The new file keeps the old one's permissions, so that an edit grants no one more or less.
  struct stat old;
  // Set by fchmod because the mode given to open is narrowed by the umask. Without an old file the
  // new one keeps what open gave it.
  if (stat(target, &old) == 0) fchmod(fd, old.st_mode & 07777);
  WriteStepDone(step);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // close may replace errno, so the reason for the failure is kept across it; the same holds
      // after fsync below.
      const int error = errno;
      close(fd);
      errno = error;
      return fail(true);
    }
    // A write may take fewer bytes than it was given; the next one goes on from here.
    done += static_cast<size_t>(wrote);
    WriteStepDone(step);
  }
  // The bytes must be on the disk before the rename; otherwise a crash could leave the target's
  // name on a file that is not fully written.
  if (fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return fail(true);
  }
  WriteStepDone(step);
  // Some file systems report a failed write only at close.
  if (close(fd) != 0) return fail(true);
  WriteStepDone(step);
  // Asked once the slow writing is done, so that a change made meanwhile is still noticed.
  if (!unchanged()) {
    unlink(temp);
    problem = "another program changed it after it was read";
    return false;
  }
  if (rename(temp, target) != 0) return fail(true);
  WriteStepDone(step);
  // The rename is made lasting by flushing the folder that holds both names.
  const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so a failure to open or flush the folder does not alter the
  // result.
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  WriteStepDone(step);
  return true;
}

// Each byte gives one unit, since Windows-1252 has no letter beyond 16 bits. The cast to unsigned
// char keeps bytes from 0x80 up from turning negative where char is signed.
std::u16string SystemTextToUtf16(const std::string& text) {
  std::u16string units;
  for (const char c : text) units += static_cast<char16_t>(windows1252::Letter(static_cast<unsigned char>(c)));
  return units;
}

// Reads the argument as UTF-8: the two bytes C3 A9 (é) become the one byte E9. On false `text`
// holds only the letters before the refused one and must not be used.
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
