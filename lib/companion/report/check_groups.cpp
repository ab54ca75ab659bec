#include "lib/companion/report/check_groups.h"

#include <vector>

#include "lib/companion/passes/groups.h"
#include "lib/companion/report/check_words.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/model/name_model.h"

namespace {

// Every position that acts on a group, with the names of its group.
struct Acting {
  Place place;
  const PositionReport* position;
};

std::vector<Acting> ActingPositions(const CheckReport& report) {
  std::vector<Acting> acting;
  for (const SectionReport& section : report.sections) {
    for (const PositionReport& position : section.positions) {
      if (position.keyState == KeyState::kSet && position.actedOn) {
        acting.push_back({{section.pass, position.position}, &position});
      }
    }
  }
  return acting;
}

// An acting position with the identity of its path and of each of its names, in the order of its
// names: every pair of groups compares them, so each is found once.
struct ActingNamed : Acting {
  std::string path;
  std::vector<std::string> names;
};

std::vector<ActingNamed> ActingPositionsNamed(const CheckReport& report) {
  std::vector<ActingNamed> named;
  for (const Acting& acting : ActingPositions(report)) {
    named.push_back({acting, NameIdentity(acting.position->path), {}});
    for (const NameReport& name : acting.position->names) named.back().names.push_back(NameIdentity(name.name));
  }
  return named;
}

std::string WhereIs(const Place& place) { return PositionName(*place.pass, place.position); }

// Whether a pass that acts on a full group `times` in one run leaves it as it began.
bool EndsAsItBegan(const Pass& pass, const PositionReport& position, size_t times) {
  NameModel model;
  for (const NameReport& name : position.names) {
    if (name.role != kHolding) model.Set(name.name, name.name);
  }
  const NameModel before = model;
  for (size_t i = 0; i < times; ++i) ModelSteps(pass, position.path, model);
  return model == before;
}

// "the start exchanges "a" and "a2"".
std::string Acts(const Pass& pass, const PositionReport& position) {
  return std::string("the ") + WordsOf(pass).word + " " + WordsOf(pass).verb + " " + ListInWords(Variants(position));
}

// One finding, the first that applies, for the groups of `a` and `b`: a name of both (told once
// for the pair, when `first`), or a name of `b` inside a folder that `a` renames.
void Meet(CheckReport& report, const ActingNamed& a, const ActingNamed& b, bool first) {
  for (size_t o = 0; o < a.names.size(); ++o) {
    const NameReport& outer = a.position->names[o];
    for (size_t i = 0; i < b.names.size(); ++i) {
      const NameReport& inner = b.position->names[i];
      if (first && a.names[o] == b.names[i]) {
        report.findings.push_back(
            {Level::kWarning, FindingCode::kOverlap, {a.place, b.place}, 0,
             Quoted(outer.name) + " is the " + RoleName(outer.role) + " name of " + Quoted(a.position->path) + " (" +
                 WhereIs(a.place) + ") and the " + RoleName(inner.role) + " name of " + Quoted(b.position->path) +
                 " (" + WhereIs(b.place) + "), so both groups rename the same file and neither switches as it "
                 "should. List only a group's active file: its variants are found by their names."});
        return;
      }
      if (IsInside(b.names[i], a.names[o])) {
        report.findings.push_back(
            {Level::kWarning, FindingCode::kNested, {a.place, b.place}, 0,
             Quoted(inner.name) + " lies inside " + Quoted(outer.name) + ", which " + WhereIs(a.place) +
                 " renames: what stands under " + Quoted(b.position->path) + " then comes from inside whichever "
                 "folder stands under " + Quoted(outer.name) + " at that moment (" + Face().showPlan + "). List "
                 "the folder or the files inside it, not both."});
        return;
      }
    }
  }
}

}  // namespace

void SamePathTwice(CheckReport& report, SectionReport& section) {
  auto& positions = section.positions;
  // The identity of each path that is set, found once for the pairs that compare it.
  std::vector<std::string> identities;
  identities.reserve(positions.size());
  for (const PositionReport& position : positions) {
    identities.push_back(position.keyState == KeyState::kSet ? NameIdentity(position.path) : "");
  }
  for (size_t i = 0; i < positions.size(); ++i) {
    if (positions[i].keyState != KeyState::kSet || !positions[i].actedOn) continue;
    std::vector<Place> places;
    bool seenBefore = false;
    for (size_t j = 0; j < positions.size(); ++j) {
      if (positions[j].keyState != KeyState::kSet || identities[i] != identities[j]) continue;
      seenBefore = seenBefore || j < i;
      places.push_back({section.pass, positions[j].position});
    }
    if (places.size() < 2) continue;
    // The pass acts on the group once for each key, so it does not do what one row of it says: the
    // row's verdict says so, unless it tells already why the group moves not at all or not safely.
    const Verdict verdict = positions[i].verdict;
    if (verdict == Verdict::kOk || verdict == Verdict::kOneFile || verdict == Verdict::kIncomplete) {
      positions[i].verdict = Verdict::kDuplicatePath;
    }
    if (seenBefore) continue;
    const std::string times = places.size() == 2 ? "twice" : std::to_string(places.size()) + " times";
    report.findings.push_back(
        {Level::kWarning, FindingCode::kDuplicatePath, places, 0,
         "These keys name the same path " + Quoted(positions[i].path) + ", so each " + WordsOf(*section.pass).word +
             " acts on it " + times +
             (EndsAsItBegan(*section.pass, positions[i], places.size()) ? ", which leaves it as it was" : "") +
             ". Keep one of them."});
  }
}

void PathInBothSections(CheckReport& report) {
  const std::vector<SectionReport>& sections = report.sections;
  for (size_t one = 0; one < sections.size(); ++one) {
    for (const PositionReport& a : sections[one].positions) {
      if (a.keyState != KeyState::kSet || !a.actedOn) continue;
      const std::string identity = NameIdentity(a.path);
      std::vector<Place> places;
      std::vector<std::string> acts;
      for (size_t other = one + 1; other < sections.size(); ++other) {
        for (const PositionReport& b : sections[other].positions) {
          if (b.keyState != KeyState::kSet || NameIdentity(b.path) != identity) continue;
          places.push_back({sections[other].pass, b.position});
          acts.push_back(Acts(*sections[other].pass, b));
          break;
        }
      }
      if (places.empty()) continue;
      places.insert(places.begin(), {sections[one].pass, a.position});
      acts.insert(acts.begin(), Acts(*sections[one].pass, a));
      report.findings.push_back(
          {Level::kWarning, FindingCode::kInBothSections, places, 0,
           "Both sections name " + Quoted(a.path) + ": " + Joined(acts) + ", and the two passes share its holding "
               "name " + Quoted(Holding(a).name) + ". List it in one section only."});
    }
  }
}

void GroupsThatMeet(CheckReport& report) {
  const std::vector<ActingNamed> acting = ActingPositionsNamed(report);
  for (size_t one = 0; one < acting.size(); ++one) {
    for (size_t other = 0; other < acting.size(); ++other) {
      if (one != other && acting[one].path != acting[other].path) {
        Meet(report, acting[one], acting[other], one < other);
      }
    }
  }
}

std::string ListedElsewhere(const CheckReport& report, const Place& self, const std::string& name) {
  for (const Acting& other : ActingPositions(report)) {
    if (other.place.pass == self.pass && other.place.position == self.position) continue;
    for (const NameReport& theirs : other.position->names) {
      if (SameName(theirs.name, name)) return WhereIs(other.place);
    }
  }
  return "";
}
