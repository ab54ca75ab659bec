/*
 * Cuts the file's bytes into numbered lines, each with a kind and, for sections and keys, a name.
 * SplitConfigLines hands each line to Classify, which judges it alone: a key does not carry its
 * section, which follows only from the order of the lines.
 */
#include "config_lines.h"

namespace {

// The reader's blanks: ^Z counts as one, as in old DOS files.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first test that fits wins: ";a=1" is a comment, and "[a=1", having no "]", becomes a key
// named "[a".
ConfigLine Classify(unsigned number, const std::string& text) {
  ConfigLine line{number, ConfigLine::kBlank, "", text};
  const std::string trimmed = Trimmed(text);
  const size_t bracket = trimmed.rfind(']');
  const size_t equals = trimmed.find('=');
  if (trimmed.empty()) {
    line.kind = ConfigLine::kBlank;
  } else if (trimmed[0] == ';' || trimmed[0] == '#') {
    line.kind = ConfigLine::kComment;
  } else if (trimmed[0] == '[' && bracket != std::string::npos) {
    line.kind = ConfigLine::kSection;
    // The "[" is at 0, so `bracket` is at least 1 and the length cannot wrap; "[]" gives an empty
    // name.
    line.name = Trimmed(trimmed.substr(1, bracket - 1));
  } else if (equals != std::string::npos) {
    line.kind = ConfigLine::kKey;
    line.name = Trimmed(trimmed.substr(0, equals));
  } else {
    line.kind = ConfigLine::kUnreadable;
  }
  return line;
}

}  // namespace

std::vector<ConfigLine> SplitConfigLines(const std::string& bytes) {
  std::vector<ConfigLine> lines;
  size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  unsigned number = 0;
  // A final line end adds no empty line: "a\r\n" gives one line, "a\n\n" two.
  while (at < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(Classify(++number, bytes.substr(at, end - at)));
    // The line end: CR LF counts as one, CR or LF alone as one each.
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

bool SameConfigName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Bytes other than A to Z must match exactly, whatever the locale.
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}
