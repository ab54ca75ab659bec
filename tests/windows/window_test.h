// What the tests that work a window of ours as a person does need on Windows and under Wine: waiting
// for a window, reading a control's text, and a picture of the screen for a person to look at.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <string>

// Waits up to `seconds` for `found` to give a window; null when it gave none.
HWND WaitFor(const std::function<HWND()>& found, int seconds = 30);

// The text of a window or control, without the CRs of its line ends; empty for one that does not
// answer within five seconds.
std::string TextOf(HWND window);

// With KORVANEL_SCREENSHOTS set to a folder of this system, a picture of `window` (of the whole
// screen without one) there as NAME.png, taken of the virtual display by ImageMagick's import (Wine
// starts a program of this system too); else nothing.
void Screenshot(const std::string& name, HWND window = nullptr);
