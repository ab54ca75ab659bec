// korvanel's --json output: one object for each command, in the shapes that each command's help
// describes (main.cpp, edit_command.cpp), with names shown as the tables show them (shown_text.h).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/companion/passes/pass_report.h"
#include "lib/companion/report/check_report.h"
#include "lib/companion/report/next_by_name.h"
#include "lib/companion/simulator/simulator_folder.h"
#include "tools/korvanel/sink.h"

// JSON output, with keys in the order they are set, so that the documented shape reads in order.
using Json = nlohmann::ordered_json;

// A string value for JSON: `text` in the system's code page, as UTF-8, shown as the tables show it
// (EscapedText, shown_text.h), so that the value is always valid UTF-8. Control characters stay as
// they are (JSON writes those below U+0020 as \u00NN).
Json JsonText(const std::string& text);

// The same for text that comes from the system itself: a folder as the system names it, a
// command-line argument (PrintableNative, shown_text.h).
Json JsonNative(const std::string& text);

// Writes `value` indented two spaces a level, with a line end. It never throws on text that is not
// UTF-8 (JsonText leaves none), but shows such bytes as U+FFFD.
void PrintJson(const Json& value, Sink& out);

// The help's words for the exit status of a report that could not be written, a line after the
// other statuses: "Exit status 3: ...".
extern const char* const kReportLostWords;

// The help's words for what --json prints instead where a command could not run, for the command
// `commands` (its name in quotes, or its names with "|").
std::string CouldNotRunJsonWords(const std::string& commands);

// `check` of the simulator's folder `found`, and `plan` or `run`, as one object each.
void PrintCheckJson(const CheckReport& report, const SimulatorFolder& found, Sink& out);
void PrintPassJson(const PassReport& report, const std::string& folder, Sink& out);

// A file by its name now and its label, {name, label}, or null for none (next_by_name.h).
Json NamedFileJson(const std::optional<NamedFile>& file);
// The object of `plan` or `run`, for a command that shows the runs it made (choose).
Json PassJson(const PassReport& report, const std::string& folder);
