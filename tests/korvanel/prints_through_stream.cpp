// A program that prints one line through std::cout, for the check that korvanel.exe links no stream
// (links_no_streams.py --finds-them): its link's map holds what the first stream brings.
#include <iostream>

int main() {
  std::cout << "one line\n";
  return 0;
}
