// How cut_pass dies when it cuts a pass: by SIGKILL on Linux, and on Windows by TerminateProcess
// with this exit code, which no clean end of the program gives.
#pragma once

constexpr unsigned kCutExitCode = 86;
