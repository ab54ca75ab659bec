// What the companion says is true where the conditions are hostile: a command that could not run
// still prints its one JSON object; a report that cannot be written is said to be lost; a refused
// rename, or a name in a folder that may not be entered, is told in the system's own words and
// advised for its own cause; and a path that names no file is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/companion/passes/pass_report.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/system/system.h"
#include "platform/platform_api.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"
#include "variants/pass_record.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ProgramResult RunTool(const std::vector<std::string>& arguments) { return RunProgram(ProgramBeside("korvanel"), arguments); }

std::string Joined(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += argument + " ";
  return line;
}

const char* const kConfig = "[PathSwap2]\nDynamicScenery1=a\n[PathSwap3]\nDynamicScenery1=b\n";

void LayFiles(const Sandbox& sandbox) {
  sandbox.WriteConfig(kConfig);
  for (const char* name : {"a", "a2", "b", "b2", "b3"}) sandbox.Write(name, name);
}

TEST(TrueReport, ACommandThatCouldNotRunPrintsItsObjectToo) {
  Sandbox sandbox;
  LayFiles(sandbox);
  fs::create_directories("elsewhere");
#ifndef _WIN32
  // A Wine prefix without registry files, so that no recorded folder is found.
  SandboxWinePrefix prefix(sandbox);
#endif
  struct Case {
    std::vector<std::string> arguments;
    const char* folder;   // the current folder, in the sandbox
    json command;         // as the object names it
    const char* error;
    std::string words;    // that its message holds
  };
  const Case cases[] = {
      {{"check", "--json", "-C", "no such folder"}, ".", "check", "folder-not-usable", "cannot use \"no such folder\""},
      {{"run", "start", "--json", "-C", "a"}, ".", "run", "folder-not-usable", "it is not a folder"},
      {{"plan", "stop", "--json"}, "elsewhere", "plan", "no-simulator-folder", "found no simulator's folder"},
      {{"add", "start", "x", "--json"}, "elsewhere", "add", "no-simulator-folder", "Give the simulator's folder"},
      {{"--json"}, ".", nullptr, "usage", "subcommand"},
      {{"frobnicate", "--json"}, ".", nullptr, "usage", "subcommand"},
      {{"run", "sideways", "--json"}, ".", "run", "usage", "sideways"},
      {{"check", "--colour", "--json"}, ".", "check", "usage", "--colour"},
      {{"set", "start", "9", "x", "--json"}, ".", "set", "usage", ProgramBeside("korvanel") + " set --help"},
      {{"--json", "-C", "C:\\FS9\" check"}, ".", nullptr, "usage", "with a double quote inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.arguments));
    fs::current_path(sandbox.root() / c.folder);
    const ProgramResult result = RunTool(c.arguments);
    fs::current_path(sandbox.root());
    EXPECT_EQ(result.status, 2) << result.out << result.err;
    const json object = json::parse(result.out, nullptr, false);
    ASSERT_TRUE(object.is_object()) << result.out << result.err;
    EXPECT_EQ(object["command"], c.command);
    EXPECT_EQ(object["error"], c.error);
    EXPECT_EQ(object["status"], 2);
    EXPECT_NE(object["message"].get<std::string>().find(c.words), std::string::npos) << object["message"];
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(sandbox.Files().at("a"), "a");
}

// Where the standard output of the companion goes, for a report that cannot be written there.
enum class Sink { kFullDisk, kClosed, kAbandonedPipe };

// Runs the companion with its standard output going to `sink`, and collects its standard error.
ProgramResult RunWithOutputLost(const std::vector<std::string>& arguments, Sink sink) {
  const fs::path err = fs::temp_directory_path() / ("korvanel-lost-" + std::to_string(fs::hash_value(fs::current_path())) + ".err");
  const std::string program = ProgramBeside("korvanel");
  int status = -1;
#ifdef _WIN32
  std::string command = "\"" + program + "\"";
  for (const std::string& argument : arguments) command += " \"" + argument + "\"";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = INVALID_HANDLE_VALUE;
  HANDLE reader = INVALID_HANDLE_VALUE;
  switch (sink) {
    // Wine's drive Z: is the root of the Linux disk.
    case Sink::kFullDisk:
      out = CreateFileA("Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                        nullptr);
      break;
    // No handle at all, as a program started with its standard output closed gets.
    case Sink::kClosed: out = nullptr; break;
    case Sink::kAbandonedPipe:
      CreatePipe(&reader, &out, &inherit, 0);
      CloseHandle(reader);
      break;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = CreateFileA(err.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  if (out != nullptr) CloseHandle(out);
  CloseHandle(startup.hStdError);
#else
  const pid_t child = fork();
  if (child == 0) {
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int pipeEnds[2] = {-1, -1};
    bool ready = errFd >= 0 && dup2(errFd, 2) == 2;
    switch (sink) {
      case Sink::kFullDisk: ready = ready && dup2(open("/dev/full", O_WRONLY), 1) == 1; break;
      case Sink::kClosed: ready = ready && close(1) == 0; break;
      case Sink::kAbandonedPipe:
        ready = ready && pipe(pipeEnds) == 0 && close(pipeEnds[0]) == 0 && dup2(pipeEnds[1], 1) == 1;
        break;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (ready) execv(argv[0], argv.data());
    _exit(127);
  }
  int wait = 0;
  if (child > 0 && waitpid(child, &wait, 0) == child && WIFEXITED(wait)) status = WEXITSTATUS(wait);
#endif
  std::string said = ReadFile(err);
  fs::remove(err);
  said.erase(std::remove(said.begin(), said.end(), '\r'), said.end());
  return {status, false, "", said};
}

// Every command, in text and in JSON, into a full disk, a closed stream and a pipe that its reader
// closed: the exit status 3 and standard error say that the report is lost, and what the command
// did all the same (a run renamed, an edit changed the file).
TEST(TrueReport, AReportThatCannotBeWrittenIsSaidToBeLost) {
  struct Case {
    std::vector<std::string> arguments;
    const char* done;   // what standard error says was done
    const char* a;      // what the file "a" holds after, of the files "a" and "a2"
    bool edited;        // the configuration was changed
    int textStatus;     // the exit status as text, where the text goes to standard error alone
  };
  const Case cases[] = {
      {{"check"}, "Nothing was changed on disk", "a", false, 3},
      {{"plan", "start"}, "Nothing was changed on disk", "a", false, 3},
      {{"run", "start"}, "The run was made all the same", "a2", false, 3},
      {{"set", "stop", "2", "c"}, "Korvanel.ini was changed all the same", "a", true, 3},
      // A refused edit and a mistake on the command line say so on standard error alone, as text.
      {{"remove", "stop", "4"}, "Korvanel.ini was left as it was", "a", false, 1},
      {{"frobnicate"}, "Nothing was done", "a", false, 2},
  };
  for (const Sink sink : {Sink::kFullDisk, Sink::kClosed, Sink::kAbandonedPipe}) {
    for (const Case& c : cases) {
      for (const bool asJson : {false, true}) {
        std::vector<std::string> arguments = c.arguments;
        if (asJson) arguments.push_back("--json");
        SCOPED_TRACE(Joined(arguments) + "into sink " + std::to_string(static_cast<int>(sink)));
        Sandbox sandbox;
        LayFiles(sandbox);
        const ProgramResult result = RunWithOutputLost(arguments, sink);
        const bool lost = asJson || c.textStatus == 3;
        EXPECT_EQ(result.status, lost ? 3 : c.textStatus) << result.err;
        EXPECT_EQ(result.err.find("the report could not be written to standard output (") != std::string::npos, lost)
            << result.err;
        if (lost) {
          EXPECT_NE(result.err.find(c.done), std::string::npos) << result.err;
        }
        EXPECT_EQ(sandbox.Files().at("a"), c.a);
        EXPECT_EQ(ReadFile(sandbox.root() / "modules/Korvanel.ini") != kConfig, c.edited);
      }
    }
  }
}

#ifndef _WIN32
// The native stand-in for the module's rename says why each rename failed, as Windows does through
// GetLastError: its own reason, never one left by an earlier call.
TEST(TrueReport, TheRenameStandInSetsItsOwnReason) {
  Sandbox sandbox;
  for (const char* name : {"a", "b", "con2"}) sandbox.Write(name, name);
  const struct {
    const char* from;
    const char* to;
    int reason;
  } cases[] = {
      {"", "b", ENOENT},          {"missing", "c", ENOENT},   {"a", "b", EEXIST}, {"con", "conx", EBADF},
      {"con2", "con", ENODEV},    {"a", "a|b", EINVAL},       {".", "c", EBUSY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    errno = EXDEV;
    EXPECT_FALSE(MoveFileA(c.from, c.to));
    EXPECT_EQ(errno, c.reason);
  }
  EXPECT_EQ(ReadFile(sandbox.root() / "a"), "a");
}

// Runs the companion as a user without privileges, as the simulator's user is: as root, as the user
// nobody (65534), whom the permissions of the sandbox then bind.
ProgramResult RunUnprivileged(const std::vector<std::string>& arguments) {
  const fs::path out = fs::temp_directory_path() / ("korvanel-nobody-" + std::to_string(getpid()) + ".out");
  const fs::path err = fs::temp_directory_path() / ("korvanel-nobody-" + std::to_string(getpid()) + ".err");
  const std::string program = ProgramBeside("korvanel");
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(127);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait = 0;
  int status = -1;
  if (child > 0 && waitpid(child, &wait, 0) == child && WIFEXITED(wait)) status = WEXITSTATUS(wait);
  const ProgramResult result{status, false, ReadFile(out), ReadFile(err)};
  fs::remove(out);
  fs::remove(err);
  return result;
}

// A folder that this user may not enter hides what stands in it: check says so in the system's
// words (not that the path may be misspelt), plan foresees the refusal, and a run exits with 1 and
// names the group that did not switch, with advice for this cause; the other groups switch.
TEST(TrueReport, AFolderThatMayNotBeEnteredIsToldAsTheSystemTellsIt) {
  Sandbox sandbox;
  sandbox.WriteConfig("[PathSwap2]\nDynamicScenery1=s\\a.bgl\nDynamicScenery2=b\n");
  for (const char* name : {"s/a.bgl", "s/a.bgl2", "b", "b2"}) sandbox.Write(name, name);
  for (const char* folder : {".", "modules"}) ASSERT_EQ(chmod(folder, 0777), 0);
  ASSERT_EQ(chmod("s", 0), 0);
  const std::string denied = std::strerror(EACCES);

  const ProgramResult checked = RunUnprivileged({"check", "--json"});
  EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
  const json report = json::parse(checked.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << checked.out << checked.err;
  EXPECT_EQ(report["sections"][0]["positions"][0]["verdict"], "no-access");
  ASSERT_FALSE(report["findings"].empty());
  const json& finding = report["findings"][0];
  EXPECT_EQ(finding["code"], "no-access");
  const std::string message = finding["message"];
  EXPECT_NE(message.find("(" + denied + "), as a folder on its way may not be entered by this user"), std::string::npos)
      << message;
  EXPECT_EQ(message.find("spelt"), std::string::npos) << message;

  const json plan = json::parse(RunUnprivileged({"plan", "start", "--json"}).out, nullptr, false);
  ASSERT_TRUE(plan.is_object());
  EXPECT_EQ(plan["renames"][0]["outcome"], "refused");
  EXPECT_EQ(plan["renames"][0]["reason"], denied);

  const ProgramResult ran = RunUnprivileged({"run", "start"});
  EXPECT_EQ(ran.status, 1) << ran.out << ran.err;
  for (const std::string& words : {"refused: " + denied, std::string("1 group did not finish"),
                                   std::string("a.bgl: its names could not be looked at"),
                                   std::string("once this user may change that folder"),
                                   std::string("korvanel run start --position 1")}) {
    EXPECT_NE(ran.out.find(words), std::string::npos) << words << "\n" << ran.out;
  }
  EXPECT_EQ(ran.out.find("close the program"), std::string::npos) << ran.out;
  ASSERT_EQ(chmod("s", 0755), 0);
  EXPECT_EQ(sandbox.Files(), (std::map<std::string, std::string>{
                                 {"b", "b2"}, {"b2", "b"}, {"s/a.bgl", "s/a.bgl"}, {"s/a.bgl2", "s/a.bgl2"}}));
}
#endif

// What the system says is told with its own cause: each cause is its own advice for a group that did
// not finish.
TEST(TrueReport, EachCauseOfARefusedRenameGetsItsOwnAdvice) {
  const struct {
#ifdef _WIN32
    DWORD error;
#else
    int error;
#endif
    RefusalCause cause;
    const char* advice;
  } cases[] = {
#ifdef _WIN32
      {ERROR_SHARING_VIOLATION, RefusalCause::kInUse, "close the program that has it open"},
      {ERROR_ACCESS_DENIED, RefusalCause::kAccessDenied, "once this user may change that folder"},
      {ERROR_WRITE_PROTECT, RefusalCause::kReadOnly, "The disk is read-only: once it can be written again"},
      {ERROR_DISK_FULL, RefusalCause::kNoSpace, "The disk is full: once there is room on it again"},
      {ERROR_GEN_FAILURE, RefusalCause::kOther, "Once the cause is gone"},
#else
      {EBUSY, RefusalCause::kInUse, "close the program that has it open"},
      {EACCES, RefusalCause::kAccessDenied, "once this user may change that folder"},
      {EROFS, RefusalCause::kReadOnly, "The disk is read-only: once it can be written again"},
      {ENOSPC, RefusalCause::kNoSpace, "The disk is full: once there is room on it again"},
      {EIO, RefusalCause::kOther, "Once the cause is gone"},
#endif
  };
  Sandbox sandbox;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.advice);
#ifdef _WIN32
    SetLastError(c.error);
#else
    errno = c.error;
#endif
    const SystemRefusal refusal = LastSystemRefusal();
    EXPECT_EQ(refusal.cause, c.cause);
    const std::string path = "s\\a.bgl";
    PassReport report{&kStartPass, true, 0, {{1, path, true}}, {}, {}};
    for (const RenameStep& step : std::vector<RenameStep>(kStartPass.steps, kStartPass.steps + kStartPass.stepCount)) {
      report.renames.push_back({1, step, VariantNameOf(path, step.from), VariantNameOf(path, step.to),
                                RenameOutcome::kRefused, refusal.words, refusal.cause});
    }
    EXPECT_EQ(report.Status(), 1);
    const std::string said = UnfinishedText(report, false, FinishWith::kCommand);
    std::string unwrapped = said;
    for (size_t at; (at = unwrapped.find("\n    ")) != std::string::npos;) unwrapped.replace(at, 5, " ");
    // The reason is told once for the renames it refused.
    EXPECT_NE(unwrapped.find("a.bgl to a.bglx, a.bgl2 to a.bgl and a.bglx to a.bgl2: " + refusal.words + "."),
              std::string::npos)
        << said;
    EXPECT_NE(unwrapped.find(c.advice), std::string::npos) << said;
    EXPECT_NE(said.find("korvanel run start --position 1"), std::string::npos) << said;
  }
}

// A control character (1 to 31), which no Windows file name holds, is refused in a path, with its
// place: by the command line, as by the window, which edits through the same core.
TEST(TrueReport, APathWithAControlCharacterIsRefused) {
  Sandbox sandbox;
  LayFiles(sandbox);
  const struct {
    std::vector<std::string> arguments;
    const char* words;
  } cases[] = {
      {{"set", "start", "1", "red\x1b[31m.bgl"}, "holds the control character \\x1B at byte 4"},
      {{"add", "stop", "tab\there.bgl"}, "holds the control character \\x09 at byte 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    const ProgramResult result = RunTool(c.arguments);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.err.find(c.words), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find_first_of("\x1b\t"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(sandbox.root() / "modules/Korvanel.ini"), kConfig);
  }
}

// UTF-16 text, little- or big-endian, without a byte-order mark.
std::string Utf16WithoutMark(const std::u16string& text, bool little) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// A UTF-16 file saved without its byte-order mark is read as ANSI text, a NUL beside each letter:
// check says what it looks like and how to save it, and says nothing of the kind for other text.
TEST(TrueReport, AUtf16FileWithoutItsMarkIsToldHowToSave) {
  const std::u16string lists = u"[PathSwap2]\r\nDynamicScenery1=a\r\n[PathSwap3]\r\nDynamicScenery1=caf\u00e9\r\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* words;  // of the warning utf16-without-bom; null where there is none
  } cases[] = {
      {"little-endian", Utf16WithoutMark(lists, true), "looks like UTF-16 (little-endian) saved without its byte-order "
                                                       "mark"},
      {"big-endian", Utf16WithoutMark(lists, false), "with the encoding \"Unicode big endian\", or \"UTF-16 BE\""},
      {"a file of 8-bit text with a short line of it", "[PathSwap2]\r\nDynamicScenery1=a\r\n" + Utf16WithoutMark(u";\r\n", true),
       nullptr},
      {"with its mark", "\xFF\xFE" + Utf16WithoutMark(lists, true), nullptr},
      {"8-bit text with a NUL in it", std::string("[PathSwap2]\r\nDynamicScenery1=a\0b\r\n", 29), nullptr},
      {"Windows-1252 text", "[PathSwap2]\r\nDynamicScenery1=caf\xE9\r\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox sandbox;
    sandbox.WriteConfig(c.bytes);
    const ProgramResult result = RunTool({"check", "--json"});
    const json report = json::parse(result.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << result.out << result.err;
    std::string said;
    for (const json& finding : report["findings"]) {
      if (finding["code"] == "utf16-without-bom") said = finding["message"];
    }
    if (c.words == nullptr) {
      EXPECT_EQ(said, "");
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(said.find(c.words), std::string::npos) << said;
    EXPECT_NE(said.find("so the module reads none of its sections and keys as written"), std::string::npos) << said;
    EXPECT_NE(said.find("or as \"ANSI\"; then check again"), std::string::npos) << said;
  }
}

}  // namespace
