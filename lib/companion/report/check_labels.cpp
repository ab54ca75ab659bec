#include "lib/companion/report/check_labels.h"

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/model/name_model.h"

namespace {

// The positions that list `name`, each once.
std::vector<Place> PlacesOf(const CheckReport& report, const std::string& name) {
  std::vector<Place> places;
  for (const SectionReport& section : report.sections) {
    for (const PositionReport& position : section.positions) {
      for (const NameReport& listed : position.names) {
        if (SameName(listed.name, name)) {
          places.push_back({section.pass, position.position});
          break;
        }
      }
    }
  }
  return places;
}

void FileFindings(CheckReport& report) {
  const LabelsRead& read = report.labels.read;
  const std::string file = Quoted(BesideConfiguration(kLabelsFile));
  if (read.state == FileState::kFolder || read.state == FileState::kNotAFile || read.state == FileState::kUnreadable) {
    const std::string what = read.state == FileState::kFolder ? "a folder" : read.problem;
    report.findings.push_back(
        {Level::kWarning, FindingCode::kLabelsUnreadable, {}, 0,
         file + " cannot be read (" + what + "), so no file shows its label, and no label can be given or taken "
             "off until it can. Let this user read it, or move it away (the labels are then given afresh)."});
  }
  for (const BadLabelLine& bad : read.bad) {
    report.findings.push_back(
        {Level::kWarning, FindingCode::kLabelsUnreadable, {}, 0,
         file + " line " + std::to_string(bad.line) + " cannot be used: " + bad.why + ". No label is placed from it, "
             "and no label is given or taken off, as rewriting the file would drop it: mend or delete the line."});
  }
}

}  // namespace

void CheckLabels(CheckReport& report) {
  std::vector<LookedName> looked;
  for (const SectionReport& section : report.sections) {
    for (const PositionReport& position : section.positions) {
      for (const NameReport& name : position.names) {
        looked.push_back({{section.pass, position.position, name.role, name.name}, name.facts});
      }
    }
  }
  report.labels = LookUpLabels(std::move(looked));
  for (SectionReport& section : report.sections) {
    for (PositionReport& position : section.positions) {
      for (NameReport& name : position.names) {
        if (const std::string* label = report.labels.LabelOf(name.facts)) name.label = *label;
      }
    }
  }
  FileFindings(report);
  for (const PlacedLabel& label : report.labels.placed) {
    if (label.place == LabelPlace::kPlaced) continue;
    const bool lost = label.place == LabelPlace::kLost;
    const std::string& where = lost ? label.entry.name : label.name;
    const std::vector<Place> places = PlacesOf(report, where);
    // A label whose name no group lists now waits for it: where its path is listed again, it stands
    // on its file again, if that file is still the one it was given to. Only a note, as nothing of
    // the configuration is amiss.
    if (lost && places.empty()) {
      report.findings.push_back(
          {Level::kNote, FindingCode::kLabelLost, {}, 0,
           "The label " + Quoted(label.entry.label) + " was given to the file under " + Quoted(label.entry.name) +
               ", which no group lists now, and no group holds that file: it waits in " +
               Quoted(BesideConfiguration(kLabelsFile)) + " until its path is listed again."});
      continue;
    }
    report.findings.push_back(
        {Level::kWarning, lost ? FindingCode::kLabelLost : FindingCode::kLabelUncertain, places, 0,
         "The label " + Quoted(label.entry.label) + (lost ? " is on no file now" : " may be on another file now") +
             ": " + label.why + ". It is shown on no file. Give it again to the file it belongs to, or take it off, with " +
             Face().label + "."});
  }
}
