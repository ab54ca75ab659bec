/*
 * Builds the phrases that the window shows for paths, positions and passes, and the advice that
 * the core gives in this window's terms. The path phrases rest on one another: FileFirst puts the
 * name from FileNameOf before its folders, ShownPath uses that for a key that is set, and
 * NamedPath falls back on ShownPath for one that is not. Each function returns a new string and
 * keeps nothing between calls.
 */
#include "tools/manager/window_words.h"

#include "lib/companion/words/pass_words.h"
#include "variants/variant_list.h"

namespace {

// The advice is the same for both passes, so the parameter has no name; it is there to fit the
// function that kWindowWords holds.
std::string WindowReplaceOrFree(const Pass&) {
  return "Select one in its list and use \"Change...\" to replace it, or \"Remove\" to free it.";
}
std::string WindowRemoveEntry(const Pass& pass, unsigned position) {
  return "Take the entry out: select position " + std::to_string(position) + " in \"At each " +
         WordsOf(pass).word + "\" and use \"Remove\".";
}

}  // namespace

// The values go by their order in FaceWords: two strings swapped here still compile, and give the
// wrong advice.
const FaceWords kWindowWords = {
    "use \"Add file...\" or \"Add folder...\"",
    "\"Add file...\", \"Add folder...\", \"Change...\" or \"Remove\"",
    "\"Preview next start\" and \"Preview next stop\" show it",
    "choose \"Open simulator folder...\" to pick the simulator's folder",
    "The lists now show what it holds: select the position and make the change again.",
    WindowReplaceOrFree,
    WindowRemoveEntry,
    "",
    "\"Label...\"",
    false,
};

std::string ListName(const Pass& pass) { return std::string("At each ") + WordsOf(pass).word; }

// Separators at the end are skipped first, or a folder's name would come out empty:
// "Addon\Harbour\" gives "Harbour". A path that is empty or all separators comes back as it is.
std::string FileNameOf(const std::string& path) {
  const size_t end = path.find_last_not_of("\\/");
  if (end == std::string::npos) return path;
  const size_t slash = path.find_last_of("\\/", end);
  return path.substr(slash == std::string::npos ? 0 : slash + 1, end + 1 - (slash == std::string::npos ? 0 : slash + 1));
}

std::string FileFirst(const std::string& path) {
  const std::string name = FileNameOf(path);
  const size_t end = path.find_last_not_of("\\/");
  const size_t slash = end == std::string::npos ? std::string::npos : path.find_last_of("\\/", end);
  if (slash == std::string::npos || name.empty()) return path;
  // With the only separator at the front, the folder part would be empty, so the separator itself
  // stands for it: "\harbour.bgl" gives "harbour.bgl - \".
  return name + " - " + (slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

std::string ShownPath(const PositionReport& position) {
  if (position.keyState == KeyState::kMissing) return "(not set: reads as \"" + std::string(kDefaultPath) + "\")";
  if (position.keyState == KeyState::kEmpty) return "(empty)";
  return FileFirst(position.path);
}

std::string LabelsOf(const PositionReport& position) {
  std::string labels;
  for (const NameReport& name : position.names) {
    if (!name.label.has_value()) continue;
    labels += (labels.empty() ? "" : ", ") + *name.label;
  }
  return labels;
}

std::string NextFlightWords(const ActiveFile& file, const Labels& labels) {
  if (!file.exists) return "nothing";
  const std::string* label = labels.LabelOf(file.facts);
  return label != nullptr ? *label : FileNameOf(file.from);
}

std::string NamedPath(const PositionReport& position) {
  return position.keyState == KeyState::kSet ? "\"" + position.path + "\"" : ShownPath(position);
}

std::string NamesThatExist(const PositionReport& position) {
  std::string names;
  for (const NameReport& name : position.names) {
    if (!name.facts.exists) continue;
    if (!names.empty()) names += ", ";
    names += name.role == kActive ? "active" : name.role == kHolding ? "holding" : std::string(1, RoleSuffix(name.role));
  }
  // "none" is said only of a group that the pass acts on; for another without files the result
  // stays empty.
  return names.empty() && position.actedOn ? "none" : names;
}

std::string PlanLead(const Pass& pass) {
  return std::string(WordsOf(pass).after) + ", each group's active name holds (the renames follow below):";
}

// Only the first position gets its whole key, the rest their bare numbers: 1, 3 and 4 give
// "DynamicScenery1, 3 and 4". No positions give an empty string.
std::string KeysOf(const std::vector<unsigned>& positions) {
  std::string keys;
  for (size_t i = 0; i < positions.size(); ++i) {
    keys += i == 0 ? PositionKey(positions[i]) : (i + 1 == positions.size() ? " and " : ", ") + std::to_string(positions[i]);
  }
  return keys;
}
