/*
 * Turns a report's findings and counts into short phrases. Both functions only build and return a
 * string, so each face decides where it is shown.
 */
#include "lib/companion/report/check_text.h"

#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/shown_text.h"
#include "variants/variant_list.h"

std::string FindingPlace(const Finding& finding) {
  if (finding.line != 0) return "Line " + std::to_string(finding.line);
  std::string where;
  const Pass* section = nullptr;
  // A heading is written at each change of section, so places of one section have to stand side by
  // side. Two places in S and one in T give "[S] A and B, [T] C".
  for (size_t i = 0; i < finding.places.size(); ++i) {
    const Place& place = finding.places[i];
    if (place.pass != section) {
      if (section != nullptr) where += ", ";
      where += "[" + std::string(place.pass->section) + "] ";
      section = place.pass;
    } else {
      where += i + 1 < finding.places.size() && finding.places[i + 1].pass == section ? ", " : " and ";
    }
    where += PositionKey(place.position);
  }
  return where;
}

std::string CheckSummary(const CheckReport& report, bool colour) {
  const unsigned warnings = report.Count(Level::kWarning);
  const unsigned notes = report.Count(Level::kNote);
  return (warnings == 0 ? Paint("Nothing needs attention", Colour::kGood, colour)
                        : Paint(Plural(warnings, "warning", "warnings"), Colour::kWarning, colour)) +
         (notes == 0 ? "" : ", " + Plural(notes, "note", "notes")) + ".";
}
