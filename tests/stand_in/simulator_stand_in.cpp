// simulator_stand_in: a stand-in for the simulator's program, started as the simulator is started
// (as FS9.EXE on Windows; natively in place of `wine`, which would start it). It writes to
// started.txt in its current folder that folder, each of its arguments and its WINEPREFIX, a line
// each, and runs on until that file is taken away, so that a test sees that it was not waited for;
// then it writes ended.txt and ends. It ends by itself after a minute, should no test take the file
// away. For the tests only.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  {
    std::ofstream started("started.tmp", std::ios::binary);
    started << "folder=" << fs::current_path().string() << "\n";
    for (int i = 0; i < argc; ++i) started << "argument=" << argv[i] << "\n";
    const char* prefix = std::getenv("WINEPREFIX");
    started << "WINEPREFIX=" << (prefix != nullptr ? prefix : "(none)") << "\n";
  }
  // Written whole, then put under its name, so that the test never reads half of it.
  fs::rename("started.tmp", "started.txt");
  for (unsigned waited = 0; fs::exists("started.txt") && waited < 3000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ofstream("ended.txt") << "ended\n";
  return 0;
}
