#include "tools/korvanel/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Standard output or standard error through the C library's stream, which holds what standard
// output is given (GuardStandardStreams) and writes standard error at once.
class StdioSink final : public Sink {
 public:
  explicit StdioSink(std::FILE* stream) : stream_(stream) {}

 private:
  void Put(const char* text, size_t size) override {
    if (stream_ == stderr) std::fflush(stdout);
    std::fwrite(text, 1, size, stream_);
  }
  std::FILE* stream_;
};

}  // namespace

void GuardStandardStreams() {
  signal(SIGPIPE, SIG_IGN);
  for (int stream = 0; stream <= 2; ++stream) {
    // The lowest free number is the one closed, so the open takes its place.
    if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  // The C library writes to what is no terminal in pieces of the size the system suggests (4 KB).
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 65536);
}

Sink& StandardOutput() {
  static StdioSink out(stdout);
  return out;
}

Sink& StandardError() {
  static StdioSink err(stderr);
  return err;
}

bool FlushStandardOutput() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

bool StandardErrorWritten() { return std::fflush(stderr) == 0 && std::ferror(stderr) == 0; }

void ReadLine() {
  std::fflush(stdout);
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

std::string WriteFailure() { return std::strerror(errno); }

bool PrepareTerminal() { return isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr; }
