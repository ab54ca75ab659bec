#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/companion/edit/replace_calls.h"
#include "lib/wine_names/wine_names.h"

namespace {

bool Failed(std::string* problem) {
  if (problem != nullptr) *problem = std::strerror(errno);
  return false;
}

}  // namespace

bool NameOnThisSystem(const std::string& name, std::string& path) {
  char found[kUnixPathSize];
  if (ResolveWindowsName(name.c_str(), found) != WindowsName::kPath) return false;
  path = found;
  return true;
}

bool CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, std::string* problem) {
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Failed(problem);
  // The new file keeps the old one's permissions, so that an edit grants no one more or less.
  struct stat old;
  if (stat(like, &old) == 0) fchmod(fd, old.st_mode & 07777);
  *file = fd;
  return true;
}

bool WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                      std::string* problem) {
  ssize_t written;
  while ((written = write(static_cast<int>(file), bytes, size)) < 0 && errno == EINTR) {
  }
  if (written <= 0) return Failed(problem);
  *wrote = static_cast<std::size_t>(written);
  return true;
}

bool FlushTemporary(TemporaryFile file, std::string* problem) {
  return fsync(static_cast<int>(file)) == 0 || Failed(problem);
}

bool CloseTemporary(TemporaryFile file, std::string* problem) {
  return close(static_cast<int>(file)) == 0 || Failed(problem);
}

bool PutTemporaryInPlace(const char* temporary, const char* name, std::string* problem) {
  return rename(temporary, name) == 0 || Failed(problem);
}

void FlushFolderOf(const char* name) {
  const std::string path = name;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void RemoveTemporary(const char* temporary) { unlink(temporary); }
