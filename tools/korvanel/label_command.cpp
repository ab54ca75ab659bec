/*
 * Carries the commands `label` and `next`: one gives a file a label or takes it off, the other
 * shows which file of each group the next flight uses. Take stores the values of a line that names
 * one of them, and Run, which has to come after it, goes by the stored name to RunLabel or
 * RunNext. RunLabel checks how the arguments fit together and leaves the change to SetLabel.
 * RunNext asks CheckConfiguration for a report, lets NextFlightByName draw the groups from it, and
 * writes nothing but its output. Both can answer with a JSON object or with text for people.
 */
#include "tools/korvanel/label_command.h"

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/labels/labels.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check.h"
#include "lib/companion/report/next_by_name.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "tools/korvanel/json_output.h"
#include "variants/pass_record.h"

namespace {

// The words that the argument `name` offers. RoleOf has to know each of them, and the JSON repeats
// the typed word as `role`.
const std::vector<std::string> kLabelRoles = {"active", "second", "third"};

// The name of the labels file is put in from kLabelsFile, as in the messages below. The rules for
// a label, such as the 80 bytes, are plain text here and are not checked in RunLabel, so a change
// to them has to be made in this text by hand.
std::string LabelHelp() {
  return R"(
Gives the file that stands now under that name of position N (active, second, or third for the
stop pass) a label, such as "Harbour: winter", or with --clear takes its label off. A file has one
label: a new one replaces the old. Files of several groups may carry one label, which makes them a
set (korvanel choose --label, korvanel fly --label). The label follows its file through every
rename that the module and the tools make: it is kept by the file's identity on its disk, with its
size and last-write time as a cross-check, in )" + BesideConfiguration(kLabelsFile) + R"( beside the configuration,
which the module never reads. Where a file can no longer be found for sure (it was replaced by a
copy, or written over), korvanel check says that its label is lost or uncertain, and shows it on no
file.

Refused, with the labels file left as it was: no such position, a position that lists no file or
one too long for the module, nothing under that name, a disk that keeps no lasting identity of a
file (FAT), a label that is empty, begins or ends with a blank, holds a line break or another
control character, or is longer than 80 bytes; a labels file that holds a line the tools cannot
use (it would be dropped: korvanel check names it), and another edit under way.

Exit status: 0 when the label was given or taken off (or there was none to take off), 1 when it was
refused (the message says why and what to do), 2 for a mistake on the command line or no
simulator's folder.
)" + std::string(kReportLostWords) + R"(

With --json, one object on standard output (UTF-8):
  command: "label", pass: "start"|"stop", section, folder, position, role, name|null,
  label (the label given; null with --clear), previous (the label it carried before)|null,
  changed, message, status (the exit status).)" +
         CouldNotRunJsonWords("\"label\"");
}

std::string NextHelp() {
  return R"(
A row for each group that a pass acts on: which of its files stands under the active name during
the simulator's next flight, after the next start's pass (as korvanel plan start foretells it), by
its label where it carries one, else by its name; then the group's other files.

Exit status: 0, 2 for a mistake on the command line or no simulator's folder.
)" + std::string(kReportLostWords) + R"(

With --json, one object on standard output (UTF-8; names as the module reads them):
  command: "next", folder,
  groups: [{section, pass: "start"|"stop", positions: [position, ...], path,
            next_flight: {name (the name it stands under now), label|null}|null,
            others: [{name, label|null}]}],
  status.)" +
         CouldNotRunJsonWords("\"next\"");
}

// A word other than "second" and "third" gives kActive, so a role added to kLabelRoles without a
// case here would put the label on the active file.
Role RoleOf(const std::string& word) { return word == "second" ? kSecond : word == "third" ? kThird : kActive; }

// A file for people: its label, else its name as it shows under its group's path.
std::string Shown(const NamedFile& file, const std::string& path) {
  // The quotes let a reader tell a label from a file name in the table.
  return file.label ? Quoted(*file.label) : ShortName(file.name, path);
}

}  // namespace

LabelCommands::LabelCommands(const std::vector<Argument>& common) {
  // Built ahead of the table because its list of words is set on the finished argument.
  Argument role = Positional("name", "TEXT", "active, second or third: the name the file stands under now", true);
  role.words = kLabelRoles;
  // TEXT is optional for the parser, since --clear goes without it; RunLabel asks for it where
  // --clear is not given.
  commands_ = {{"label",
                "Give the file under a name of position N a label, or take it off",
                {PassArgument("start ([PathSwap2]) or stop ([PathSwap3])", true), PositionArgument(true, false), role,
                 Positional("TEXT", "TEXT", "The label", false), Option("--clear", 0, "", "Take the file's label off")},
                LabelHelp()},
               {"next", "Show which file of each group the next flight uses, by label or name", {}, NextHelp()}};
  AddToEach(commands_, common);
}

void LabelCommands::Take(const CommandLine& line) {
  if (!line.Names(commands_)) return;
  name_ = line.command;
  pass_ = line.Text("pass");
  position_ = line.Number("N");
  role_ = line.Text("name");
  text_ = line.Text("TEXT");
  // Kept beside text_, because an empty TEXT was given all the same: `label start 1 active ""`
  // goes on to SetLabel, while a line without TEXT gets the hint on how to type one.
  textGiven_ = line.Given("TEXT");
  clear_ = line.Given("--clear");
}

// A stored name other than "label" runs `next`, so call this after Take has accepted a line. The
// colour matters to the table of `next` alone.
int LabelCommands::Run(bool json, Sink& out, Sink& err, bool colour) const {
  return name_ == "label" ? RunLabel(json, out, err) : RunNext(json, out, colour);
}

int LabelCommands::RunLabel(bool json, Sink& out, Sink& err) const {
  // PassNamed gives null for an unknown word, so the pass word has to be one that Take stored from
  // a valid line.
  const Pass& pass = *PassNamed(pass_);
  // The label starts empty and is filled by ArgumentInSystemText in the last condition below,
  // which is why that test stands directly before SetLabel.
  LabelRequest request{&pass, position_, RoleOf(role_), "", clear_};
  // The branches that refuse set a message and nothing else, so this relies on `done` being false
  // at the start.
  LabelResult result;
  // An empty TEXT beside --clear is let through, as it does not contradict it.
  if (clear_ && !text_.empty()) {
    result.message = "--clear takes a label off, so it takes no TEXT: leave out " + Quoted(text_) + ".";
  } else if (!clear_ && !textGiven_) {
    result.message = "Give the label as TEXT after the name (" + Face().command + " label " + pass_ + " " +
                     std::to_string(position_) + " " + role_ + " \"Harbour: winter\"), or --clear to take one off.";
  } else if (!ArgumentInSystemText(text_, request.label)) {
    // The message does not repeat the label: it is text in the code page, which cannot hold it.
    // The JSON still shows the label as typed, from text_.
    result.message = "The label holds a character that the system's code page cannot hold. Use letters of the code "
                     "page.";
  } else {
    result = SetLabel(request);
  }
  const int status = result.done ? 0 : 1;
  if (json) {
    // `label` comes from text_ through JsonNative, as it is the terminal's text, while `name` and
    // `previous` are in the code page. `changed` stands apart from `status`: with --clear on a
    // file that has no label, the status is 0 though there was nothing to take off.
    PrintJson(Json{{"command", "label"},
                   {"pass", WordsOf(pass).word},
                   {"section", pass.section},
                   {"folder", JsonNative(CurrentFolder())},
                   {"position", position_},
                   {"role", role_},
                   {"name", result.name.empty() ? Json() : JsonText(result.name)},
                   {"label", clear_ ? Json() : JsonNative(text_)},
                   {"previous", result.previous.empty() ? Json() : JsonText(result.previous)},
                   {"changed", result.changed},
                   {"message", JsonText(result.message)},
                   {"status", status}},
              out);
    return status;
  }
  if (!result.done) {
    err << "korvanel label: refused, " << BesideConfiguration(kLabelsFile) << " is left as it was. "
        << Printable(result.message) << "\n";
    return status;
  }
  out << Printable(result.message) << "\n";
  return status;
}

int LabelCommands::RunNext(bool json, Sink& out, bool colour) const {
  // The report may hold warnings, but they do not reach the exit status: `next` returns 0 in both
  // forms.
  const CheckReport report = CheckConfiguration();
  const std::vector<NextFlightGroup> groups = NextFlightByName(report);
  if (json) {
    // The JSON keeps the groups without a file, with `next_flight` null and `others` empty; the
    // table below leaves them out.
    Json rows = Json::array();
    for (const NextFlightGroup& group : groups) {
      Json others = Json::array();
      for (const NamedFile& other : group.others) others.push_back(NamedFileJson(other));
      rows.push_back({{"section", group.pass->section},
                      {"pass", WordsOf(*group.pass).word},
                      {"positions", group.group.positions},
                      {"path", JsonText(group.group.path)},
                      {"next_flight", NamedFileJson(group.next)},
                      {"others", others}});
    }
    PrintJson(Json{{"command", "next"}, {"folder", JsonNative(report.folder)}, {"groups", rows}, {"status", 0}}, out);
    return 0;
  }
  Table table;
  // Counts the rows of groups, since the table already holds its heading row and so is not empty
  // when no group is shown.
  unsigned shown = 0;
  table.Add({{"Group", Colour::kHeading}, {"Next flight", Colour::kHeading}, {"Its other files", Colour::kHeading}});
  for (const NextFlightGroup& group : groups) {
    // A group none of whose names holds a file (a key not set, say) tells nothing of the flight.
    if (!group.next && group.others.empty()) continue;
    ++shown;
    std::vector<std::string> others;
    for (const NamedFile& other : group.others) others.push_back(Shown(other, group.group.path));
    // "start 1", or "start 1, 3" for a group that two positions name.
    std::string where = WordsOf(*group.pass).word;
    const char* between = " ";
    for (unsigned position : group.group.positions) {
      where += between + std::to_string(position);
      between = ", ";
    }
    // A group gets here with a file for the next flight, with other files, or with both. So either
    // cell can lack one: the first then says that nothing stands under the path, the second shows
    // "-".
    table.Add({{where},
               group.next ? Table::Name(Shown(*group.next, group.group.path))
                          : Table::Cell{"(none: nothing under " + ShownName(group.group.path) + ")", Colour::kFaint},
               Table::Name(others.empty() ? "-" : Joined(others))});
  }
  // Without this a reader would get a heading with no rows; the sentence says what that means and
  // how to list a file.
  if (shown == 0) {
    out << "No group listed holds a file, so the module switches nothing for the next flight. To list one, " +
               Face().addFile + ".\n";
    return 0;
  }
  out << table.Text("", colour);
  return 0;
}

// `next` writes nothing to disk, so its sentence holds whatever the status. For `label` the status
// has to be the one RunLabel returned, where 0 means that SetLabel did what was asked.
std::string LabelCommands::WhatWasDone(int status) const {
  if (name_ != "label") return "Nothing was changed on disk.";
  return BesideConfiguration(kLabelsFile) +
         (status == 0 ? " was changed as asked: " + Face().command + " check shows the labels now." : " was left as it was.");
}
