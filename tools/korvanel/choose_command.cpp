/*
 * Runs the commands `choose` and `fly`. Take copies the values of a parsed command line into the
 * members and turns impossible combinations into a mistake; Run then works from those members. Run
 * first refuses while the simulator runs, then turns a name or a label into a list of wanted
 * files, has the passes make the choices, and gathers the result in one ChooseOutcome, which is
 * written as text or as JSON. `fly` takes the same path when it has a label, and starts the
 * simulator only if that outcome's status is 0. Run leaves renamed_ and started_ behind for
 * WhatWasDone, which therefore has to be called after it.
 */
#include "tools/korvanel/choose_command.h"

#include <algorithm>
#include <optional>

#include "lib/companion/labels/labels.h"
#include "lib/companion/passes/choose.h"
#include "lib/companion/passes/choose_made.h"
#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/next_flight.h"
#include "lib/companion/passes/pass_report.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/simulator/simulator_process.h"
#include "lib/companion/simulator/simulator_start.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "tools/korvanel/json_output.h"
#include "variants/pass_record.h"
#include "variants/variant_list.h"

namespace {

// The help of `choose`, after its options.
std::string ChooseHelp() {
  // The raw string is cut in two at the simulator's program: the "(" before the cut belongs to the
  // help, the ")" right after it ends the literal, and the next literal supplies the help's own
  // ")". Line breaks inside the literals are printed as they stand, the one at the start included.
  return R"(
Makes the next flight use the file that now stands under the name WHICH of position N (active,
second, or third for stop), or the file of that group that carries the label WHICH; with --label,
every file that carries TEXT, one for each group. It runs each group's own pass steps now (those of
`korvanel run PASS --position N`), as many times as it takes, 0, 1 or 2, so that the file stands
under the active name once the next start's pass has run. Each rename is one that the module's
passes make, and the order of the rotation is kept; a path in both sections, or listed twice, is
taken into account as the module's passes take it.

Refused, and nothing of that group changed: nothing stands under that name; no number of runs brings
the file there (a holding name in the way, a group that another group's renames undo); the path is
too long for the module; its renames would move the simulator's own files; a label that is lost or
uncertain. Refused, renaming nothing at all, while the simulator ()" +
         std::string(kSimulatorProgram) + R"() runs.

A run in which the system refused a rename (a file in use) leaves every file under a name of its
group that the passes know, and names the command that finishes the group; choose again after it.

Exit status: 0 when the next flight uses each file chosen (or would, with --dry-run), 1 when a group
or a label was refused, the simulator is running or a run did not finish, 2 for a mistake on the
command line or no simulator's folder.
)" + std::string(kReportLostWords) +
         R"(

With --json, one object on standard output (UTF-8; names as the module reads them):
  command: "choose", folder, dry_run, label (asked for)|null,
  groups: [{pass: "start"|"stop", section, position, key, path, chosen (the name the file stands
            under now), done, refused: "passed-over"|"own-files"|"nothing-to-choose"|
            "no-run-brings-it"|"not-finished"|null, message|null,
            runs: [the object of `korvanel plan|run PASS --position N --json`, for each run],
            next_flight: {name (where the file that the next flight uses stands now),
                          label|null}|null}],
  labels_in_doubt: [{name (as it stood when labelled), place: "lost"|"uncertain", message}],
  refused: "no-such-label"|null, message|null, status (the exit status).
Refused while the simulator runs: command: "choose", folder, refused: "simulator-running", message,
  status: 1.)" +
         CouldNotRunJsonWords("\"choose\"");
}

// The help of `fly`, after its options. Its first piece is made a std::string because + cannot
// join two string literals.
std::string FlyHelp() {
  return std::string(R"(
With --label, chooses every file that carries TEXT first, as `korvanel choose --label TEXT` does,
and goes on only where each was chosen. Then starts the simulator as its own shortcut does: )") +
         kSimulatorProgram + R"( in
the simulator's folder, that folder its current one; korvanel.exe starts it itself, the native
korvanel through `wine` (on PATH) in the Wine prefix in which korvanel finds the simulator's folder.
It does not wait for the simulator to end.

Refused, starting nothing: while the simulator runs, and where the simulator's folder holds no
)" + kSimulatorProgram +
         R"( (in any letter case).

Exit status: 0 when the simulator was started, 1 when it was refused or could not be started, 2 for
a mistake on the command line or no simulator's folder.
)" + kReportLostWords +
         R"(

With --json, one object on standard output (UTF-8):
  command: "fly", folder, choice (with --label, the object of choose --label)|null, started,
  refused: "simulator-running"|"not-chosen"|"no-program"|"not-started"|null, message, status (the
  exit status).)" +
         CouldNotRunJsonWords("\"fly\"");
}

// The stable code of a refusal for the JSON output. It is asked for when a choice was not done, so
// kNone means that the plan had found a way but its runs did not bring the file there:
// "not-finished".
const char* RefusalCode(ChoiceRefusal refusal) {
  switch (refusal) {
    case ChoiceRefusal::kPassedOver: return "passed-over";
    case ChoiceRefusal::kOwnFiles: return "own-files";
    case ChoiceRefusal::kNothingThere: return "nothing-to-choose";
    case ChoiceRefusal::kNoRun: return "no-run-brings-it";
    case ChoiceRefusal::kNone: break;
  }
  return "not-finished";
}

// What became of a choice for one group, with the label of the next flight's file, where it has one.
struct Chosen : ChoiceMade {
  // Left empty when the choice is made; ChooseAll fills it in after the last run, once the files
  // stand where they will stay.
  std::optional<std::string> label;
};

// The warnings of check about `position` of `pass`, each after its code: a stuck group's says what
// to move away.
std::string CheckWarnings(const Pass& pass, unsigned position) {
  // The configuration is checked afresh at each call, so the warnings describe the files as they
  // stand at that moment. Each warning starts with a space, ready to be appended to a message.
  std::string words;
  for (const Finding& finding : CheckConfiguration().findings) {
    if (finding.level != Level::kWarning) continue;
    for (const Place& place : finding.places) {
      // Passes are compared by address, so `pass` has to be the very object that the findings
      // point to; an equal copy would match nothing. The break below keeps a finding from being
      // added twice when it lists this place twice.
      if (place.pass == &pass && place.position == position) {
        words += std::string(" Check warns (") + TextOf(finding.code).code + "): " + finding.message;
        break;
      }
    }
  }
  return words;
}

// The group's heading: "[PathSwap3] DynamicScenery1  Addon Scenery\...\trees.bmp".
std::string Heading(const Chosen& chosen) {
  return "[" + std::string(chosen.wanted.pass->section) + "] " + PositionKey(chosen.wanted.position) + "  " +
         ShownName(chosen.plan.path);
}

// Tells one group's choice in the order in which it happened: the plan, each run, what is left to
// finish, the message, and the file that the next flight gets.
void PrintChosen(const Chosen& chosen, bool dryRun, const std::string& folder, Sink& out, bool colour) {
  out << Paint("Choose for the next flight: " + Printable(Heading(chosen)), Colour::kHeading, colour) << '\n';
  // The name the file stood under when it was chosen. After the runs it may stand under another,
  // which is why the last sentence takes its name from `next`.
  const std::string file = ShortName(chosen.wanted.chosen, chosen.plan.path);
  if (chosen.plan.found) {
    const size_t runs = chosen.plan.runs.size();
    const std::string pass = WordsOf(*chosen.wanted.pass).word;
    out << Wrapped(Printable(
                       runs == 0 ? "The next flight uses the file under " + file + " already: nothing to rename."
                                 : "The file now under " + file + " comes to the next flight after " +
                                       Plural(static_cast<unsigned>(runs), "run", "runs") + " of the " + pass +
                                       " for this group" + (dryRun ? ", which would be made now." : ", made now.")),
                   "")
        << '\n';
  }
  // The total comes from the plan and not from the runs made, so a series of two that stops after
  // its first run still reads "Run 1 of 2".
  for (size_t run = 0; run < chosen.made.size(); ++run) {
    out << '\n' << "Run " << run + 1 << " of " << chosen.plan.runs.size() << ":\n";
    out << PassText(chosen.made[run], folder, colour);
  }
  // Looking at the last run is enough to tell how the group was left; its text names the command
  // that finishes the group.
  if (!chosen.made.empty() && chosen.made.back().Status() != 0) {
    out << '\n';
    out << UnfinishedText(chosen.made.back(), colour, FinishWith::kCommand);
  }
  // A message may come with a choice that was done, and is then plain; the bad colour is kept for
  // a choice that was not.
  if (!chosen.message.empty()) {
    out << Paint(Wrapped(Printable(chosen.message), ""), chosen.done ? Colour::kPlain : Colour::kBad, colour) << '\n';
  }
  if (chosen.next.has_value()) {
    const std::string now = ShortName(chosen.next->from, chosen.plan.path) +
                            (chosen.label.has_value() ? ", labelled " + Quoted(*chosen.label) : "");
    // The order of the cases matters. No file at all comes first, as the others name one; a dry
    // run comes before `done`, so that nothing is told as having happened. Done without a run
    // means that the file was in place already, and done with runs tells both the old name and the
    // new one. What remains is a group whose choice failed.
    const std::string uses =
        !chosen.next->exists ? "The next flight would use no file of this group: nothing stands under its active name."
        : dryRun             ? "The next flight would use the file now under " + now + " (" +
                                   ShownActiveFile(*chosen.next) + ")."
        : chosen.done && chosen.made.empty()
            ? "The next flight uses the file under " + now + " (" + ShownActiveFile(*chosen.next) + ")."
        : chosen.done ? "The next flight uses the file from " + file + ", which now stands under " + now + " (" +
                            ShownActiveFile(*chosen.next) + ")."
                             : "The next flight would use the file now under " + now + " (" +
                                   ShownActiveFile(*chosen.next) + ").";
    out << '\n' << Wrapped(Printable(uses), "") << '\n';
  }
}

// One element of "groups" in the JSON output. "next_flight" is null both when no next flight was
// worked out and when nothing would stand under the active name.
Json ChosenJson(const Chosen& chosen, const std::string& folder) {
  // Started as an array so that a choice without runs gives [] and not null.
  Json runs = Json::array();
  for (const PassReport& run : chosen.made) runs.push_back(PassJson(run, folder));
  const Pass& pass = *chosen.wanted.pass;
  return Json{
      {"pass", WordsOf(pass).word},
      {"section", pass.section},
      {"position", chosen.wanted.position},
      {"key", PositionKey(chosen.wanted.position)},
      {"path", JsonText(chosen.plan.path)},
      {"chosen", JsonText(chosen.wanted.chosen)},
      {"done", chosen.done},
      {"refused", chosen.done ? Json() : Json(RefusalCode(chosen.plan.refusal))},
      {"message", chosen.message.empty() ? Json() : JsonText(chosen.message)},
      {"runs", runs},
      {"next_flight",
       chosen.next.has_value() && chosen.next->exists
           ? Json{{"name", JsonText(chosen.next->from)},
                  {"label", chosen.label.has_value() ? JsonText(*chosen.label) : Json()}}
           : Json()},
  };
}

// Whether `which` is a name of a group of `pass` (active, second, third), rather than a label.
bool IsRoleOf(const Pass& pass, const std::string& which) {
  for (Role role : RolesOf(pass)) {
    // The holding name is left out because it is no file that a user can choose; a WHICH spelled
    // like it is looked up as a label instead.
    if (role != kHolding && which == RoleName(role)) return true;
  }
  return false;
}

// A label of the set chosen that cannot be found for sure on its file.
struct Doubt {
  std::string name;  // the name its file stood under when it was given
  bool lost;         // else uncertain
  // Shown to the user as it is, in the text after the doubt and as "message" in the JSON.
  std::string why;
};

// What choose did, for every group it was asked for.
struct ChooseOutcome {
  std::string label;             // choose --label, or a LABEL for a position; else empty
  std::vector<Chosen> choices;   // a group each
  std::vector<Doubt> doubts;     // the label's files that cannot be found for sure
  std::string refusal;           // a refusal of the whole command, in a sentence; else empty
  // The stable code that goes with `refusal`: the two are set together, and null means no refusal.
  // It points to a string literal, so nothing has to free it.
  const char* refusalCode = nullptr;

  int Status() const {
    // all_of is true for an empty list, hence the separate test below that there is a choice: a
    // command that found nothing to choose ends with 1.
    const bool done = std::all_of(choices.begin(), choices.end(), [](const Chosen& one) { return one.done; });
    return refusal.empty() && doubts.empty() && done && !choices.empty() ? 0 : 1;
  }
};

// The files of `label`, a group each, as ChoiceWanted; `only` limits them to one position's group. A label
// lost or uncertain is never chosen: it is a doubt, whose group is left as it is.
void FindLabel(const std::string& label, const Pass* pass, unsigned position, ChooseOutcome& outcome,
               std::vector<ChoiceWanted>& wanted) {
  std::string text;
  // The label is turned into the system's text before any comparison, since the labels are held in
  // that form. One that cannot be turned into it ends the search here, before a file is looked at.
  if (!ArgumentInSystemText(label, text)) {
    outcome.refusal = "the label holds a character that the system's code page cannot hold, so no file carries it.";
    outcome.refusalCode = "no-such-label";
    return;
  }
  outcome.label = text;
  std::vector<std::string> names;  // of the one position, where one is asked for
  if (pass != nullptr) {
    // A position that is passed over adds no names, so with a pass given no file counts as in its
    // group, and the search ends in the refusal below. The holding name is kept here, unlike in
    // IsRoleOf: a labelled file may stand under it.
    for (const PositionNames& read : ReadPositions(*pass, PathsRead())) {
      if (read.position != position || !read.actedOn) continue;
      for (Role role : RolesOf(*pass)) names.push_back(VariantNameOf(read.names.names[kActive], role));
    }
  }
  // Without a pass every file counts as in the group. Names are compared with SameName rather than
  // ==, which would tell apart two spellings that it takes as one name.
  const auto inGroup = [&](const std::string& name) {
    return pass == nullptr ||
           std::any_of(names.begin(), names.end(), [&](const std::string& own) { return SameName(own, name); });
  };
  const Labels labels = LookUpLabels();
  for (const LabelledName& file : FilesOfLabel(labels, text)) {
    if (pass != nullptr && file.pass != pass) continue;
    if (!inGroup(file.name)) continue;
    // With a pass given, the position asked for is used and not the one found with the file. A
    // path listed at positions 1 and 3 may be found at 1, but `choose stop 3 LABEL` has to run the
    // group of position 3.
    wanted.push_back({file.pass, pass != nullptr ? position : file.position, file.name});
  }
  for (const PlacedLabel* doubt : LabelsInDoubt(labels, text)) {
    // A doubt may have no present name; it is then matched to the group by the name its file had
    // when the label was given.
    if (pass != nullptr && !inGroup(doubt->name.empty() ? doubt->entry.name : doubt->name)) continue;
    outcome.doubts.push_back({doubt->entry.name, doubt->place == LabelPlace::kLost, doubt->why});
  }
  // Doubts alone are no refusal of the whole command: they are reported one by one and make the
  // status 1 by themselves.
  if (wanted.empty() && outcome.doubts.empty()) {
    outcome.refusal = "no file " + std::string(pass != nullptr ? "of " + std::string(PositionKey(position)) + " of [" +
                                                                     pass->section + "] "
                                                               : "of the groups listed ") +
                      "carries the label " + Quoted(text) + ". " + Face().command + " next shows the labels, and " +
                      Face().command + " label gives one.";
    outcome.refusalCode = "no-such-label";
  }
}

// Chooses each of `wanted` in turn (MakeChoices); a refusal adds what check warns of its group.
void ChooseAll(const std::vector<ChoiceWanted>& wanted, bool dryRun, ChooseOutcome& outcome) {
  // The choices are made before this loop starts, so a warning added for one group describes the
  // disk after all of them.
  for (ChoiceMade& made : MakeChoices(wanted, dryRun)) {
    // Has to come before the move below, which leaves `made` without its contents. A group with a
    // plan gets no warnings, even where a run of it failed.
    if (!made.plan.found) made.message += CheckWarnings(*made.wanted.pass, made.wanted.position);
    outcome.choices.push_back({std::move(made), {}});
  }
  // The labels as they stand now, each on its file, whatever the runs renamed.
  const Labels labels = LookUpLabels();
  // Labels are matched by the facts of the file and not by its name, since the runs may have moved
  // it. The text is copied, so that it outlasts `labels`.
  for (Chosen& one : outcome.choices) {
    const std::string* label = one.next.has_value() && one.next->exists ? labels.LabelOf(one.next->facts) : nullptr;
    if (label != nullptr) one.label = *label;
  }
}

// The choices go to `out`; doubts and a refusal of the whole command go to `err`, so a redirected
// output holds the choices alone. `fly --label` prints through here too.
void PrintOutcome(const ChooseOutcome& outcome, bool dryRun, const std::string& folder, Sink& out,
                  Sink& err, bool colour) {
  for (size_t i = 0; i < outcome.choices.size(); ++i) {
    if (i > 0) out << '\n';
    PrintChosen(outcome.choices[i], dryRun, folder, out, colour);
  }
  for (const Doubt& doubt : outcome.doubts) {
    err << "korvanel choose: " << Printable(Quoted(outcome.label)) << " on the file that stood under "
        << Printable(Quoted(doubt.name)) << " is " << (doubt.lost ? "lost" : "uncertain")
        << ", so that file's group was left as it is: " << Printable(doubt.why) << "\n";
  }
  if (!outcome.refusal.empty()) err << "korvanel choose: refused, " << Printable(outcome.refusal) << "\n";
}

// The whole object of `choose --json`, which is also the "choice" of `fly --label --json`. Texts
// that are empty become null, so a script can test for them without knowing the wording.
Json OutcomeJson(const ChooseOutcome& outcome, bool dryRun, const std::string& folder) {
  Json groups = Json::array();
  for (const Chosen& one : outcome.choices) groups.push_back(ChosenJson(one, folder));
  Json doubts = Json::array();
  for (const Doubt& doubt : outcome.doubts) {
    doubts.push_back({{"name", JsonText(doubt.name)}, {"place", doubt.lost ? "lost" : "uncertain"},
                      {"message", JsonText(doubt.why)}});
  }
  return Json{{"command", "choose"},
              {"folder", JsonNative(folder)},
              {"dry_run", dryRun},
              {"label", outcome.label.empty() ? Json() : JsonText(outcome.label)},
              {"groups", groups},
              {"labels_in_doubt", doubts},
              {"refused", outcome.refusalCode == nullptr ? Json() : Json(outcome.refusalCode)},
              {"message", outcome.refusal.empty() ? Json() : JsonText(outcome.refusal)},
              {"status", outcome.Status()}};
}

}  // namespace

ChooseCommands::ChooseCommands(const std::vector<Argument>& common) {
  // One option for both commands, so that a label is given to `fly` in the same way as to
  // `choose`.
  const Argument label = Option("--label", 0, "TEXT", "Every file that carries this label, one for each group (a set)");
  const char* which = "The file: by the name it stands under now (active, second, or third for stop), or its label";
  // None of the three positional arguments is marked as required, because --label can stand in for
  // them; Take checks which combinations are complete.
  commands_ = {{"choose",
                "Make the next flight use a file of a group, by running that group's pass now",
                {PassArgument("start ([PathSwap2]) or stop ([PathSwap3])", false), PositionArgument(false, true),
                 Positional("WHICH", "TEXT", which, false), label,
                 Option("--dry-run", 0, "", "Show the renames it would make; rename nothing")},
                ChooseHelp()},
               {"fly", "Start the simulator, as its shortcut does", {label}, FlyHelp()}};
  AddToEach(commands_, common);
}

void ChooseCommands::Take(CommandLine& line) {
  // Returning here leaves name_ empty, which is how chosen() tells that neither command was given.
  if (!line.Names(commands_)) return;
  name_ = line.command;
  pass_ = line.Text("pass");
  // Number gives 0 for an argument that was not given, and 0 is used below as "no position".
  position_ = line.Number("N");
  which_ = line.Text("WHICH");
  label_ = line.Text("--label");
  dryRun_ = line.Given("--dry-run");
  // `fly` has nothing further to check, and the first mistake is kept. Stopping at a mistake also
  // keeps a pass word that the parser refused from reaching PassNamed below, whose result is used
  // without a test for null.
  if (name_ != "choose" || !line.mistake.empty()) return;
  // choose takes a position and its file, or --label alone; a name that the pass has not (third of
  // a start group) is a mistake on the command line, as is no file at all.
  const bool byPosition = !pass_.empty() || position_ != 0 || !which_.empty();
  // Any one of the three is enough for the clash: `choose stop --label TEXT` is refused as well as
  // a full PASS N WHICH with a label.
  if (!label_.empty() && byPosition) {
    line.mistake = "--label: give either PASS N WHICH or --label TEXT, not both";
  } else if (label_.empty() && (pass_.empty() || position_ == 0 || which_.empty())) {
    // An empty label counts as none, so `choose --label ""` ends here too.
    line.mistake = "choose: give PASS N WHICH (as in " + Face().command + " choose stop 1 third), or --label TEXT";
  } else if (label_.empty() && which_ == RoleName(kThird) && PassNamed(pass_)->variantCount < 3) {
    // For example `choose start 1 third`, where the pass has two variants. The word is not tried
    // as a label, as the name of a role comes first; a label "third" is still reached with
    // --label.
    line.mistake = "WHICH: a group of the " + std::string(WordsOf(*PassNamed(pass_)).word) +
                   " has no third variant: give active or second, or a label";
  }
}

// Relies on Take having been called with a line that ended without a mistake.
int ChooseCommands::Run(bool json, Sink& out, Sink& err, bool colour) {
  const std::string folder = CurrentFolder();
  const char* name = name_ == "choose" ? "choose" : "fly";
  // The simulator holds its files open and runs the stop pass as it closes, which moves them again.
  if (SimulatorRunning()) {
    const std::string message =
        SimulatorRunningRefusal() + (name_ == "fly" ? " It was not started again." : " Choose once it has closed.");
    if (json) {
      // The refusal has fewer members than a full report, as nothing was looked up or chosen yet;
      // "started" belongs to `fly` alone.
      Json refusal{{"command", name}, {"folder", JsonNative(folder)}};
      if (name_ == "fly") refusal["started"] = false;
      refusal["refused"] = "simulator-running";
      refusal["message"] = message;
      refusal["status"] = 1;
      PrintJson(refusal, out);
    } else {
      err << "korvanel " << name << ": " << message << "\n";
    }
    return 1;
  }

  ChooseOutcome outcome;
  std::vector<ChoiceWanted> wanted;
  // Null for `fly` and for `choose --label`, where the groups are found through the label.
  const Pass* pass = pass_.empty() ? nullptr : PassNamed(pass_);
  if (!label_.empty()) {
    // No pass and position 0 ask for the label in every group.
    FindLabel(label_, nullptr, 0, outcome, wanted);
  } else if (pass != nullptr && IsRoleOf(*pass, which_)) {
    for (const PositionNames& position : ReadPositions(*pass, PathsRead())) {
      if (position.position != position_) continue;
      for (Role role : RolesOf(*pass)) {
        // A path passed over has no names of its own but itself (PlanChoice refuses it).
        if (which_ == RoleName(role)) {
          // The name is built from the active one without asking whether a file stands there; the
          // plan finds that out and refuses it with a reason. A position that is not among those
          // read leaves `wanted` empty, which gives status 1.
          wanted.push_back({pass, position_, VariantNameOf(position.names.names[kActive], role)});
        }
      }
    }
  } else if (pass != nullptr) {
    FindLabel(which_, pass, position_, outcome, wanted);
  }
  // `fly` without a label chooses nothing, and its outcome is not used further down.
  if (name_ == "choose" || !label_.empty()) {
    // `fly` has no --dry-run, so its choices are made for real.
    ChooseAll(wanted, name_ == "fly" ? false : dryRun_, outcome);
    for (const Chosen& one : outcome.choices) {
      for (const PassReport& run : one.made) {
        // One rename that succeeded in a run that was really made is enough, even if the next was
        // refused: WhatWasDone must not say that nothing changed. Once true, it stays true for the
        // groups after it.
        renamed_ = renamed_ || (run.ran && std::any_of(run.renames.begin(), run.renames.end(),
                                                       [](const ModelledRename& rename) {
                                                         return rename.outcome == RenameOutcome::kRenamed;
                                                       }));
      }
    }
  }
  if (name_ == "choose") {
    json ? PrintJson(OutcomeJson(outcome, dryRun_, folder), out)
         : PrintOutcome(outcome, dryRun_, folder, out, err, colour);
    // `choose` ends here; everything below belongs to `fly`.
    return outcome.Status();
  }

  // fly: the simulator is started once the label's every file was chosen.
  const char* refused = nullptr;
  std::string message;
  const NameFacts program = LookUpName(kSimulatorProgram);
  // A label that was not fully chosen comes before the other reasons, so the simulator does not
  // start with only part of the set in place. Groups chosen before the refusal keep their renames.
  if (!label_.empty() && outcome.Status() != 0) {
    refused = "not-chosen";
    message = "the simulator was not started, as not every file of the label could be chosen (above). Choose them, "
              "or fly without --label.";
  } else if (!program.exists || program.folder) {
    refused = "no-program";
    message = "the simulator's folder " + PrintableNative(folder) + " holds no " + kSimulatorProgram +
              ", so there is nothing to start. Give the simulator's folder with --folder.";
  } else if (!StartSimulator(message)) {
    refused = "not-started";
  } else {
    // Set as soon as the start succeeded and before any output, so that WhatWasDone is right even
    // if the report is lost.
    started_ = true;
    message = std::string("Started ") + kSimulatorProgram + " in " + PrintableNative(folder) + ".";
  }
  const int status = started_ ? 0 : 1;
  if (json) {
    // The message goes through JsonNative, as it can hold the folder's path; the messages of a
    // choice go through JsonText. "choice" is null without a label, which differs from a choice
    // that failed.
    PrintJson(Json{{"command", "fly"}, {"folder", JsonNative(folder)},
                   {"choice", label_.empty() ? Json() : OutcomeJson(outcome, false, folder)}, {"started", started_},
                   {"refused", refused == nullptr ? Json() : Json(refused)}, {"message", JsonNative(message)},
                   {"status", status}},
              out);
    return status;
  }
  // The choices are printed before the closing sentence, because the message for "not-chosen"
  // points to them with "(above)".
  if (!label_.empty()) {
    PrintOutcome(outcome, false, folder, out, err, colour);
    out << '\n';
  }
  (started_ ? out : err) << (started_ ? "" : "korvanel fly: refused, ") << message << "\n";
  return status;
}

// Answers from what Run recorded, the strongest fact first: a `fly --label` that renamed files and
// then started the simulator tells of the start alone.
std::string ChooseCommands::WhatWasDone(int status) const {
  if (started_) return std::string("The simulator was started all the same.");
  // This covers `choose` as well as a `fly` that renamed files and then did not start. The status
  // is told here because the lost report would have shown it.
  if (renamed_) {
    return std::string("The renames were made all the same (exit status ") + std::to_string(status) +
           "): " + Face().command + " check shows where the files stand now.";
  }
  return "Nothing was changed on disk.";
}
