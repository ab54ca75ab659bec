// The floor of a console tool's start: a program that prints one line and ends
// (start_cost_timing.cpp).
#include <cstdio>

int main() { return std::puts("One line.") < 0 ? 1 : 0; }
