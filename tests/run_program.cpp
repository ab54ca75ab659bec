/*
 * Runs a program to its end and hands back its exit status, whether a signal killed it, and what
 * it wrote to each output stream. The child writes straight into two temporary files instead of
 * pipes, so a long output can't fill a pipe and stall it while the parent waits. Windows and POSIX
 * start the child differently, but both wait for it before the files are read and removed.
 */
#include "tests/run_program.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The two output files live beside the test folders, never inside the folder being checked.
fs::path OutputFile(const char* stream) {
  // The process id keeps test processes running at once apart, and the counter keeps calls within
  // one process apart.
  static std::atomic<unsigned> counter{0};
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  return fs::temp_directory_path() /
         ("korvanel-output-" + std::to_string(process) + "-" + std::to_string(counter++) + "." + stream);
}

std::string ReadAndRemove(const fs::path& path) {
  // The inner block closes the stream before the removal, because Windows doesn't delete a file
  // that is open this way. A file that was never created reads as empty.
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    text = contents.str();
  }
  std::error_code ignored;
  fs::remove(path, ignored);
  std::string lines;
  // Every CR goes, even one without an LF, so "a\r\nb" compares as "a\nb" on either platform.
  for (char c : text) {
    if (c != '\r') lines += c;
  }
  return lines;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         [[maybe_unused]] bool utf8) {
  const fs::path out = OutputFile("out");
  const fs::path err = OutputFile("err");
  // Stays -1 when no child could be started or a signal ended it.
  int status = -1;
  bool killed = false;
#ifdef _WIN32
  std::string command = "\"" + program + "\"";
  // Each argument in quotes, as the C runtime splits a command line: a quote inside is \", and
  // backslashes before a quote (or before the closing one) are doubled.
  for (const std::string& argument : arguments) {
    command += " \"";
    size_t backslashes = 0;
    for (const char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // For a\"b the one backslash before the quote becomes 2 * 1 + 1 = 3, while in a\b it stays
      // single.
      command += std::string(c == '"' ? backslashes * 2 + 1 : backslashes, '\\') + c;
      backslashes = 0;
    }
    command += std::string(backslashes * 2, '\\') + "\"";
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  auto create = [&](const fs::path& path) {
    return CreateFileA(path.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  // CreateProcessW may write to its command line, so it needs this modifiable buffer.
  std::wstring wide(command.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(codePage, 0, command.c_str(), static_cast<int>(command.size()),
                                                      &wide[0], static_cast<int>(wide.size()))));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = create(out);
  startup.hStdError = create(err);
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, &wide[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(startup.hStdOutput);
  CloseHandle(startup.hStdError);
#else
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or flush twice.
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait = 0;
  pid_t waited = -1;
  if (child > 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    while ((waited = waitpid(child, &wait, 0)) < 0 && errno == EINTR) {
    }
  }
  if (waited == child && WIFEXITED(wait)) status = WEXITSTATUS(wait);
  killed = waited == child && WIFSIGNALED(wait);
#endif
  return {status, killed, ReadAndRemove(out), ReadAndRemove(err)};
}
