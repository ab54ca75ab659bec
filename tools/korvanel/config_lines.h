// The lines of the configuration file sorted into kinds, so that `check` can point at what the
// module never reads (other sections, keys it does not know, lines that are no key at all). The
// values the module uses are never taken from here: they come from the profile reader itself.
#pragma once

#include <string>
#include <vector>

struct ConfigLine {
  enum Kind { kBlank, kComment, kSection, kKey, kUnreadable };
  unsigned number;   // counted from 1
  Kind kind;
  std::string name;  // of a section or a key, blanks around it dropped
  std::string text;  // the line as it stands, without its line end
};

// Splits `bytes` the way the profile reader does: lines end at CR, LF or CR LF, a UTF-8 byte-order
// mark at the start is skipped, blanks around names are dropped, and a section line is "[" name "]"
// up to the last "]". Lines starting with ";" or "#" are taken as comments.
std::vector<ConfigLine> SplitConfigLines(const std::string& bytes);

// Whether two section or key names are one to the profile reader: ASCII letter case does not matter.
bool SameConfigName(const std::string& a, const std::string& b);
