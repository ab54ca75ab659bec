/*
 * Runs a helper program with pipes as its standard input and output, and uses them as signals. The
 * constructor reads the output until the expected line is complete or the output ends; End closes
 * the input, which tells the helper to quit, and then waits for it. End resets what it has
 * released, so the destructor can call it again after a test did.
 */
#include "tests/stand_in/stand_in.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fs = std::filesystem;

namespace {

// The line it prints once it holds its files.
const std::string kHolding = "holding\n";

}  // namespace

#ifdef _WIN32

StandIn::StandIn(const std::string& holdFiles, const std::vector<std::string>& files, bool asSimulator) {
  std::string program = holdFiles;
  if (asSimulator) {
    // The program file itself must be called FS9.EXE, so the process id goes into the folder's
    // name, which keeps test processes running side by side apart.
    copy_ = fs::temp_directory_path() / ("korvanel-simulator-" + std::to_string(GetCurrentProcessId())) / "FS9.EXE";
    fs::create_directories(copy_.parent_path());
    fs::copy_file(holdFiles, copy_, fs::copy_options::overwrite_existing);
    program = copy_.string();
  }
  std::string command = "\"" + program + "\"";
  for (const std::string& file : files) command += " \"" + file + "\"";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
  if (!CreatePipe(&inputRead, &inputWrite, &inherit, 0)) return;
  if (!CreatePipe(&outputRead, &outputWrite, &inherit, 0)) return;
  // If the child inherited this writing end, its input would not end when End closes ours, and End
  // would wait for ever.
  SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process = {};
  const bool started =
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0;
  CloseHandle(inputRead);
  // With our copy open, the read below would not end if the child died without a word.
  CloseHandle(outputWrite);
  input_ = inputWrite;
  if (started) {
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    std::string said;
    char c = 0;
    DWORD got = 0;
    while (said.size() < kHolding.size() && ReadFile(outputRead, &c, 1, &got, nullptr) && got == 1) {
      // The C library may write the line end as CR LF; without the CR the line is the eight
      // characters compared below.
      if (c != '\r') said += c;
    }
    holding_ = said == kHolding;
  }
  CloseHandle(outputRead);
}

void StandIn::End() {
  if (input_ != nullptr) CloseHandle(input_);
  input_ = nullptr;
  if (process_ != nullptr) {
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
  }
  process_ = nullptr;
  holding_ = false;
  std::error_code ignored;
  // Windows does not delete a running program's file, so this comes after the wait.
  if (!copy_.empty()) fs::remove_all(copy_.parent_path(), ignored);
  copy_.clear();
}

#else

StandIn::StandIn(const std::string& holdFiles, const std::vector<std::string>& files, bool asSimulator) {
  // Wine gives a Windows process the Windows command line as its own.
  std::string name = asSimulator ? "C:\\Program Files\\Microsoft Games\\Flight Simulator 9\\FS9.EXE" : holdFiles;
  // These pointers lead into name and arguments, so neither string may change before execv has
  // used them.
  std::vector<char*> argv{name.data()};
  std::vector<std::string> arguments = files;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int input[2], output[2];
  if (pipe(input) != 0) return;
  if (pipe(output) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
    execv(holdFiles.c_str(), argv.data());
    // Reached only when execv fails. The output then closes, the parent reads nothing and holding_
    // stays false; _exit leaves the buffers and exit handlers copied from the parent alone.
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  input_ = input[1];
  process_ = child;
  std::string said;
  char c = 0;
  while (child > 0 && said.size() < kHolding.size() && read(output[0], &c, 1) == 1) said += c;
  holding_ = said == kHolding;
  close(output[0]);
}

void StandIn::End() {
  if (input_ >= 0) close(input_);
  input_ = -1;
  if (process_ > 0) {
    // A signal can interrupt the wait, which then starts again; any other error ends it.
    while (waitpid(process_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  process_ = -1;
  holding_ = false;
}

#endif
