#include "fuzz/target/scratch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each input is read in a scratch folder of its own, made in $TMPDIR (or /tmp) and removed at the
// end unless the run stops on a failure; libFuzzer's own work, which may name its folders relative
// to where it started, is done from the folder where it started.
std::string gFolder;
int gStartFolder = -1;
const char kConfigPath[] = "modules/Korvanel.ini";

}  // namespace

void Check(bool holds, const char* what, const char* section, const char* key, const std::string& value) {
  if (holds) return;
  std::fprintf(stderr, "Property broken: %s\n  section %s, key %s, value of %zu bytes: \"", what, section, key,
               value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
  std::fputs("\"\n", stderr);
  std::abort();
}

namespace {

void RemoveFolder() {
  if (chdir(gFolder.c_str()) != 0) return;
  unlink(kConfigPath);
  rmdir("modules");
  if (fchdir(gStartFolder) == 0) rmdir(gFolder.c_str());
}

void WriteConfig(const uint8_t* data, size_t size) {
  const int fd = open(kConfigPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || close(fd) != 0) {
    std::perror(kConfigPath);
    std::abort();
  }
}

}  // namespace

void MakeScratchFolder(const char* target) {
  const char* temp = std::getenv("TMPDIR");
  gFolder = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/korvanel-fuzz-" + target;
  const std::string& folder = gFolder;
  gStartFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (gStartFolder < 0) std::abort();
  RemoveFolder();  // one that a run which stopped on a failure left
  if (mkdir(folder.c_str(), 0700) != 0 || chdir(folder.c_str()) != 0 || mkdir("modules", 0700) != 0 ||
      fchdir(gStartFolder) != 0) {
    std::perror(folder.c_str());
    std::abort();
  }
  std::atexit(RemoveFolder);
}

void EnterScratchFolder(const uint8_t* data, size_t size) {
  if (chdir(gFolder.c_str()) != 0) std::abort();
  WriteConfig(data, size);
}

void LeaveScratchFolder() {
  if (fchdir(gStartFolder) != 0) std::abort();
}
