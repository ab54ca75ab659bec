#include "lib/companion/report/check_names_on_disk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/companion/report/check_words.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"
#include "lib/companion/words/pass_words.h"
#include "lib/model/name_identity.h"

bool JudgeDeviceNames(CheckReport& report, const SectionReport& section, PositionReport& position) {
  std::vector<std::string> names;
  std::vector<std::string> devices;
  for (const NameReport& name : position.names) {
    const std::string device = DeviceNamed(name.name);
    if (device.empty()) continue;
    names.push_back(Quoted(name.name));
    if (std::find(devices.begin(), devices.end(), device) == devices.end()) devices.push_back(device);
  }
  if (names.empty()) return false;
  // No rename reaches a device, so the group's renames from and to such a name fail, whatever stands
  // on disk; the others are made, as the plan shows.
  position.verdict = Verdict::kDevice;
  const bool one = names.size() == 1;
  report.findings.push_back(
      {Level::kWarning, FindingCode::kDeviceName, {{section.pass, position.position}}, 0,
       "Windows takes " + ListInWords(names) + " for " + (devices.size() == 1 ? "its device " : "its devices ") +
           ListInWords(devices) + ", not for " + (one ? "a file" : "files") + ": a device's name, in any letter "
           "case and with any extension, names the device in every folder. No rename from or to " +
           (one ? "it" : "them") + " succeeds, so the next " + WordsOf(*section.pass).word + " " +
           WhatPlanMoves(section.plan, position) + ". Rename the group's files to names that are no devices, and "
           "list the group under its new path."});
  return true;
}

void WarnOfLetterCaseTwins(CheckReport& report, const SectionReport& section, const PositionReport& position) {
  std::vector<std::string> pairs;
  std::vector<std::string> twins;
  for (const NameReport& name : position.names) {
    for (const std::string& twin : LetterCaseTwins(name.name)) {
      pairs.push_back(Quoted(twin) + " beside " + Quoted(name.name));
      twins.push_back(Quoted(twin));
    }
  }
  if (pairs.empty()) return;
  const bool one = twins.size() == 1;
  // Wine takes the spelling given first, and another letter case once none stands under it: a
  // rename onto the name of a file that has moved then finds the twin there.
  report.findings.push_back(
      {Level::kWarning, FindingCode::kLetterCaseTwin, {{section.pass, position.position}}, 0,
       ListInWords(pairs) + (one ? ": the two differ" : ": each two differ") + " in letter case only, which a Linux "
           "disk holds as two files and Windows as one. Wine takes a name as it is spelt first, and in another "
           "letter case once nothing stands under that spelling, so the next " + WordsOf(*section.pass).word + " " +
           WhatPlanMoves(section.plan, position) + ". Rename " + ListInWords(twins) + " to differ in more than "
           "letter case, or move " + (one ? "it" : "them") + " out of the way."});
}
