/*
 * Puts the commands `add`, `set` and `remove` on the command line and reports what came of them.
 * The constructor builds their options and help, Take copies the values of a line that names one
 * of them, and Run works from those copies, so Take has to come first. Run brings the path into
 * the form that the module reads, hands one EditRequest to EditConfiguration and prints the result
 * as JSON or as text. A path that cannot be converted or resolved is refused before
 * EditConfiguration is called, through the same EditResult, so one piece of output code serves
 * both kinds of refusal.
 */
#include "tools/korvanel/edit_command.h"

#include "lib/companion/edit/edit.h"
#include "lib/companion/edit/stored_path.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "tools/korvanel/json_output.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace {

// The help of the three commands, after their options.
std::string EditHelp() {
  // The literal is broken where a number comes from the code: kLongestPath and kPositionCount are
  // put in, so the help follows those limits. Within a piece, a closing bracket directly before a
  // double quote would end the raw string.
  return R"(
The edit acts on the section the module reads (the first of its name, letter case ignored) and on
every line there that the reader could take for the key, a line without "=" included; a missing
section is added at the end of the file. The path is written so that the module reads it exactly as
given (in quotes where it has blanks at either end, or begins and ends with a quote). Every other
line, the line ends, a byte-order mark and the file's encoding stay as they are. The new file is
written beside the old one, flushed to disk and put in its place in one step. A missing Korvanel.ini
in the modules folder is made, with both sections; a missing modules folder is not.

PATH is taken as the shell gives it: a relative path from the folder the command is typed in, where
a file or folder of its group (PATH, or PATH with its suffix) stands there, else from the
simulator's folder. It is written so that it names that file for the module on Windows and under
Wine alike: relative to the simulator's folder where it lies inside it; else, for a Linux path
(/...) or one from the folder typed in, in full with its drive (under Wine through the drive of the
Wine prefix nearest above it, as Z:\...); any other path as it is given.

Refused, with the file left as it was: an empty path, one longer than )" +
         std::to_string(kLongestPath) + R"( bytes (the module would
pass it over), one with a line end or a NUL, or with a character the system's code page cannot hold,
one whose renames would move the simulator's folder (or a folder that holds it), the modules folder,
Korvanel.ini or Korvanel.dll; a relative path that names files both from the folder typed in and
from the simulator's folder; a path outside the simulator's folder that no drive leads to; `add` when
all )" + CountWord(kPositionCount) + R"( positions are set; `add` or `set` of a path that another key of the section
names already, unless --duplicate is given (the pass would act on its group once for each key);
`remove` of a position that has no line; a read-only file, or one that another program changed
while the edit was made.

Exit status: 0 when the file was changed (or would be, with --dry-run), 1 when the edit was refused
(the message says why and what to do), 2 for a mistake on the command line or no simulator's
folder.
)" + std::string(kReportLostWords) + R"(

With --json, one object on standard output (UTF-8):
  command: "add"|"set"|"remove", pass: "start"|"stop", section, folder, position|null, key|null,
  dry_run, changed, removed: [line, ...], added: [line, ...], message, status (the exit status).)" +
         CouldNotRunJsonWords("\"add\"|\"set\"|\"remove\"");
}

}  // namespace

EditCommands::EditCommands(const std::vector<Argument>& common) {
  // The entries start without arguments, which the loop below adds by the command's name. A name
  // changed here has to change in those comparisons and in Run too, where a name that is neither
  // "add" nor "set" means kRemove.
  commands_ = {{"add", "Put a path at the lowest free position of a section", {}, EditHelp()},
               {"set", "Put a path at position N of a section, in place of what stands there", {}, EditHelp()},
               {"remove", "Take the path at position N out of a section", {}, EditHelp()}};
  for (Command& command : commands_) {
    std::vector<Argument>& arguments = command.arguments;
    arguments.push_back(PassArgument("start ([PathSwap2]) or stop ([PathSwap3])", true));
    // `add` has no N, because the edit chooses the position, and `remove` has neither PATH nor
    // --duplicate. The positional arguments are added in the order they are typed: `set start 2
    // PATH`, but `add start PATH`.
    if (command.name != "add") arguments.push_back(PositionArgument(true, true));
    if (command.name != "remove") {
      const char* words = "The file's path: relative to the folder typed in, or to the simulator's folder (below)";
      arguments.push_back(Positional("PATH", "TEXT", words, true));
      arguments.push_back(
          Option("--duplicate", 0, "", "List the path even where another key of the section names it already"));
    }
    arguments.push_back(Option("--dry-run", 0, "", "Show the lines that would change; write nothing"));
  }
  AddToEach(commands_, common);
}

// A line that names another command changes no member, so name_ stays empty and chosen() false.
// Values that the command has no argument for are asked for as well; Run does not look at path_
// for `remove`, and the edit ignores the position for `add`.
void EditCommands::Take(const CommandLine& line) {
  if (!line.Names(commands_)) return;
  name_ = line.command;
  pass_ = line.Text("pass");
  position_ = line.Number("N");
  path_ = line.Text("PATH");
  dryRun_ = line.Given("--dry-run");
  duplicate_ = line.Given("--duplicate");
}

int EditCommands::Run(bool json, Sink& out, Sink& err, const std::string& typedIn) const {
  // PassNamed gives null for a word that names no pass, so Run needs the pass word of a line that
  // Take accepted.
  const Pass& pass = *PassNamed(pass_);
  // The braces fill EditRequest by the order of its fields, so a field added in the middle would
  // shift the values. The path starts empty and is filled by the conversion below. `expected`
  // stays unset: this command has shown the user no earlier reading to compare with.
  EditRequest request{&pass, name_ == "add" ? EditAction::kAdd : name_ == "set" ? EditAction::kSet : EditAction::kRemove, position_, "",
                      dryRun_, {}, duplicate_};
  // Starts as a refusal at position 0, so a branch that stops before EditConfiguration has to set
  // the message and nothing more.
  EditResult result{EditResult::Status::kRefused, 0, "", {}, {}};
  // A path that the code page cannot hold is named as it was typed, in the terminal's own text; the
  // rest of the message is in the code page, as every message of the editing core is.
  const bool namesTyped = name_ != "remove" && !ArgumentInSystemText(path_, request.path);
  const std::string typed = "The path \"";
  std::string stored;
  std::string problem;
  if (namesTyped) {
    // Begins with the closing quote, because the output puts `typed` and the path in front of it,
    // each form with its own conversion of the path.
    result.message = "\" holds a character that the system's code page cannot hold, so the module could not name "
                     "the file. Rename the file or folder with letters of the code page.";
  } else if (name_ != "remove" && !PathFromCommandLine(request.path, typedIn, pass, stored, problem)) {
    result.message = problem;
  } else {
    // Keeps the path as typed (in the code page), since request.path now takes the form that is
    // written to the file; the two are compared below. For `remove` both are empty, so neither
    // sentence about a rewritten path appears.
    const std::string given = request.path;
    if (name_ != "remove") request.path = stored;
    result = EditConfiguration(request);
    if (result.listedAlready) result.message += " To list it again all the same, give --duplicate.";
    // A path taken otherwise than typed is named both ways, in a change and in a refusal alike.
    if (result.status == EditResult::Status::kChanged && request.path != given) {
      const std::string written = Quoted(given) + " is written as " + Quoted(request.path) +
                                  ", which names that file for the module on Windows and under Wine alike.";
      result.message = result.message.empty() ? written : written + " " + result.message;
    } else if (request.path != given) {
      result.message = "The path " + Quoted(given) + " was taken as " + Quoted(request.path) +
                       ", as the module would name it. " + result.message;
    }
  }
  const bool changed = result.status == EditResult::Status::kChanged;
  // After a dry run the file still reads as before, so a sentence on what now happens would be
  // untrue.
  if (changed && !dryRun_) {
    const std::string now = WhatNowHappens(pass, result.position);
    result.message = result.message.empty() ? now : result.message + " " + now;
  }
  const int status = changed ? 0 : 1;
  const std::string& name = name_;
  if (json) {
    Json report;
    report["command"] = name;
    report["pass"] = WordsOf(pass).word;
    report["section"] = pass.section;
    report["folder"] = JsonNative(CurrentFolder());
    // Position 0 means that none was settled, as in a refusal made above, and gives null for the
    // position and its key.
    report["position"] = result.position == 0 ? Json() : Json(result.position);
    report["key"] = result.position == 0 ? Json() : Json(PositionKey(result.position));
    report["dry_run"] = dryRun_;
    report["changed"] = changed;
    report["removed"] = Json::array();
    for (size_t i = 0; i < result.removed.count(); ++i) report["removed"].push_back(JsonText(result.removed[i]));
    report["added"] = Json::array();
    for (size_t i = 0; i < result.added.count(); ++i) report["added"].push_back(JsonText(result.added[i]));
    // The two parts are converted apart and joined as UTF-8: path_ is in the terminal's text and
    // the message in the code page, so one conversion over the joined string could garble one of
    // them.
    report["message"] = namesTyped ? Json(typed + JsonNative(path_).get<std::string>() +
                                          JsonText(result.message).get<std::string>())
                                   : JsonText(result.message);
    report["status"] = status;
    PrintJson(report, out);
    return status;
  }
  // In text form a refusal goes to `err` and `out` stays empty; with --json the refusal has
  // already gone to `out` as an object.
  if (!changed) {
    err << "korvanel " << name << ": refused, " << kConfigFileName << " is left as it was. "
        << (namesTyped ? typed + PrintableNative(path_) : "") << Printable(result.message) << "\n";
    return status;
  }
  // The position is taken from the result and not from position_, since for `add` the edit chose
  // it.
  out << "[" << pass.section << "] " << PositionKey(result.position) << (dryRun_ ? ", would change:" : ", changed:")
      << "\n";
  for (size_t i = 0; i < result.removed.count(); ++i) out << "- " << Printable(result.removed[i]) << "\n";
  for (size_t i = 0; i < result.added.count(); ++i) out << "+ " << Printable(result.added[i]) << "\n";
  out << Printable(result.message) << "\n";
  return status;
}

// `status` has to be the one Run returned. 0 without --dry-run means that the file was written; 1,
// or 0 with --dry-run, means that it was not.
std::string EditCommands::WhatWasDone(int status) const {
  return std::string(kConfigFileName) + (status == 0 && !dryRun_ ? " was changed all the same: " + Face().command +
                                                                      " check shows what it lists now."
                                                                : " was left as it was.");
}
