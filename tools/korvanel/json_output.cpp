/*
 * Turns the reports of `check`, `plan` and `run` into JSON objects, and holds the conversions and
 * help words that the other commands' JSON shares. Paths, names and messages go through JsonText
 * or JsonNative on their way into an object, and PrintJson writes the finished object. A value
 * that is absent is written as null under its key, so a reader finds the same keys whatever the
 * report holds. States, roles and outcomes are written as short code words meant for programs, so
 * changing one changes the format.
 */
#include "tools/korvanel/json_output.h"

#include "lib/companion/passes/groups.h"
#include "lib/companion/passes/pass_text.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/report/next_by_name.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "variants/variant_list.h"

namespace {

// The switch has no default, so a compiler that warns of unhandled enum values points here when a
// state is added; without a case it would be written as an empty string.
const char* KeyStateCode(KeyState state) {
  switch (state) {
    case KeyState::kSet: return "set";
    case KeyState::kEmpty: return "empty";
    case KeyState::kMissing: return "missing";
  }
  return "";
}

// The code is for programs to test; the words for people come from RenameReason and stand beside
// it as `reason`.
const char* OutcomeCode(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::kRenamed: return "renamed";
    case RenameOutcome::kEmptyName: return "empty-name";
    case RenameOutcome::kSourceMissing: return "source-missing";
    case RenameOutcome::kTargetExists: return "target-exists";
    case RenameOutcome::kIntoItself: return "into-itself";
    case RenameOutcome::kRefused: return "refused";
  }
  return "";
}

}  // namespace

// The conversion from the code page gives UTF-8; should any byte not convert, EscapedText escapes what
// is left like any other stray byte.
Json JsonText(const std::string& text) { return EscapedText(SystemTextToUtf8(text), true, false); }

// Where system names are not in the code page, the text goes to EscapedText unconverted. Reading
// UTF-8 as Windows-1252 would turn one é (bytes C3 A9) into the two characters Ã©.
Json JsonNative(const std::string& text) {
  return kSystemNamesInCodePage ? JsonText(text) : Json(EscapedText(text, true, false));
}

void PrintJson(const Json& value, Sink& out) {
  out << value.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

const char* const kReportLostWords =
    "Exit status 3: the report could not be written to standard output (a full disk, a pipe that its\n"
    "reader closed), and is lost, though the command was done, as standard error says where it can.";

// `commands` is put in as given, so the caller supplies the quotes: "next" with its quotes gives
// `command: "next"|null`. The text begins with a line end and has none at its close, so it can
// follow directly on a help text.
std::string CouldNotRunJsonWords(const std::string& commands) {
  return "\nWhere the command could not run (exit status 2: no simulator's folder found, one that cannot be\n"
         "entered, a mistake on the command line), --json prints instead:\n"
         "  command: " + commands + "|null (null where the command line names none),\n"
         "  error: \"usage\"|\"no-simulator-folder\"|\"folder-not-usable\", message, status: 2.";
}

Json NamedFileJson(const std::optional<NamedFile>& file) {
  if (!file) return Json();
  // The library makes an object of a list of pairs that each begin with a string. A file without a
  // label keeps the key `label`, as null.
  return {{"name", JsonText(file->name)}, {"label", file->label ? JsonText(*file->label) : Json()}};
}

void PrintCheckJson(const CheckReport& report, const SimulatorFolder& found, Sink& out) {
  // Json::array() and not Json(): a list to which nothing is added has to come out as [], where
  // Json() would come out as null.
  Json sections = Json::array();
  for (const SectionReport& section : report.sections) {
    Json positions = Json::array();
    for (const PositionReport& position : section.positions) {
      Json names = Json::array();
      for (const NameReport& name : position.names) {
        // A folder gets `kind` and `modified` but no `size`; a name that does not exist gets null
        // for all three.
        const bool file = name.facts.exists && !name.facts.folder;
        names.push_back({
            {"role", RoleName(name.role)},
            {"name", JsonText(name.name)},
            {"exists", name.facts.exists},
            {"kind", name.facts.exists ? Json(name.facts.folder ? "folder" : "file") : Json()},
            {"size", file ? Json(name.facts.size) : Json()},
            {"modified", name.facts.exists ? Json(UtcTime(name.facts.modified)) : Json()},
            {"label", name.label ? JsonText(*name.label) : Json()},
        });
      }
      // Positions that the pass does not act on are written too, with `acted_on` false.
      // `key_state` tells a missing key from an empty one, which `path` alone may not show.
      positions.push_back({
          {"position", position.position},
          {"key", PositionKey(position.position)},
          {"key_state", KeyStateCode(position.keyState)},
          {"path", JsonText(position.path)},
          {"length", position.length},
          {"acted_on", position.actedOn},
          {"verdict", TextOf(position.verdict).code},
          {"needs_attention", position.needsAttention},
          {"names", names},
          {"next_flight", NamedFileJson(NextFlightOf(report, *section.pass, position.position))},
      });
    }
    sections.push_back({
        {"section", section.pass->section},
        {"pass", WordsOf(*section.pass).word},
        {"positions", positions},
    });
  }
  Json findings = Json::array();
  for (const Finding& finding : report.findings) {
    Json places = Json::array();
    for (const Place& place : finding.places) {
      places.push_back({{"section", place.pass->section}, {"position", place.position}});
    }
    findings.push_back({
        {"level", finding.level == Level::kWarning ? "warning" : "note"},
        {"code", TextOf(finding.code).code},
        {"places", places},
        {"line", finding.line != 0 ? Json(finding.line) : Json()},
        {"message", JsonText(finding.message)},
    });
  }
  // `status` depends on warnings alone: three notes and no warning give 0, one warning gives 1.
  PrintJson(
      Json{
          {"command", "check"},
          {"folder", JsonNative(report.folder)},
          {"folder_source",
           {{"from", OriginCode(found.origin)},
            {"key", found.key.empty() ? Json() : Json(found.key)},
            {"recorded", found.recorded.empty() ? Json() : JsonText(found.recorded)}}},
          {"configuration", {{"file", static_cast<const char*>(kConfigFileName)}, {"found", report.configFound}}},
          {"sections", sections},
          {"findings", findings},
          {"warnings", report.Count(Level::kWarning)},
          {"notes", report.Count(Level::kNote)},
          {"status", report.Count(Level::kWarning) == 0 ? 0 : 1},
      },
      out);
}

// One shape serves `plan` and `run`: report.ran chooses the command word, and the rest is built in
// the same way for both.
Json PassJson(const PassReport& report, const std::string& folder) {
  const Pass& pass = *report.pass;
  Json positions = Json::array();
  for (const ModelledPosition& position : report.positions) {
    positions.push_back({
        {"position", position.position},
        {"key", PositionKey(position.position)},
        {"path", JsonText(position.path)},
        {"acted_on", position.actedOn},
    });
  }
  Json renames = Json::array();
  unsigned step = 0;
  unsigned position = 0;
  for (size_t i = 0; i < report.renames.size(); ++i) {
    const ModelledRename& rename = report.renames[i];
    // Counts the steps from 1 within a position: renames of positions 1, 1, 2, 2, 2 get steps 1,
    // 2, 1, 2, 3. This needs the renames of one position to stand together in the report, since
    // the count starts again wherever the position differs from that of the rename before.
    step = rename.position == position ? step + 1 : 1;
    position = rename.position;
    const bool renamed = rename.outcome == RenameOutcome::kRenamed;
    renames.push_back({
        {"position", rename.position},
        {"step", step},
        {"from_role", RoleName(rename.step.from)},
        {"to_role", RoleName(rename.step.to)},
        {"from", JsonText(rename.from)},
        {"to", JsonText(rename.to)},
        {"outcome", OutcomeCode(rename.outcome)},
        {"succeeded", renamed},
        {"reason", renamed ? Json() : JsonText(RenameReason(rename.outcome, rename.refusal))},
    });
  }
  Json after = Json::array();
  // Lists groups and not positions, so a path that two positions name appears once, with both
  // numbers in `positions`.
  for (const Group& group : GroupsActedOn(pass, report.positions)) {
    Json names = Json::array();
    for (const auto& [role, name] : group.names) {
      // The label tells under which name the file stood before the pass, as LoadNamesFromDisk sets
      // it. After a rename from A to B, the entry for B has `exists` true and `from` A; null from
      // Find means that nothing stands under the name.
      const std::string* label = report.after.Find(name);
      const bool exists = label != nullptr;
      names.push_back({
          {"role", RoleName(role)},
          {"name", JsonText(name)},
          {"exists", exists},
          {"from", exists ? JsonText(*label) : Json()},
      });
    }
    after.push_back({{"positions", group.positions}, {"path", JsonText(group.path)}, {"names", names}});
  }
  Json unfinished = Json::array();
  // An empty name in either of the last two fields means that there is none to tell, and is
  // written as null.
  for (const UnfinishedGroup& group : report.Unfinished()) {
    unfinished.push_back({
        {"position", group.position},
        {"key", PositionKey(group.position)},
        {"path", JsonText(group.path)},
        {"active_file_under", group.activeFileUnder.empty() ? Json() : JsonText(group.activeFileUnder)},
        {"held_by", group.heldBy.empty() ? Json() : JsonText(group.heldBy)},
    });
  }
  // A `position` of null means that the report is not limited to one position (report.only is 0).
  return Json{
      {"command", report.ran ? "run" : "plan"},
      {"pass", WordsOf(pass).word},
      {"section", pass.section},
      {"folder", JsonNative(folder)},
      {"position", report.only == 0 ? Json() : Json(report.only)},
      {"positions", positions},
      {"renames", renames},
      {"after", after},
      {"unfinished", unfinished},
      {"status", report.Status()},
  };
}

void PrintPassJson(const PassReport& report, const std::string& folder, Sink& out) {
  PrintJson(PassJson(report, folder), out);
}
