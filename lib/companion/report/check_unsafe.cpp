#include "lib/companion/report/check_unsafe.h"

#include <string>
#include <vector>

#include "lib/companion/passes/own_files.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/model/name_model.h"

namespace {

// The path that the next pass reads at `position`, as its plan reads it afresh from the file.
const ModelledPosition* PlannedRead(const SectionReport& section, unsigned position) {
  for (const ModelledPosition& read : section.plan.positions) {
    if (read.position == position) return &read;
  }
  return nullptr;
}

// What the next pass does to the file under the name of `move`, from its plan: "The next start
// renames the modules folder ("Modules") to "Modules2"".
std::string NextPassDoes(const SectionReport& section, const OwnFileMove& move) {
  const std::string word = WordsOf(*section.pass).word;
  for (const auto& [identity, entry] : section.plan.after.entries()) {
    if (SameName(entry.label, move.name) && !SameName(entry.name, move.name)) {
      return "The next " + word + " renames " + OwnFileWords(move) + " to " + Quoted(entry.name);
    }
  }
  return "The next " + word + " makes none of the renames of this group, but any " + word +
         " in which they can be made renames " + OwnFileWords(move);
}

}  // namespace

bool JudgeOwnFiles(CheckReport& report, const SectionReport& section, PositionReport& position) {
  const Pass& pass = *section.pass;
  // A position after one that moved the configuration away is read from whatever file then stands
  // under its name, or as the default: what the file lists there is not what the module reads.
  const ModelledPosition* read = PlannedRead(section, position.position);
  if (read != nullptr && read->path != position.path) {
    position.verdict = Verdict::kNotRead;
    return true;
  }
  const OwnFileMove move = OwnFileMovedByPass(pass, position.path);
  if (!position.actedOn || move.what == OwnFile::kNone) return false;
  position.verdict = Verdict::kUnsafe;
  std::vector<Place> places{{&pass, position.position}};
  std::vector<std::string> readsInstead;
  for (const ModelledPosition& later : section.plan.positions) {
    if (later.position <= position.position) continue;
    for (const PositionReport& listed : section.positions) {
      if (listed.position != later.position || listed.path == later.path) continue;
      places.push_back({&pass, later.position});
      readsInstead.push_back(std::string(PositionKey(later.position)) + " as " + Quoted(later.path));
    }
  }
  std::string message = NextPassDoes(section, move) + ": " + OwnFileHarm(move.what) + ".";
  if (!readsInstead.empty()) {
    message += " After it the module reads " + ListInWords(readsInstead) + ", not as this file lists " +
               (readsInstead.size() == 1 ? "it." : "them.");
  }
  report.findings.push_back({Level::kWarning, FindingCode::kUnsafePath, places, 0,
                             message + " " + Face().removeEntry(pass, position.position)});
  return true;
}
