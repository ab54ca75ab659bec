// The floor of a window's start: a program that shows a MessageBox (start_cost_timing.cpp).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MessageBoxA(nullptr, "One line.", "Korvanel", MB_OK);
  return 0;
}
