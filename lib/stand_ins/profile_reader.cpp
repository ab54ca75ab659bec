// GetPrivateProfileStringA for systems without one (platform_api.h says what it gives), reading the
// file through the reader's rules (profile_lines.h), which this reader and the companion share. The
// file is read in fixed chunks and its lines taken as they stream past, so the look-up stops at the
// end of the wanted section, and a line of any length costs only its own length. The file is named
// as Wine names it (wine_names.h): a device of Windows, a missing drive or a forbidden character
// gives the default. Only named look-ups are served: a null section or key gives an empty result.
// What it copies is what Wine's reader copies, which it stands in for (platform_api.h).
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lib/reader/profile_lines.h"
#include "lib/wine_names/wine_names.h"
#include "platform/platform_api.h"

namespace {

DWORD Copy(const char* text, DWORD length, char* buffer, DWORD size) {
  if (length > size - 1) length = size - 1;
  for (DWORD i = 0; i < length; ++i) buffer[i] = text[i];
  buffer[length] = '\0';
  return length;
}

DWORD CopyDefault(const char* defaultValue, char* buffer, DWORD size) {
  DWORD length = 0;
  while (defaultValue[length] != '\0') ++length;
  while (length > 0 && defaultValue[length - 1] == ' ') --length;
  return Copy(defaultValue, length, buffer, size);
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                          char* buffer, DWORD size, const char* fileName) {
  if (buffer == nullptr || size == 0) return 0;
  if (defaultValue == nullptr) defaultValue = "";
  if (section == nullptr || key == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  char path[kUnixPathSize];
  if (fileName == nullptr || ResolveWindowsName(fileName, path) != WindowsName::kPath) {
    return CopyDefault(defaultValue, buffer, size);
  }
  // Wine's reader reads nothing from a device or a pipe (/dev/zero, a FIFO): the default comes back,
  // as for a missing file. Such a file is not even opened here, so that nothing waits on it or reads
  // it without end; and what was opened, without waiting, is looked at again, in case it changed.
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return CopyDefault(defaultValue, buffer, size);
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return CopyDefault(defaultValue, buffer, size);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return CopyDefault(defaultValue, buffer, size);
  }

  ProfileSearch search(section, key);
  ProfileLineReader reader([&](const ProfileLine& line) { return search.Look(line); });
  char chunk[4096];
  bool read = true;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read = got == 0;
      if (read) reader.Finish();
      break;
    }
    if (!reader.Feed(chunk, static_cast<size_t>(got))) break;
  }
  close(fd);
  if (read && search.found()) {
    // As Wine's reader, which cuts a quoted value with its closing quote and then drops the last
    // byte: one that just fills the buffer loses a byte more.
    const auto length = static_cast<DWORD>(search.value().size());
    const bool fills = search.quoted() && length > 0 && length == size - 1;
    return Copy(search.value().data(), fills ? length - 1 : length, buffer, size);
  }
  return CopyDefault(defaultValue, buffer, size);
}
