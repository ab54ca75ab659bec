#include "lib/companion/labels/labels.h"

const std::string* Labels::LabelOf(const NameFacts&) const { return nullptr; }

LabelsRead ReadLabels() { return {}; }

Labels LookUpLabels() { return {}; }

std::vector<LabelledName> FilesOfLabel(const Labels&, const std::string&) { return {}; }

std::vector<const PlacedLabel*> LabelsInDoubt(const Labels&, const std::string&) { return {}; }

std::string LabelRefusal(const std::string& label) { return label.empty() ? "A label cannot be empty." : ""; }

LabelResult SetLabel(const LabelRequest&) { return {false, "Labels are not written yet.", "", ""}; }
