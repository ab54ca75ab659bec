// korvanel: the Korvanel module's companion. It checks a configuration against the files on disk,
// shows what the next start or stop would rename, and runs a pass on demand, reading the
// configuration and renaming exactly as the module does.
#include <cstdio>
#include <string>
#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "lib/companion/simulator/simulator_process.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "tools/korvanel/check_table.h"
#include "tools/korvanel/choose_command.h"
#include "tools/korvanel/command_line.h"
#include "tools/korvanel/edit_command.h"
#include "tools/korvanel/json_output.h"
#include "tools/korvanel/label_command.h"
#include "tools/korvanel/standard_streams.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace {

// The help of `check`, before its lists of codes.
std::string CheckHelp() {
  return R"(
For each section and each of its )" +
         CountWord(kPositionCount) + R"( positions: the path the module will use, which of its names
exist (active, second, third for [PathSwap3], holding) with size and time, and a verdict; then
what needs attention, and what to do.

Exit status: 0 when nothing needs attention, 1 when something does, 2 when the check could not run.
)" + std::string(kReportLostWords) + R"(

With --json, one object on standard output (UTF-8; names as the module reads them):
  command: "check", folder, folder_source: {from: "given"|"current-folder"|"program-folder"|"registry",
    key (the registry key whose value )" + std::string(kSimulatorValue) + R"( named the folder)|null, recorded (that folder)|null},
  configuration: {file, found},
  sections: [{section, pass: "start"|"stop",
    positions: [{position, key, key_state: "set"|"empty"|"missing", path, length (bytes of the
      value, counted in full where the module reads only )" + std::to_string(kPathBufferSize - 1) +
         R"(), acted_on, verdict, needs_attention,
      names: [{role: "active"|"second"|"third"|"holding", name, exists,
               kind: "file"|"folder"|null, size (bytes)|null, modified (UTC, ISO 8601)|null,
               label (the file's label, korvanel label)|null}],
      next_flight (the file under the active name during the next flight, after the next
        start): {name (the name it stands under now), label|null}|null}]}],
  findings: [{level: "warning"|"note", code, places: [{section, position}], line|null, message}],
  warnings, notes, status (the exit status).)" +
         CouldNotRunJsonWords("\"check\"");
}

std::string PassHelp() {
  return R"(
With --position N, the renames of position N alone, exactly as the whole pass makes them for it:
after a run in which the system refused a rename (a file in use), this finishes that group once the
cause is gone, and moves no other group again.

`run` refuses, renaming nothing, while the simulator ()" + std::string(kSimulatorProgram) + R"() runs: it holds its files open, and
runs the stop pass itself when it closes. `plan` works while it runs.

Exit status: 0 when the pass was planned or run, 1 when a group of a run did not finish: the system
refused a rename of it (a file in use, access denied, a folder on the way that this user may not
enter), or none could be made as a stray file holds its holding name (each such group is named, with
what holds it or the command that finishes it); 1 too when the simulator is running; 2 when it
could not run.
)" + std::string(kReportLostWords) + R"(

With --json, one object on standard output (UTF-8; names as the module reads them):
  command: "plan"|"run", pass: "start"|"stop", section, folder, position (--position)|null,
  positions: [{position, key, path, acted_on}],
  renames: [{position, step, from_role, to_role, from, to,
             outcome: "renamed"|"empty-name"|"source-missing"|"target-exists"|"into-itself"|"refused",
             succeeded, reason|null}],
  after: [{positions: [position, ...], path,
           names: [{role, name, exists, from (the name its file stood under before)|null}]}],
  unfinished: [{position, key, path, active_file_under (where the file that stood under the
                active name stands now)|null, held_by (the holding name whose file kept every
                rename of the group from being made)|null}],
  status (the exit status).
A run refused while the simulator runs prints instead:
  command: "run", pass, section, folder, refused: "simulator-running", message, status: 1.)" +
         CouldNotRunJsonWords("\"plan\"|\"run\"");
}

// The options of every command, for a program started as `typed`. They go before the command or
// after it: `korvanel -C FOLDER check` and `korvanel check -C FOLDER` are the same.
std::vector<Argument> CommonOptions(const std::string& typed) {
  return {Option("--folder", 'C', "TEXT",
                 "The simulator's folder, where modules\\Korvanel.ini is looked for (default: as " + typed +
                     " --help says)"),
          Option("--json", 0, "", "Print one JSON object instead of tables")};
}

// The folder given with -C or --folder that holds a double quote, or empty. A batch file's
// `-C "C:\FS9\" check` hands Windows programs the folder `C:\FS9" check`: a backslash before the
// closing quote keeps the quote and joins the arguments after it, and no folder name holds a quote.
std::string QuotedFolderArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string folder;
    if ((argument == "-C" || argument == "--folder") && i + 1 < argc) folder = argv[i + 1];
    if (argument.rfind("--folder=", 0) == 0) folder = argument.substr(9);
    if (argument.rfind("-C", 0) == 0 && argument.size() > 2) folder = argument.substr(2);
    if (folder.find('"') != std::string::npos) return folder;
  }
  return "";
}

// Whether the command line asks for JSON, as the parse would take it, for a command line that the
// parse refused: "--json" anywhere before a "--".
bool JsonAsked(int argc, char** argv) {
  for (int i = 1; i < argc && std::string(argv[i]) != "--"; ++i) {
    if (std::string(argv[i]) == "--json") return true;
  }
  return false;
}

// A command that could not run (exit status 2) says why on standard error, or with --json in one
// object on standard output like every other outcome: the command (null where the command line
// names none), the code of the error (CouldNotRunJsonWords), the message and the status.
int CouldNotRun(bool json, const std::string& command, const char* error, const std::string& message) {
  if (json) {
    PrintJson(Json{{"command", command.empty() ? Json() : Json(command)}, {"error", error},
                   {"message", JsonNative(message)}, {"status", 2}},
              StandardOutput());
  } else {
    StandardError() << "korvanel: " << PrintableNative(message) << "\n";
  }
  return 2;
}

// A report that could not be written in full (a full disk, a pipe that its reader closed, a closed
// stream) is lost, though the command was done all the same (`done` says what it did): that is said
// on standard error where it can be, and the exit status 3 says it too, over the command's own.
int Reported(int status, const std::string& command, const std::string& done) {
  const bool outLost = !FlushStandardOutput();
  const std::string why = outLost ? WriteFailure() : "";
  const bool errLost = !StandardErrorWritten();
  if (!outLost && !errLost) return status;
  if (outLost) {
    StandardError() << "korvanel" << (command.empty() ? "" : " " + command) << ": the report could not be written to "
              << "standard output (" << why << "), so it is lost. " << done << " (Its exit status would have been "
              << status << ".)\n";
  }
  return 3;
}

// "  code   words" for each code, a line each, under `heading`.
template <class Code>
std::string CodeLines(const char* heading) {
  std::string lines = std::string("\n") + heading + ":\n";
  for (const CodeText& text : AllCodes<Code>()) {
    lines += "  " + std::string(text.code) + std::string(18 - std::string(text.code).size(), ' ') + text.words + "\n";
  }
  return lines;
}

// The help's last lines, for a program started as `typed`: where each command finds the simulator's
// folder, broken to the width of the help.
std::string Footer(const std::string& typed) {
  const std::string folder = std::string("Each command reads ") + kConfigFileName +
                             " below the simulator's folder: the one given with --folder;";
  const std::string rest = "without it, " + SearchOrderWords("korvanel") +
                           ". Run `" + typed + " COMMAND --help` for its options, exit statuses and JSON shape.";
  std::string footer = "\n" + folder;
  for (const std::string& line : BrokenLines(rest, folder.size(), false)) footer += "\n" + line;
  return footer;
}

// What each pass word means, from the pass records, for the help of `plan` and `run`.
std::string PassLines() {
  std::string lines = "\n";
  for (const Pass* pass : kPasses) {
    const std::string word = WordsOf(*pass).word;
    lines += word + std::string(7 - word.size(), ' ') + "[" + pass->section + "], run when the simulator " + word +
             "s:\n       " + WordsOf(*pass).description + ".\n";
  }
  return lines;
}

// The program as the user typed it to start it (argv[0]: "modules\\korvanel" at a command prompt in
// the simulator's folder, "korvanel" found on the PATH), so that every command the advice names is
// one that this console runs where it was typed; in quotes where it holds a blank.
std::string CommandAsTyped(const char* typed) {
  const std::string command = typed != nullptr && *typed != '\0' ? typed : "korvanel";
  return command.find(' ') == std::string::npos ? command : "\"" + command + "\"";
}

// The last part of `path`, after its last "\\" or "/".
std::string LastPart(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// A double-clicked program's words. Its console closes once the program ends and takes no options,
// so they name each command as it is typed at a command prompt in the simulator's folder `found`
// (Modules\korvanel, where the program lies in that folder's Modules folder), and say where to start
// the program in Windows' terms. `program` is the program's file as the system started it.
FaceWords DoubleClickedWords(const std::string& program, const SimulatorFolder& found) {
  const std::string file = LastPart(program);
  const size_t dot = file.find_last_of('.');
  const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string folder = ProgramFolder();
  const std::string command = found.origin == FolderOrigin::kProgramFolder   ? LastPart(folder) + "\\" + name
                              : found.origin == FolderOrigin::kCurrentFolder ? name
                                                                             : CommandAsTyped((folder + "\\" + name).c_str());
  return OwnConsoleWords(command, file);
}

// `words` begun with a capital letter, as a sentence begins.
std::string Sentence(std::string words) {
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  // The advice names the program as it was typed, from the first message and the help on.
  const std::string typed = CommandAsTyped(argc > 0 ? argv[0] : nullptr);
  static FaceWords words = ConsoleWords(typed);
  SpeakAs(words);
  const std::vector<Argument> common = CommonOptions(typed);
  const Command program{"",
                        "korvanel: checks a Korvanel configuration against the files on disk, shows what the next "
                        "start or stop of the simulator would rename, and runs a pass on demand, exactly as the "
                        "module does.",
                        common, Footer(typed)};
  const Argument passArgument = PassArgument("start or stop", true);
  Argument position = Option("--position", 0, "N",
                             "Only the renames of position N (" + std::to_string(kFirstPosition) + " to " +
                                 std::to_string(kLastPosition) + ")");
  position.lowest = kFirstPosition;
  position.highest = kLastPosition;
  std::vector<Command> commands{
      {"check", "Check the configuration against the files on disk", common,
       CheckHelp() + CodeLines<Verdict>("Verdicts") + CodeLines<FindingCode>("Finding codes")},
      {"plan", "Show the renames the next start or stop would make; changes nothing",
       {passArgument, common[0], common[1], position}, PassLines() + PassHelp()},
      {"run", "Run the start or stop pass now, and show each rename and its result",
       {passArgument, common[0], common[1], position}, PassLines() + PassHelp()}};
  // add, set and remove: editing the configuration (edit_command.cpp); label and next: the users'
  // labels of files, and the next flight by name (label_command.cpp); choose and fly: the next
  // flight's files, and starting the simulator (choose_command.cpp).
  EditCommands edits(common);
  LabelCommands labels(common);
  ChooseCommands choices(common);
  for (const std::vector<Command>* more : {&edits.commands(), &labels.commands(), &choices.commands()}) {
    commands.insert(commands.end(), more->begin(), more->end());
  }
  GuardStandardStreams();
  const std::string quoted = QuotedFolderArgument(argc, argv);
  if (!quoted.empty()) {
    const int status = CouldNotRun(
        JsonAsked(argc, argv), "", "usage",
        "the simulator's folder was given as \"" + quoted +
            "\", with a double quote inside. A backslash right before a closing quote keeps the quote and joins the "
            "arguments after it to the folder: write the folder without its last backslash (-C \"C:\\FS9\"), or "
            "double it (-C \"C:\\FS9\\\\\").");
    return Reported(status, "", "Nothing was done.");
  }
  // Double-clicked in Explorer: no command, and a console of its own, which closes as soon as the
  // program ends. It then checks the simulator's folder and waits for Enter.
  const bool doubleClicked = argc == 1 && ConsoleIsOwn();
  if (doubleClicked) words = DoubleClickedWords(argv[0], SimulatorFolder{});
  char checkCommand[] = "check";
  char* checkArguments[] = {argv[0], checkCommand, nullptr};
  CommandLine line = doubleClicked ? ParseCommandLine(program, commands, 2, checkArguments)
                                   : ParseCommandLine(program, commands, argc, argv);
  edits.Take(line);
  labels.Take(line);
  choices.Take(line);
  const std::string name = line.command;
  if (line.help) {
    // Help is a success, of the command named, else of the program.
    const Command* shown = &program;
    for (const Command& command : commands) {
      if (command.name == name) shown = &command;
    }
    StandardOutput() << HelpText(*shown, shown == &program ? commands : std::vector<Command>{}, typed);
    return Reported(0, name, "Nothing was done.");
  }
  if (!line.mistake.empty()) {
    // Every mistake on the command line exits with 2, in JSON too where asked.
    const int status = CouldNotRun(JsonAsked(argc, argv), name, "usage",
                                   line.mistake + ". Run " + typed + " --help, or " + typed + " " +
                                       (name.empty() ? "COMMAND" : name) + " --help, for what it takes.");
    return Reported(status, name, "Nothing was done.");
  }
  const bool json = line.Given("--json");

  // Double-clicked, the console closes as soon as the program ends: what it shows waits for Enter.
  const auto waitForEnter = [&](Sink& out) {
    if (!doubleClicked) return;
    out << "\nPress Enter to close this window.";
    ReadLine();
  };
  // A path given to add or set may be meant from the folder the command was typed in.
  std::string typedIn;
  if (!CurrentFolderAsName(typedIn)) typedIn.clear();
  // The module reads its configuration relative to the current folder, and so, to read it the same
  // way, does the companion: it makes the simulator's folder the current one.
  const bool given = !line.Text("--folder").empty();
  const SimulatorFolder found = given ? SimulatorFolder{FolderOrigin::kGiven, line.Text("--folder"), "", "", "", ""}
                                      : FindSimulatorFolder("korvanel", ProgramFolder());
  if (doubleClicked) words = DoubleClickedWords(argv[0], found);
  if (found.origin == FolderOrigin::kNone) {
    const int status = CouldNotRun(json, name, "no-simulator-folder",
                                   "found no simulator's folder: " + found.whyNone + " " +
                                       Sentence(Face().otherFolder) +
                                       (doubleClicked ? "." : ", or run korvanel from the simulator's folder."));
    waitForEnter(StandardError());
    return Reported(status, name, "Nothing was done.");
  }
  std::string problem;
  if (!EnterFolder(found.folder, problem)) {
    const int status = CouldNotRun(json, name, "folder-not-usable",
                                   "cannot use \"" + found.folder + "\" as the simulator's folder: " + problem +
                                       (given ? ". Check the folder's name: it is the one that holds the modules folder."
                                              : ". " + Sentence(Face().otherFolder) + "."));
    waitForEnter(StandardError());
    return Reported(status, name, "Nothing was done.");
  }
  const std::string folder = CurrentFolder();
  // Standard output is made ready for whatever is printed (a console takes large writes); colour is
  // for the tables alone.
  const bool colour = PrepareTerminal() && !json;

  Sink& out = StandardOutput();
  Sink& err = StandardError();
  if (edits.chosen()) {
    const int status = edits.Run(json, out, err, typedIn);
    return Reported(status, name, edits.WhatWasDone(status));
  }
  if (labels.chosen()) {
    const int status = labels.Run(json, out, err, colour);
    return Reported(status, name, labels.WhatWasDone(status));
  }
  if (choices.chosen()) {
    const int status = choices.Run(json, out, err, colour);
    return Reported(status, name, choices.WhatWasDone(status));
  }
  const std::string nothingChanged = "Nothing was changed on disk.";
  if (name == "check") {
    const CheckReport report = CheckConfiguration();
    json ? PrintCheckJson(report, found, out) : PrintCheck(report, found, out, colour);
    waitForEnter(StandardOutput());
    return Reported(report.Count(Level::kWarning) == 0 ? 0 : 1, name, nothingChanged);
  }
  const Pass& pass = *PassNamed(line.Text("pass"));
  const bool plan = name == "plan";
  if (!plan && SimulatorRunning()) {
    const std::string message = SimulatorRunningRefusal() + " (check and plan work while it runs.)";
    if (json) {
      PrintJson(Json{{"command", "run"}, {"pass", WordsOf(pass).word}, {"section", pass.section},
                     {"folder", JsonNative(folder)}, {"refused", "simulator-running"}, {"message", message},
                     {"status", 1}},
                out);
    } else {
      err << "korvanel: " << message << "\n";
    }
    return Reported(1, name, nothingChanged);
  }
  const PathsRead paths;
  const unsigned only = line.Number("--position");
  const PassReport report = plan ? PlanPass(pass, paths, only) : RunPass(pass, paths, only);
  if (json) {
    PrintPassJson(report, folder, out);
  } else {
    out << PassText(report, folder, colour);
    if (report.Status() != 0) out << '\n';
    out << UnfinishedText(report, colour, FinishWith::kCommand);
  }
  return Reported(report.Status(), name,
                  plan ? nothingChanged
                        : "The run was made all the same: " + typed + " check shows where the files stand now.");
}
