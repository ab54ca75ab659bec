#include "tools/korvanel/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void GuardStandardStreams() {
  signal(SIGPIPE, SIG_IGN);
  for (int stream = 0; stream <= 2; ++stream) {
    // The lowest free number is the one closed, so the open takes its place.
    if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  // The C library writes to what is no terminal in pieces of the size the system suggests (4 KB).
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, 65536);
}

std::string WriteFailure() { return std::strerror(errno); }

bool PrepareTerminal() { return isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr; }
