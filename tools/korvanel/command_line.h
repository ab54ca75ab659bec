// korvanel's command line: a command first, then its arguments and options, each of them described
// once (Argument), with its words for the help and what it accepts. Parsed with the C library's
// getopt_long, which links no stream (glibc natively, the mingw-w64 runtime's on Windows).
#pragma once

#include <map>
#include <string>
#include <vector>

// An argument that a command takes: an option ("--folder", with a letter for its short form) or a
// positional argument ("pass"), a flag where it has no type.
struct Argument {
  std::string name;   // "--folder", or a positional argument's name: "pass"
  char letter = 0;    // 'C' for -C, or 0
  std::string type;   // its value as the help names it ("TEXT", "UINT", "N"); empty for a flag
  std::string help;   // its line in the help
  std::vector<std::string> words;  // the only values it takes, where not empty
  unsigned lowest = 0;              // a number from lowest to highest, where highest is not 0
  unsigned highest = 0;
  bool required = false;

  bool positional() const { return name[0] != '-'; }
};

// An option: a flag where `type` is empty, else one that takes a value.
Argument Option(const std::string& name, char letter, const std::string& type, const std::string& help);
// A positional argument.
Argument Positional(const std::string& name, const std::string& type, const std::string& help, bool required);
// The pass, start or stop, as a positional argument of a command.
Argument PassArgument(const std::string& help, bool required);
// The position N, a positional argument; `checked`: from the first position to the last.
Argument PositionArgument(bool required, bool checked);

// A command: its name, its line in the list of commands, what it takes and the help's last part.
struct Command {
  std::string name;
  std::string summary;
  std::vector<Argument> arguments;  // in the help's order; positional ones in the order they are given
  std::string footer;
};

// `arguments` added at the end of each of `commands`: the options that every command takes.
void AddToEach(std::vector<Command>& commands, const std::vector<Argument>& arguments);

// What a command line gives: the command, and each value given by the name of its argument. A
// flag given stands as "".
struct CommandLine {
  std::string command;  // empty where none was named
  std::map<std::string, std::string> values;
  bool help = false;    // -h or --help: the help of `command` (of the program where empty)
  std::string mistake;  // why the command line cannot be taken, without the advice; or empty

  // Whether the command is one of `commands`.
  bool Names(const std::vector<Command>& commands) const;
  bool Given(const std::string& name) const { return values.count(name) != 0; }
  std::string Text(const std::string& name) const;
  unsigned Number(const std::string& name) const;  // 0 where not given
};

// The command line `argc` and `argv` parsed: options of `program` before the command, the command
// one of `commands`, then its arguments and options in any order; "--" ends the options.
CommandLine ParseCommandLine(const Command& program, const std::vector<Command>& commands, int argc, char** argv);

// The help of `command` for a program started as `typed`: of the program itself, with its list of
// `commands`, where `commands` is not empty.
std::string HelpText(const Command& command, const std::vector<Command>& commands, const std::string& typed);
