/*
 * Joins two views of one report: NextFlight tells which file will stand under each active name,
 * and the positions that check read supply the group's remaining files. NextFlightByName does this
 * for every section, while NextFlightOf answers for a single position.
 */
#include "lib/companion/report/next_by_name.h"

#include "lib/companion/passes/next_flight.h"
#include "lib/companion/report/check.h"
#include "lib/model/name_model.h"

namespace {

std::optional<NamedFile> Named(const CheckReport& report, const ActiveFile* file) {
  if (file == nullptr || !file->exists) return std::nullopt;
  NamedFile named{file->from, std::nullopt};
  if (const std::string* label = report.labels.LabelOf(file->facts)) named.label = *label;
  return named;
}

const PositionReport* PositionOf(const CheckReport& report, const Pass& pass, unsigned position) {
  for (const SectionReport& section : report.sections) {
    // Passes are compared by address, so the caller has to hand over the same Pass object that the
    // section points to, not a copy.
    if (section.pass != &pass) continue;
    for (const PositionReport& read : section.positions) {
      if (read.position == position) return &read;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<NextFlightGroup> NextFlightByName(const CheckReport& report) {
  std::vector<NextFlightGroup> groups;
  for (const SectionReport& section : report.sections) {
    const Pass& pass = *section.pass;
    for (const ActiveFile& file : NextFlight(report, pass)) {
      NextFlightGroup group{&pass, file.group, Named(report, &file), {}};
      // The group's names as check looked at them: each file that is not the next flight's.
      if (const PositionReport* read = PositionOf(report, pass, file.group.positions.front())) {
        for (const NameReport& name : read->names) {
          // When nothing will stand under the active name, no name is held back, and every
          // existing file of the group goes to the others.
          const bool next = file.exists && SameName(name.name, file.from);
          if (name.facts.exists && !next) group.others.push_back({name.name, name.label});
        }
      }
      groups.push_back(group);
    }
  }
  return groups;
}

std::optional<NamedFile> NextFlightOf(const CheckReport& report, const Pass& pass, unsigned position) {
  const std::vector<ActiveFile> files = NextFlight(report, pass);
  return Named(report, FileOfPosition(files, position));
}
