#include "render.h"

#include <string>
#include <vector>

#include "groups.h"
#include "output.h"
#include "variant_path.h"

namespace {

const char* Describe(const RenameSequence& sequence) {
  return &sequence == &kSwap2Sequence ? "every file trades places with its second variant"
                                      : "every file rotates: third to active, active to second, second to third";
}

const char* KeyStateCode(KeyState state) {
  switch (state) {
    case KeyState::kSet: return "set";
    case KeyState::kEmpty: return "empty";
    case KeyState::kMissing: return "missing";
  }
  return "";
}

const char* OutcomeCode(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::kRenamed: return "renamed";
    case RenameOutcome::kEmptyName: return "empty-name";
    case RenameOutcome::kSourceMissing: return "source-missing";
    case RenameOutcome::kTargetExists: return "target-exists";
    case RenameOutcome::kRefused: return "refused";
  }
  return "";
}

// Why a rename fails, in a few words: the system's own for one it refused.
std::string Reason(RenameOutcome outcome, const std::string& refusal) {
  switch (outcome) {
    case RenameOutcome::kEmptyName: return "the name is empty";
    case RenameOutcome::kSourceMissing: return "nothing stands under the name";
    case RenameOutcome::kTargetExists: return "the new name is taken";
    case RenameOutcome::kRefused: return refusal;
    case RenameOutcome::kRenamed: break;
  }
  return "";
}

Colour OutcomeColour(RenameOutcome outcome) {
  switch (outcome) {
    case RenameOutcome::kRenamed: return Colour::kGood;
    case RenameOutcome::kSourceMissing: return Colour::kFaint;
    case RenameOutcome::kRefused: return Colour::kBad;
    case RenameOutcome::kEmptyName:
    case RenameOutcome::kTargetExists: break;
  }
  return Colour::kWarning;
}

// "[PathSwap2] DynamicScenery3 and DynamicScenery4", or "Line 7", or nothing for the whole file.
std::string Where(const Finding& finding) {
  if (finding.line != 0) return "Line " + std::to_string(finding.line);
  std::string where;
  const RenameSequence* section = nullptr;
  for (size_t i = 0; i < finding.places.size(); ++i) {
    const Place& place = finding.places[i];
    if (place.sequence != section) {
      if (section != nullptr) where += ", ";
      where += "[" + std::string(place.sequence->section) + "] ";
      section = place.sequence;
    } else {
      where += i + 1 < finding.places.size() && finding.places[i + 1].sequence == section ? ", " : " and ";
    }
    where += PositionKey(place.position);
  }
  return where;
}

// A path too long for the module, shortened for a table cell: its start and its length.
std::string Shortened(const std::string& path, std::uint64_t length) {
  return path.substr(0, 40) + "... (" + std::to_string(length) + " bytes)";
}

// `text` broken into lines of at most `width` columns where it has blanks outside double quotes
// (a quoted name stays whole), each line after the first starting with `indent`.
std::string Wrapped(const std::string& text, size_t width, const std::string& indent) {
  std::vector<std::string> words(1);
  bool quoted = false;
  for (char c : text) {
    if (c == ' ' && !quoted) {
      words.emplace_back();
      continue;
    }
    quoted = quoted != (c == '"');
    words.back() += c;
  }
  std::string wrapped;
  size_t column = 0;
  for (const std::string& word : words) {
    if (column > 0 && column + 1 + word.size() > width) {
      wrapped += '\n' + indent;
      column = 0;
    } else if (column > 0) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
  }
  return wrapped;
}

std::string Plural(unsigned count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void PrintCheck(const CheckReport& report, std::ostream& out, bool colour) {
  out << "Simulator folder: " << Printable(report.folder) << '\n'
      << "Configuration:    " << kConfigFileName << (report.configFound ? "" : " (not found)") << '\n';
  for (const SectionReport& section : report.sections) {
    out << '\n'
        << Paint(std::string("[") + section.sequence->section + "]", Colour::kHeading, colour) << ", read at each "
        << PassName(*section.sequence) << ": " << Describe(*section.sequence) << '\n';
    Table table;
    table.Add({{"Key"}, {"Verdict"}, {"Role"}, {"Name"}, {"Size", Colour::kPlain, true}, {"Modified"}});
    for (const PositionReport& position : section.positions) {
      const Colour verdictColour = position.needsAttention              ? Colour::kWarning
                                   : std::string(position.verdict) == "ok" ? Colour::kGood
                                                                           : Colour::kFaint;
      Table::Cell key{PositionKey(position.position)};
      Table::Cell verdict{VerdictWords(position.verdict), verdictColour};
      bool anyExists = false;
      for (const NameReport& name : position.names) anyExists = anyExists || name.facts.exists;
      if (!position.actedOn) {
        table.Add({key, verdict, {""}, {Shortened(position.path, position.length)}});
        continue;
      }
      if (position.keyState != KeyState::kSet && !anyExists) {
        const std::string reads = position.keyState == KeyState::kMissing
                                      ? "reads as \"" + std::string(kDefaultPath) + "\""
                                      : "reads as the empty path";
        table.Add({key, verdict, {""}, {reads + ": none of its names exists", Colour::kFaint}});
        continue;
      }
      for (const NameReport& name : position.names) {
        // Only the names that exist, for a key that is not set: those are the ones that matter.
        if (position.keyState != KeyState::kSet && !name.facts.exists) continue;
        const std::string size = !name.facts.exists ? "-" : name.facts.folder ? "folder" : std::to_string(name.facts.size);
        table.Add({key, verdict, {RoleName(name.role)}, {name.name.empty() ? "(empty)" : name.name},
                   {size, Colour::kPlain, true}, {name.facts.exists ? LocalTime(name.facts.modified) : ""}});
        key.text.clear();
        verdict.text.clear();
      }
    }
    table.Print(out, "  ", colour);
  }
  const unsigned warnings = report.Count(Level::kWarning);
  const unsigned notes = report.Count(Level::kNote);
  for (Level level : {Level::kWarning, Level::kNote}) {
    const unsigned count = report.Count(level);
    if (count == 0) continue;
    out << '\n'
        << Paint(level == Level::kWarning ? "Needs attention:" : "Notes:", Colour::kHeading, colour) << '\n';
    for (const Finding& finding : report.findings) {
      if (finding.level != level) continue;
      const std::string where = Where(finding);
      out << "  " << Paint(level == Level::kWarning ? "!" : "-", level == Level::kWarning ? Colour::kWarning : Colour::kFaint, colour)
          << ' ' << Printable(where.empty() ? finding.message : where) << '\n';
      if (!where.empty()) out << "    " << Wrapped(Printable(finding.message), 96, "    ") << '\n';
    }
  }
  out << '\n'
      << (warnings == 0 ? Paint("Nothing needs attention", Colour::kGood, colour)
                        : Paint(Plural(warnings, "warning", "warnings"), Colour::kWarning, colour))
      << (notes == 0 ? "" : ", " + Plural(notes, "note", "notes")) << ".\n";
}

void PrintCheckJson(const CheckReport& report, std::ostream& out) {
  JsonWriter json(out);
  json.BeginObject();
  json.Key("command").String("check");
  json.Key("folder").String(report.folder);
  json.Key("configuration").BeginObject();
  json.Key("file").String(kConfigFileName);
  json.Key("found").Bool(report.configFound);
  json.EndObject();
  json.Key("sections").BeginArray();
  for (const SectionReport& section : report.sections) {
    json.BeginObject();
    json.Key("section").String(section.sequence->section);
    json.Key("pass").String(PassName(*section.sequence));
    json.Key("positions").BeginArray();
    for (const PositionReport& position : section.positions) {
      json.BeginObject();
      json.Key("position").Number(position.position);
      json.Key("key").String(PositionKey(position.position));
      json.Key("key_state").String(KeyStateCode(position.keyState));
      json.Key("path").String(position.path);
      json.Key("length").Number(position.length);
      json.Key("acted_on").Bool(position.actedOn);
      json.Key("verdict").String(position.verdict);
      json.Key("needs_attention").Bool(position.needsAttention);
      json.Key("names").BeginArray();
      for (const NameReport& name : position.names) {
        json.BeginObject();
        json.Key("role").String(RoleName(name.role));
        json.Key("name").String(name.name);
        json.Key("exists").Bool(name.facts.exists);
        json.Key("kind");
        name.facts.exists ? json.String(name.facts.folder ? "folder" : "file") : json.Null();
        json.Key("size");
        name.facts.exists && !name.facts.folder ? json.Number(name.facts.size) : json.Null();
        json.Key("modified");
        name.facts.exists ? json.String(UtcTime(name.facts.modified)) : json.Null();
        json.EndObject();
      }
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("findings").BeginArray();
  for (const Finding& finding : report.findings) {
    json.BeginObject();
    json.Key("level").String(finding.level == Level::kWarning ? "warning" : "note");
    json.Key("code").String(finding.code);
    json.Key("places").BeginArray();
    for (const Place& place : finding.places) {
      json.BeginObject();
      json.Key("section").String(place.sequence->section);
      json.Key("position").Number(place.position);
      json.EndObject();
    }
    json.EndArray();
    json.Key("line");
    finding.line != 0 ? json.Number(finding.line) : json.Null();
    json.Key("message").String(finding.message);
    json.EndObject();
  }
  json.EndArray();
  json.Key("warnings").Number(report.Count(Level::kWarning));
  json.Key("notes").Number(report.Count(Level::kNote));
  json.Key("status").Number(report.Count(Level::kWarning) == 0 ? 0 : 1);
  json.EndObject();
}

void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour) {
  const RenameSequence& sequence = *report.sequence;
  const std::string pass = PassName(sequence);
  out << Paint((report.ran ? "Ran the " + pass + " now" : "Plan of the next " + pass) + ": [" + sequence.section +
                   "] of " + kConfigFileName,
               Colour::kHeading, colour)
      << '\n'
      << "Simulator folder: " << Printable(folder) << '\n'
      << "At each " << pass << ", " << Describe(sequence) << "."
      << (report.ran ? "" : " Nothing is changed on disk.") << "\n\n";

  Table renames;
  renames.Add({{"Key"}, {"Step"}, {"From"}, {"To"}, {report.ran ? "Result" : "Outcome"}});
  unsigned made = 0;
  for (const ModelledPosition& position : report.pass.positions) {
    if (!position.actedOn) {
      renames.Add({{PositionKey(position.position)}, {""}, {Shortened(position.path, position.path.size())},
                   {""}, {"passed over: the path is 199 bytes or longer", Colour::kWarning}});
      continue;
    }
    std::string key = PositionKey(position.position);
    unsigned step = 0;
    for (size_t i = 0; i < report.pass.renames.size(); ++i) {
      const ModelledRename& rename = report.pass.renames[i];
      if (rename.position != position.position) continue;
      const bool renamed = rename.outcome == RenameOutcome::kRenamed;
      made += renamed;
      const std::string reason = Reason(rename.outcome, report.refusals[i]);
      const std::string outcome = report.ran ? (renamed ? "renamed" : "failed: " + reason)
                                             : (renamed ? "will succeed" : "will fail: " + reason);
      renames.Add({{key}, {std::to_string(++step), Colour::kPlain, true}, {rename.from.empty() ? "(empty)" : rename.from},
                   {rename.to.empty() ? "(empty)" : rename.to}, {outcome, OutcomeColour(rename.outcome)}});
      key.clear();
    }
  }
  renames.Print(out, "  ", colour);

  out << '\n' << (report.ran ? "Layout now:" : "Layout after the " + pass + ":") << '\n';
  Table layout;
  layout.Add({{"Key"}, {"Name"}, {"Holds"}});
  for (const Group& group : GroupsActedOn(sequence, report.pass.positions)) {
    // "DynamicScenery3, 4, 5" for a path that several positions name.
    std::string keys;
    for (unsigned position : group.positions) {
      keys += keys.empty() ? PositionKey(position) : ", " + std::to_string(position);
    }
    bool anyExists = false;
    std::string allNames;
    for (const auto& [role, name] : group.names) {
      anyExists = anyExists || report.after.Exists(name);
      allNames += (allNames.empty() ? "" : ", ") + (name.empty() ? std::string("(empty)") : name);
    }
    if (!anyExists) {
      layout.Add({{keys}, {allNames, Colour::kFaint}, {"nothing", Colour::kFaint}});
      continue;
    }
    for (const auto& [role, name] : group.names) {
      const auto entry = report.after.entries.find(name);
      const std::string holds = entry == report.after.entries.end() ? "nothing"
                                : entry->second == name            ? "the same file as before"
                                                                   : "the file from " + entry->second;
      layout.Add({{keys}, {name.empty() ? "(empty)" : name}, {holds}});
      keys.clear();
    }
  }
  layout.Print(out, "  ", colour);
  out << '\n'
      << Plural(made, "rename", "renames") << " of " << report.pass.renames.size()
      << (report.ran ? " made." : " will succeed.") << '\n';
}

void PrintPassJson(const PassReport& report, const std::string& folder, std::ostream& out) {
  const RenameSequence& sequence = *report.sequence;
  JsonWriter json(out);
  json.BeginObject();
  json.Key("command").String(report.ran ? "run" : "plan");
  json.Key("pass").String(PassName(sequence));
  json.Key("section").String(sequence.section);
  json.Key("folder").String(folder);
  json.Key("positions").BeginArray();
  for (const ModelledPosition& position : report.pass.positions) {
    json.BeginObject();
    json.Key("position").Number(position.position);
    json.Key("key").String(PositionKey(position.position));
    json.Key("path").String(position.path);
    json.Key("acted_on").Bool(position.actedOn);
    json.EndObject();
  }
  json.EndArray();
  json.Key("renames").BeginArray();
  unsigned step = 0;
  unsigned position = 0;
  for (size_t i = 0; i < report.pass.renames.size(); ++i) {
    const ModelledRename& rename = report.pass.renames[i];
    step = rename.position == position ? step + 1 : 1;
    position = rename.position;
    json.BeginObject();
    json.Key("position").Number(rename.position);
    json.Key("step").Number(step);
    json.Key("from_role").String(RoleName(rename.step.from));
    json.Key("to_role").String(RoleName(rename.step.to));
    json.Key("from").String(rename.from);
    json.Key("to").String(rename.to);
    json.Key("outcome").String(OutcomeCode(rename.outcome));
    json.Key("succeeded").Bool(rename.outcome == RenameOutcome::kRenamed);
    json.Key("reason");
    rename.outcome == RenameOutcome::kRenamed ? json.Null() : json.String(Reason(rename.outcome, report.refusals[i]));
    json.EndObject();
  }
  json.EndArray();
  json.Key("after").BeginArray();
  for (const Group& group : GroupsActedOn(sequence, report.pass.positions)) {
    json.BeginObject();
    json.Key("positions").BeginArray();
    for (unsigned at : group.positions) json.Number(at);
    json.EndArray();
    json.Key("path").String(group.path);
    json.Key("names").BeginArray();
    for (const auto& [role, name] : group.names) {
      const auto entry = report.after.entries.find(name);
      json.BeginObject();
      json.Key("role").String(RoleName(role));
      json.Key("name").String(name);
      json.Key("exists").Bool(entry != report.after.entries.end());
      json.Key("from");
      entry != report.after.entries.end() ? json.String(entry->second) : json.Null();
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("status").Number(static_cast<unsigned>(report.Status()));
  json.EndObject();
}
