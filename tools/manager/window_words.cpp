#include "tools/manager/window_words.h"

#include "lib/companion/words/pass_words.h"
#include "variants/variant_list.h"

namespace {

std::string WindowReplaceOrFree(const Pass&) {
  return "Select one in its list and use \"Change...\" to replace it, or \"Remove\" to free it.";
}
std::string WindowRemoveEntry(const Pass& pass, unsigned position) {
  return "Take the entry out: select position " + std::to_string(position) + " in \"At each " +
         WordsOf(pass).word + "\" and use \"Remove\".";
}

}  // namespace

const FaceWords kWindowWords = {
    "use \"Add file...\" or \"Add folder...\"",
    "\"Add file...\", \"Add folder...\", \"Change...\" or \"Remove\"",
    "\"Preview next start\" and \"Preview next stop\" show it",
    "choose \"Open simulator folder...\" to pick the simulator's folder",
    "The lists now show what it holds: select the position and make the change again.",
    WindowReplaceOrFree,
    WindowRemoveEntry,
};

std::string ListName(const Pass& pass) { return std::string("At each ") + WordsOf(pass).word; }

std::string ShownPath(const PositionReport& position) {
  if (position.keyState == KeyState::kMissing) return "(not set: reads as \"" + std::string(kDefaultPath) + "\")";
  if (position.keyState == KeyState::kEmpty) return "(empty)";
  return position.path;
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
  return names.empty() && position.actedOn ? "none" : names;
}

std::string PlanLead(const Pass& pass) {
  return std::string(WordsOf(pass).after) + ", each group's active name holds (the renames follow below):";
}

std::string KeysOf(const std::vector<unsigned>& positions) {
  std::string keys;
  for (size_t i = 0; i < positions.size(); ++i) {
    keys += i == 0 ? PositionKey(positions[i]) : (i + 1 == positions.size() ? " and " : ", ") + std::to_string(positions[i]);
  }
  return keys;
}
