/*
 * Carries out an edit's lock and its safe replace with POSIX calls, passing file descriptors as
 * plain integers. The lock's file is opened, its first byte tried until it is had, and closed at
 * the end of the turn. A replacement is created, written, flushed, closed and renamed in that
 * order, with the folder flushed last, so that a crash leaves the old text or the new one under
 * the name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lib/companion/edit/replace_calls.h"
#include "lib/wine_names/wine_names.h"

namespace {

bool Failed(SystemRefusal* problem) {
  // Must come straight after the failed call, since another call could change the system's last
  // error.
  if (problem != nullptr) *problem = LastSystemRefusal();
  return false;
}

// The lock's byte: the first of the file, as Wine locks it for LockFileEx(0, 1).
struct flock LockOnFirstByte(short type) {
  // Zeroing also sets l_pid to 0, which F_OFD_SETLK demands.
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  return lock;
}

}  // namespace

bool NameOnThisSystem(const std::string& name, std::string& path) {
  char found[kUnixPathSize];
  if (ResolveWindowsName(name.c_str(), found) != WindowsName::kPath) return false;
  path = found;
  return true;
}

bool OpenEditLock(const char* name, EditLock* lock, SystemRefusal* problem) {
  // A write lock needs a descriptor open for writing. O_NOFOLLOW refuses a symbolic link under the
  // lock's name.
  const int fd = open(name, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return Failed(problem);
  *lock = fd;
  return true;
}

bool TakeEditLock(EditLock lock, bool* taken, SystemRefusal* problem) {
  struct flock exclusive = LockOnFirstByte(F_WRLCK);
  *taken = fcntl(static_cast<int>(lock), F_OFD_SETLK, &exclusive) == 0;
  // EAGAIN and EACCES mean that another holds the lock: the result is true with `taken` false, and
  // EditTurn polls on.
  return *taken || errno == EAGAIN || errno == EACCES || Failed(problem);
}

void PauseBeforeRetry() {
  const struct timespec pause = {0, static_cast<long>(kRetryPause) * 1000000L};
  nanosleep(&pause, nullptr);
}

void CloseEditLock(EditLock lock) { close(static_cast<int>(lock)); }

bool CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, bool* taken,
                         SystemRefusal* problem) {
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  *taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return Failed(problem);
  // The new file keeps the old one's permissions and owner, so that an edit grants no one more or
  // less, and takes the file from no one; where the owner cannot be kept, nothing is replaced.
  // The owner first: giving a file away clears its set-user and set-group bits.
  struct stat old;
  struct stat made;
  if (stat(like, &old) == 0 && fstat(fd, &made) == 0) {
    const bool owned =
        (made.st_uid == old.st_uid && made.st_gid == old.st_gid) || fchown(fd, old.st_uid, old.st_gid) == 0;
    if (!owned) {
      // Kept before close and unlink, which may overwrite errno.
      const SystemRefusal refused = LastSystemRefusal();
      close(fd);
      unlink(temporary);
      if (problem != nullptr) {
        *problem = {"the new file cannot be given the owner of the file it replaces (" + refused.words + ")",
                    refused.cause};
      }
      return false;
    }
    // The mask drops the file type: 0100640 becomes 0640. Unlike the mode given to open, this one
    // is not cut by the umask.
    fchmod(fd, old.st_mode & 07777);
  }
  *file = fd;
  return true;
}

bool WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                      SystemRefusal* problem) {
  ssize_t written;
  while ((written = write(static_cast<int>(file), bytes, size)) < 0 && errno == EINTR) {
  }
  // Zero bytes count as failure, or the caller's loop would never advance.
  if (written <= 0) return Failed(problem);
  *wrote = static_cast<std::size_t>(written);
  return true;
}

bool FlushTemporary(TemporaryFile file, SystemRefusal* problem) {
  return fsync(static_cast<int>(file)) == 0 || Failed(problem);
}

bool CloseTemporary(TemporaryFile file, SystemRefusal* problem) {
  return close(static_cast<int>(file)) == 0 || Failed(problem);
}

bool PutTemporaryInPlace(const char* temporary, const char* name, SystemRefusal* problem) {
  return rename(temporary, name) == 0 || Failed(problem);
}

void FlushFolderOf(const char* name) {
  const std::string path = name;
  const size_t slash = path.find_last_of('/');
  // "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void RemoveTemporary(const char* temporary) { unlink(temporary); }
