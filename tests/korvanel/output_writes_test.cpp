// korvanel.exe writes what it prints into a file, a pipe or a device in few large writes, where the
// C runtime made one for each byte into NUL and some thirty for a short report into a file. Its
// standard stream here is a pipe in message mode, whose every message is one write of the program:
// the count of messages is the count of its writes.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/sandbox.h"

namespace {

struct Written {
  std::string bytes;
  unsigned writes = 0;
  DWORD status = 99;
};

// What korvanel with `arguments` writes to its standard output (`toError` false) or standard error,
// the other stream on NUL.
Written Korvanel(const std::string& arguments, bool toError) {
  const std::string name = "\\\\.\\pipe\\korvanel-writes-" + std::to_string(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                         1, 0, 1 << 20, 0, nullptr);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE client = CreateFileA(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
  const HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
  Written written;
  if (server == INVALID_HANDLE_VALUE || client == INVALID_HANDLE_VALUE || nul == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no pipe (error " << GetLastError() << ")";
    return written;
  }
  std::string command = "\"" + ProgramBeside("korvanel") + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = toError ? nul : client;
  startup.hStdError = toError ? client : nul;
  PROCESS_INFORMATION process{};
  const bool started =
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0;
  CloseHandle(client);
  CloseHandle(nul);
  if (started) {
    std::string message(1 << 20, '\0');
    DWORD got = 0;
    while (ReadFile(server, &message[0], static_cast<DWORD>(message.size()), &got, nullptr)) {
      written.bytes.append(message, 0, got);
      ++written.writes;
    }
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &written.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(server);
  return written;
}

TEST(OutputWrites, FewLargeWritesIntoAPipe) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\nDynamicScenery2=b.bgl\r\n[PathSwap3]\r\n"
                      "DynamicScenery1=c.bgl\r\n");
  for (const char* name : {"a.bgl", "a.bgl2", "c.bgl", "c.bgl3"}) sandbox.Write(name, name);
  struct Case {
    const char* arguments;
    bool toError;
    DWORD status;
    unsigned mostWrites;  // a report in one piece; an error in its line's few parts
    std::string says;
  } cases[] = {
      {"check", false, 1, 1, "DynamicScenery1"},
      {"check --json", false, 1, 1, "\"command\": \"check\""},
      {"plan stop", false, 0, 1, "Renames:"},
      // The help names the program as it was started.
      {"--help", false, 0, 1, "Usage: " + ProgramBeside("korvanel") + " [OPTIONS] SUBCOMMAND"},
      {"-C no-such-folder check", true, 2, 3, "no-such-folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Written written = Korvanel(c.arguments, c.toError);
    EXPECT_EQ(written.status, c.status);
    EXPECT_NE(written.bytes.find(c.says), std::string::npos) << written.bytes;
    EXPECT_GE(written.writes, 1u);
    EXPECT_LE(written.writes, c.mostWrites);
    // Every line ends as the C runtime's text mode ends it.
    for (size_t at = written.bytes.find('\n'); at != std::string::npos; at = written.bytes.find('\n', at + 1)) {
      ASSERT_TRUE(at > 0 && written.bytes[at - 1] == '\r') << "a line without \\r at " << at;
    }
  }
}

}  // namespace
