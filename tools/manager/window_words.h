// The manager's words: its title, the core's advice in the window's words, and the phrases that its
// lists, questions and results name positions, paths and passes in.
#pragma once

#include <string>
#include <vector>

#include "lib/companion/passes/next_flight.h"
#include "lib/companion/report/check_report.h"
#include "lib/companion/words/face_words.h"
#include "variants/pass_record.h"

inline constexpr char kTitle[] = "Korvanel Manager";

// The core's advice in this window's words: its buttons, where the console names its commands.
extern const FaceWords kWindowWords;

// "At each start" or "At each stop", the lists' own names.
std::string ListName(const Pass& pass);

// A path with its file name first, so that a narrow column still shows that: "harbour.bgl - Addon
// Scenery\Harbour\scenery" (the name alone for a path without folders).
std::string FileFirst(const std::string& path);

// The last part of a path: its file name.
std::string FileNameOf(const std::string& path);

// The path as the row shows it, its file name first (FileFirst): a key that is not set reads as a
// path all the same, and says so.
std::string ShownPath(const PositionReport& position);

// The labels of a group's files, in the order of its names: "Harbour: summer, Harbour: winter".
std::string LabelsOf(const PositionReport& position);

// The file of the next flight as a person knows it: its label, else its file name; "nothing".
std::string NextFlightWords(const ActiveFile& file, const Labels& labels);

// The path as a question names it: in quotes, or what stands in its place.
std::string NamedPath(const PositionReport& position);

// Which of the group's names exist: "active, 2, 3, holding".
std::string NamesThatExist(const PositionReport& position);

// What the lead list of a pass's plan says it shows: for the start, the next flight itself.
std::string PlanLead(const Pass& pass);

// "DynamicScenery1", "DynamicScenery1 and 3": the keys of `positions`.
std::string KeysOf(const std::vector<unsigned>& positions);
