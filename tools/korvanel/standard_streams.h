// What korvanel asks of its standard streams: that a write that cannot be made fails as a write,
// with the system's reason, so that the program can say that its report was lost (main.cpp).
#pragma once

#include <string>

// Natively a pipe whose reader has gone makes a write fail instead of ending the program, and a
// stream that was closed when the program started stays one that takes no write (it is opened for
// reading only), so that no file the program opens later takes its place. On Windows both hold
// already: a write to a full disk, a closed handle or an abandoned pipe fails.
void GuardStandardStreams();

// The system's words for why the last write to a standard stream failed; call it right after. On
// Windows the C runtime refuses a handle that is no open one without asking the system, so that
// is said for it; any other failure is the system's own.
std::string WriteFailure();
