// What korvanel asks of its standard streams: that a write that cannot be made fails as a write,
// with the system's reason, so that the program can say that its report was lost (main.cpp).
#pragma once

#include <string>

#include "tools/korvanel/sink.h"

// Natively a pipe whose reader has gone makes a write fail instead of ending the program, and a
// stream that was closed when the program started stays one that takes no write (it is opened for
// reading only), so that no file the program opens later takes its place. On Windows both hold
// already: a write to a full disk, a closed handle or an abandoned pipe fails. Standard output that
// is no terminal (a file, a pipe, a device such as NUL) goes out in pieces of 64 KB, and on Windows
// standard error too: whatever is pending is written when the stream is flushed, before the
// program reads standard input, before it writes to standard error, and when it ends. Call it
// before anything is written.
void GuardStandardStreams();

// What korvanel prints to standard output and to standard error. Standard error writes what
// standard output holds before each text of its own, so that the two read in order where they go to
// one place (2>&1).
Sink& StandardOutput();
Sink& StandardError();

// Writes what standard output holds; false where a write to it failed, now or before (WriteFailure
// says why right after).
bool FlushStandardOutput();
// Whether every write to standard error was made.
bool StandardErrorWritten();

// Reads a line of standard input and forgets it (the wait for Enter), once what standard output
// holds is written.
void ReadLine();

// The system's words for why the last write to a standard stream failed; call it right after. On
// Windows the C runtime refuses a handle that is no open one without asking the system, so that
// is said for it; any other failure is the system's own.
std::string WriteFailure();

// Whether to colour standard output: it is a terminal (a console) and NO_COLOR is unset. On a POSIX
// terminal the colour codes go out as they are. On Windows this sets the console to show the
// system's code page, the one names are in, and has standard output write to it in large writes,
// with the colour codes turned into the console's text attributes; the console is put back as it
// was when the program ends.
bool PrepareTerminal();
