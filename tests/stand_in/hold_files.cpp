// hold_files [FILE...]: a stand-in for a program that has files open, as the simulator has its
// scenery files. It opens each FILE for reading with read sharing only, so that on Windows no other
// program may rename, delete or write it, prints "holding" on a line of its own, and keeps them open
// until its standard input ends. Copied as FS9.EXE (or started under that name), it is the running
// simulator. For the tests only.
#include <cstdio>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  std::vector<HANDLE> held;
  for (int i = 1; i < argc; ++i) {
    HANDLE file = CreateFileA(argv[i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "hold_files: cannot open %s (error %lu)\n", argv[i], GetLastError());
      return 1;
    }
    held.push_back(file);
  }
#else
  std::vector<int> held;
  for (int i = 1; i < argc; ++i) {
    const int file = open(argv[i], O_RDONLY);
    if (file < 0) {
      std::perror(argv[i]);
      return 1;
    }
    held.push_back(file);
  }
#endif
  std::printf("holding\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
