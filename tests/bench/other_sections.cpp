/*
 * Builds the text in memory in one pass, numbering the sections from 1 and slipping the lists in
 * between two of them.
 */
#include "tests/bench/other_sections.h"

std::string AmidOtherSections(const std::string& lists, unsigned sections) {
  std::string config = "; The lists of Korvanel, amid the notes of other programs.\r\n\r\n";
  config.reserve(static_cast<std::size_t>(sections) * 160 + lists.size() + 64);
  for (unsigned section = 1; section <= sections; ++section) {
    // With 5 sections the lists go in before section 3, so two precede them and three follow.
    if (section == sections / 2 + 1) config += lists;
    const std::string area = std::to_string(section);
    config += "[Area." + area + "]\r\n; Area " + area + ", as its installer wrote it\r\nTitle=Area " + area +
              "\r\nLocal=Addon Scenery\\Area " + area + "\r\nLayer=" + area +
              "\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
  }
  if (sections == 0) config += lists;
  return config;
}
