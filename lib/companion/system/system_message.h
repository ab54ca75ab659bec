// The system's own words for a Windows error code, for the tools' messages.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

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
