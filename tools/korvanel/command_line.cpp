#include "tools/korvanel/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>

#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/pass_words.h"
#include "variants/variant_list.h"

namespace {

// The help's line of -h,--help, which every command takes, and the program too.
const char* const kHelpLine = "Print this help message and exit";

// Whether `text` is a whole number that an unsigned holds: digits alone, nine at most.
bool WholeNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The only values that `argument` takes, as the help and the messages show them: "{start,stop}".
std::string WordsShown(const Argument& argument) {
  std::string words;
  for (const std::string& word : argument.words) words += (words.empty() ? "" : ",") + word;
  return "{" + words + "}";
}

// Why `value` is not one that `argument` takes, or empty where it is.
std::string Refusal(const Argument& argument, const std::string& value) {
  if (!argument.words.empty() && std::find(argument.words.begin(), argument.words.end(), value) == argument.words.end()) {
    return argument.name + ": " + value + " not in " + WordsShown(argument);
  }
  if (argument.highest != 0) {
    const unsigned long number = WholeNumber(value) ? std::strtoul(value.c_str(), nullptr, 10) : 0;
    if (number < argument.lowest || number > argument.highest) {
      return argument.name + ": Value " + value + " not in range " + std::to_string(argument.lowest) + " to " +
             std::to_string(argument.highest);
    }
  } else if (argument.type == "UINT" && !WholeNumber(value)) {
    return argument.name + ": Value " + value + " is no whole number";
  }
  return "";
}

// The value's words in the help: "TEXT:{start,stop} REQUIRED", "N:UINT in [1 - 5]".
std::string TypeShown(const Argument& argument) {
  std::string shown = argument.type;
  if (!argument.words.empty()) shown += ":" + WordsShown(argument);
  if (argument.highest != 0) {
    shown += ":UINT in [" + std::to_string(argument.lowest) + " - " + std::to_string(argument.highest) + "]";
  }
  return argument.required ? shown + " REQUIRED" : shown;
}

// A line of the help's lists: the name in a column of 30, its words after it, on a line of their
// own where the name fills the column.
std::string Row(const std::string& name, const std::string& words) {
  constexpr size_t kColumn = 30;
  std::string row = "  " + name;
  row += row.size() >= kColumn ? "\n" + std::string(kColumn, ' ') : std::string(kColumn - row.size(), ' ');
  return row + words + "\n";
}

// What is wrong with an option that the C library refused, the argument `given`: one of `option`,
// where it is one of ours, whose value is missing or that takes none ("--json=1": the C libraries
// differ in which code they return for that), else one it does not know.
std::string Mistake(const Argument* option, const std::string& given) {
  if (option == nullptr) return "The following argument was not expected: " + given;
  if (option->type.empty()) return option->name + " takes no value: give it alone";
  return option->name + " is given without its value: write " + option->name + " " + option->type;
}

// Records what `line` was given for `argument`, and the first mistake.
void Take(const Argument& argument, const std::string& value, CommandLine& line) {
  const auto given = line.values.find(argument.name);
  std::string mistake = Refusal(argument, value);
  if (given != line.values.end() && !argument.type.empty()) {
    mistake = argument.name + " is given twice (\"" + given->second + "\", then \"" + value + "\"): give it once";
  }
  if (line.mistake.empty()) line.mistake = mistake;
  line.values[argument.name] = value;
}

// Parses the options of `arguments` in argv[1] to argv[argc - 1] into `line`, and returns the
// positional arguments in their order: every one where `toCommand` is false, where options may
// follow them; else those from the first on, which names the command, left unparsed.
std::vector<std::string> ParseOptions(const std::vector<Argument>& arguments, bool toCommand, int argc, char** argv,
                                      CommandLine& line) {
  // "-" hands over each positional argument in its place, "+" stops at the first, whatever
  // POSIXLY_CORRECT says; ":" tells a missing value from an unknown option; both C libraries read
  // the string so.
  std::string letters = toCommand ? "+:h" : "-:h";
  std::vector<option> options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const Argument& argument = arguments[i];
    if (argument.positional()) continue;
    const int takes = argument.type.empty() ? no_argument : required_argument;
    options.push_back({argument.name.c_str() + 2, takes, nullptr, 256 + static_cast<int>(i)});
    if (argument.letter != 0) letters += std::string(1, argument.letter) + (argument.type.empty() ? "" : ":");
  }
  options.push_back({"help", no_argument, nullptr, 'h'});
  options.push_back({nullptr, 0, nullptr, 0});
  const auto named = [&](int code) -> const Argument* {
    for (size_t i = 0; i < arguments.size(); ++i) {
      if (code == 256 + static_cast<int>(i) || (arguments[i].letter != 0 && code == arguments[i].letter)) {
        return &arguments[i];
      }
    }
    return nullptr;
  };
  std::vector<std::string> positionals;
  // 0 starts the parse anew, in glibc and in the mingw-w64 runtime alike; opterr 0 keeps their own
  // messages back.
  optind = 0;
  opterr = 0;
  for (int code; (code = getopt_long(argc, argv, letters.c_str(), options.data(), nullptr)) != -1;) {
    if (code == 1) {
      positionals.push_back(optarg);
    } else if (code == 'h') {
      line.help = true;
    } else if (code != '?' && code != ':') {
      Take(*named(code), optarg != nullptr ? optarg : "", line);
    } else if (line.mistake.empty()) {
      // An unknown short option is told by its letter, a long one by the argument just read.
      const std::string given = optopt != 0 ? "-" + std::string(1, static_cast<char>(optopt)) : argv[optind - 1];
      line.mistake = Mistake(named(optopt), given);
    }
  }
  for (int i = optind; i < argc; ++i) positionals.push_back(argv[i]);
  return positionals;
}

}  // namespace

Argument Option(const std::string& name, char letter, const std::string& type, const std::string& help) {
  Argument option;
  option.name = name;
  option.letter = letter;
  option.type = type;
  option.help = help;
  return option;
}

Argument Positional(const std::string& name, const std::string& type, const std::string& help, bool required) {
  Argument positional = Option(name, 0, type, help);
  positional.required = required;
  return positional;
}

Argument PassArgument(const std::string& help, bool required) {
  Argument pass = Positional("pass", "TEXT", help, required);
  pass.words = PassWordList();
  return pass;
}

Argument PositionArgument(bool required, bool checked) {
  Argument position = Positional("N", "UINT", "The position, " + PositionRange(), required);
  if (checked) {
    position.lowest = kFirstPosition;
    position.highest = kLastPosition;
  }
  return position;
}

void AddToEach(std::vector<Command>& commands, const std::vector<Argument>& arguments) {
  for (Command& command : commands) command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
}

bool CommandLine::Names(const std::vector<Command>& commands) const {
  return std::any_of(commands.begin(), commands.end(), [&](const Command& one) { return one.name == command; });
}

std::string CommandLine::Text(const std::string& name) const {
  const auto given = values.find(name);
  return given == values.end() ? "" : given->second;
}

unsigned CommandLine::Number(const std::string& name) const {
  return static_cast<unsigned>(std::strtoul(Text(name).c_str(), nullptr, 10));
}

CommandLine ParseCommandLine(const Command& program, const std::vector<Command>& commands, int argc, char** argv) {
  CommandLine line;
  const std::vector<std::string> rest = ParseOptions(program.arguments, true, argc, argv, line);
  std::string names;
  for (const Command& command : commands) names += (names.empty() ? "" : ", ") + command.name;
  const Command* command = nullptr;
  for (const Command& one : commands) {
    if (!rest.empty() && rest.front() == one.name) command = &one;
  }
  if (command == nullptr) {
    if (line.mistake.empty()) {
      line.mistake = rest.empty() ? "A subcommand is required: one of " + names
                                  : rest.front() + " is no subcommand: give one of " + names;
    }
    return line;
  }
  line.command = command->name;
  // The command's arguments, with the command in the place of the program's name.
  const int at = argc - static_cast<int>(rest.size());
  std::vector<std::string> positionals = ParseOptions(command->arguments, false, argc - at, argv + at, line);
  for (const Argument& argument : command->arguments) {
    if (!argument.positional()) continue;
    if (!positionals.empty()) {
      Take(argument, positionals.front(), line);
      positionals.erase(positionals.begin());
    } else if (argument.required && line.mistake.empty()) {
      line.mistake = argument.name + " is required";
    }
  }
  if (!positionals.empty() && line.mistake.empty()) {
    line.mistake = "The following argument was not expected: " + positionals.front();
  }
  return line;
}

std::string HelpText(const Command& command, const std::vector<Command>& commands, const std::string& typed) {
  std::string usage = "Usage: " + typed + (command.name.empty() ? "" : " " + command.name) + " [OPTIONS]";
  std::string positionals;
  std::string options = Row("-h,--help", kHelpLine);
  for (const Argument& argument : command.arguments) {
    const std::string type = TypeShown(argument);
    if (argument.positional()) {
      usage += argument.required ? " " + argument.name : " [" + argument.name + "]";
      positionals += Row(argument.name + (type.empty() ? "" : " " + type), argument.help);
    } else {
      const std::string name = (argument.letter != 0 ? "-" + std::string(1, argument.letter) + "," : "") + argument.name;
      options += Row(name + (type.empty() ? "" : " " + type), argument.help);
    }
  }
  std::string text = command.summary + "\n" + usage + (commands.empty() ? "" : " SUBCOMMAND") + "\n";
  if (!positionals.empty()) text += "\nPositionals:\n" + positionals;
  text += "\nOptions:\n" + options;
  if (!commands.empty()) {
    text += "\nSubcommands:\n";
    for (const Command& one : commands) text += Row(one.name, one.summary);
  }
  return text + "\n" + command.footer + "\n";
}
