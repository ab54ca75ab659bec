#include "lib/companion/passes/choose.h"

#include <algorithm>

#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/companion/words/shown_text.h"
#include "variants/variant_list.h"

namespace {

// The path that `pass` reads at `position`, and whether it acts on it.
PositionNames PositionOf(const Pass& pass, unsigned position, const PathsRead& paths) {
  for (const PositionNames& names : ReadPositions(pass, paths)) {
    if (names.position == position) return names;
  }
  return {position, false, {}};
}

// What the next flight would use, in the words of a refusal: "harbour.bgl2" or "nothing".
std::string Shown(const std::string& name, const std::string& path) {
  return name.empty() ? "nothing" : ShortName(name, path);
}

}  // namespace

std::string NextFlightOn(const NameModel& model, const PathsRead& paths, const std::string& path) {
  const PassReport start = PlanPassOn(kStartPass, paths, model);
  const std::string* label = start.after.Find(path);
  return label != nullptr ? *label : "";
}

ChoicePlan PlanChoice(const Pass& pass, unsigned position, const std::string& chosen, const NameModel& now,
                      const PathsRead& paths) {
  const PositionNames names = PositionOf(pass, position, paths);
  ChoicePlan plan;
  plan.pass = &pass;
  plan.position = position;
  plan.path = names.names.names[kActive];
  plan.chosen = chosen;
  const std::string where = std::string(PositionKey(position)) + " of [" + pass.section + "]";
  if (!names.actedOn) {
    plan.refusal = ChoiceRefusal::kPassedOver;
    plan.why = where + " is passed over by the " + std::string(WordsOf(pass).word) + ": its path is " +
               std::to_string(kLongestPath + 1) + " bytes or longer, so no run moves its files.";
    return plan;
  }
  if (OwnFileMovedByPass(pass, plan.path).what != OwnFile::kNone) {
    plan.refusal = ChoiceRefusal::kOwnFiles;
    plan.why = "the renames of " + where + " would move the simulator's own files, which must stay where they are.";
    return plan;
  }
  // The model labels each file with the name it stood under when it was loaded, which earlier plans
  // of one command keep.
  const bool there = std::any_of(now.entries().begin(), now.entries().end(),
                                 [&](const auto& entry) { return SameName(entry.second.label, chosen); });
  if (!there) {
    plan.refusal = ChoiceRefusal::kNothingThere;
    plan.why = "nothing stands under " + Quoted(chosen) + ", so there is no file to choose.";
    return plan;
  }
  NameModel model = now;
  std::vector<PassReport> runs;
  for (unsigned count = 0; count <= kMostChoiceRuns; ++count) {
    if (count > 0) {
      runs.push_back(PlanPassOn(pass, paths, model, position));
      model = runs.back().after;
    }
    plan.nextFlights.push_back(NextFlightOn(model, paths, plan.path));
    if (!plan.nextFlights.back().empty() && SameName(plan.nextFlights.back(), chosen)) {
      plan.found = true;
      plan.runs = runs;
      return plan;
    }
  }
  // No run brings it there: a holding name beside every variant name stops each run, another group
  // moves the same names, or the file is no part of the rotation.
  std::string uses;
  for (size_t count = 0; count < plan.nextFlights.size(); ++count) {
    uses += (count == 0 ? "" : count + 1 == plan.nextFlights.size() ? " and " : ", ") +
            Shown(plan.nextFlights[count], plan.path) + " after " +
            Plural(static_cast<unsigned>(count), "run", "runs");
  }
  plan.refusal = ChoiceRefusal::kNoRun;
  plan.why = std::string("no run of the ") + WordsOf(pass).word + " for " + where + " brings " +
             ShortName(chosen, plan.path) + " to the next flight: it would use " + uses + ".";
  return plan;
}
