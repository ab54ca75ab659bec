// What the system layer offers on Windows alone, to the Windows halves of the core and to the Windows
// programs: the system's own words for an error code, and wide text in the code page.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

// "The system cannot find the file specified (error 2)": the message without its closing full stop.
inline std::string SystemMessage(DWORD error) {
  char text[512] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message + " (error " + std::to_string(error) + ")";
}

// Wide text (from the wide command line or a file dialog) in the system's code page; false where a
// letter has no byte of its own there, so that best fit and '?' never name another file. Defined
// with the rest of the system layer (system_windows.cpp).
bool StrictlyInCodePage(const wchar_t* wide, std::string& text);

// The arguments of the command line `line` (GetCommandLineW's) as Windows splits them for a
// program's argv, the program's name first: what CommandLineToArgvW of SHELL32 gives, without
// loading SHELL32 at the start of every program for one call.
std::vector<std::wstring> CommandLineArguments(const wchar_t* line);
