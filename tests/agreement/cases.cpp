#include "tests/agreement/cases.h"

#include <cstdio>
#include <initializer_list>
#include <random>

namespace {

// Numbers from std::mt19937's raw output, which the standard fixes for every library (its
// distributions it does not), so every build makes the same cases.
class Dice {
 public:
  explicit Dice(uint32_t seed) : engine_(seed) {}
  unsigned Below(unsigned n) { return static_cast<unsigned>(engine_() % n); }
  bool OneIn(unsigned n) { return Below(n) == 0; }
  // An index into `weights`, each taken in proportion to its weight.
  unsigned Weighted(const std::vector<unsigned>& weights) {
    unsigned total = 0;
    for (unsigned weight : weights) total += weight;
    unsigned roll = Below(total);
    unsigned index = 0;
    for (unsigned weight : weights) {
      if (roll < weight) break;
      roll -= weight;
      ++index;
    }
    return index;
  }

 private:
  std::mt19937 engine_;
};

constexpr uint32_t kSeed = 20250601;

// The paths the keys name: files, a file and its own second variant, names that are one another's
// variants (s\a, s\a2, s\ax), a folder (s) with files inside it that other keys name, a folder in
// a folder (t\s) and a file in it, and a name with a letter above 127.
struct KeyPath {
  const char* path;
  unsigned weight;
};
const KeyPath kKeyPaths[] = {
    {"s\\a.bgl", 5}, {"s\\a.bgl2", 2}, {"s\\b.bgl", 2}, {"s\\a", 2},          {"s\\a2", 2},
    {"s\\ax", 2},    {"s", 3},         {"t\\s", 2},     {"t\\s\\a.bgl", 2}, {"s\\\xC3\xA9.bgl", 1},
};

// The paths of the cases on a Linux disk besides: a device's name as the active name (con), under
// every name (aux.bgl, aux.bgl2 and aux.bglx are AUX), and as the second and third (lpt2, lpt3).
const KeyPath kLinuxDiskKeyPaths[] = {{"s\\con", 2}, {"s\\aux.bgl", 1}, {"s\\lpt", 2}};

// Names that may stand in folder s: the variant names of every key inside it, those of the
// variants that keys name, and what a trailing dot or blank makes of a.bgl's second variant.
const char* const kNamesInS[] = {
    "a.bgl", "a.bgl2", "a.bgl3", "a.bglx", "a.bgl22", "a.bgl23", "a.bgl2x", "a.bgl.2", "a.bgl 2",
    "b.bgl", "b.bgl2", "b.bgl3", "b.bglx", "a",       "a2",      "a3",      "ax",      "a22",
    "a23",   "a2x",    "ax2",    "ax3",    "axx",     "\xC3\xA9.bgl", "\xC3\xA9.bgl2", "\xC3\xA9.bglx",
};

// What may stand in folder s besides on a Linux disk: files under devices' names, which no rename
// reaches, and letter-case twins of the names of groups, which Wine takes for a name once the file
// of its own spelling has moved. A twin is all capitals, as a key in capitals spells it, so that
// every spelling of a key finds its file as it is spelt or in one letter case only.
const char* const kLinuxDiskNamesInS[] = {
    "con", "con2", "conx", "aux.bgl", "aux.bglx", "lpt", "lpt2", "lpt3", "lptx", "A.BGL", "A.BGL2", "A2",
};

bool IsAscii(const std::string& path) {
  for (char c : path) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool EndsWithX(const std::string& name) { return !name.empty() && name.back() == 'x'; }

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) text.replace(at, what.size(), with);
  return text;
}

// ASCII letters, and the Latin-1 letters of UTF-8, in capitals.
std::string Capitals(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    const unsigned char next = i + 1 < out.size() ? static_cast<unsigned char>(out[i + 1]) : 0;
    if (static_cast<unsigned char>(out[i]) == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) {
      out[i + 1] = static_cast<char>(next - 0x20);
    }
  }
  return out;
}

// One spelling of `path` (with backslashes) among those that name the same file on Windows; with
// `portable`, only among those that name it on every platform alike.
std::string Spelt(const std::string& path, bool portable, Dice& dice) {
  const size_t separator = path.find('\\');
  const unsigned other = portable ? 0 : 1;
  switch (dice.Weighted({8, 2, 1, 2, 2, 2, other, 2 * other, other, other})) {
    case 0: return path;
    case 1: return ".\\" + path;
    case 2: return separator == std::string::npos ? ".\\" + path : Replaced(path, "\\", "\\.\\");
    case 3: return separator == std::string::npos ? ".\\\\" + path : Replaced(path, "\\", "\\\\");
    case 4: return path.substr(0, separator) + "\\..\\" + path;
    case 5: return separator == std::string::npos ? "./" + path : Replaced(path, "\\", "/");
    case 6: return std::string(kRootMark) + "\\" + path;
    case 7: return Capitals(path);
    case 8: return path + ".";
    default: return path + " ";
  }
}

// The value of a key line: a blank at the end is kept only in quotes, and now and then a value is
// quoted anyway, which the reader drops.
std::string Written(const std::string& value, Dice& dice) {
  const bool quoted = (!value.empty() && value.back() == ' ') || dice.OneIn(8);
  return quoted ? "\"" + value + "\"" : value;
}

void MakeSection(ConfigSection& section, const ConfigSection* earlier, bool portable, bool linuxDisk, Dice& dice) {
  section.present = !dice.OneIn(12);
  if (!section.present) return;
  for (unsigned position = 1; position <= 5; ++position) {
    // Missing (the path "1"), empty (the bare names "2", "3", "x"), a line of the other section,
    // or a path in one of its spellings.
    const unsigned kind = dice.Weighted({2, 1, earlier != nullptr && !earlier->lines.empty() ? 4u : 0u, 16});
    if (kind == 0) continue;
    std::string value;
    if (kind == 2) {
      value = earlier->lines[dice.Below(static_cast<unsigned>(earlier->lines.size()))].value;
    } else if (kind == 3) {
      std::vector<const KeyPath*> keys;
      for (const KeyPath& key : kKeyPaths) keys.push_back(&key);
      if (linuxDisk) {
        for (const KeyPath& key : kLinuxDiskKeyPaths) keys.push_back(&key);
      }
      std::vector<unsigned> weights;
      for (const KeyPath* key : keys) weights.push_back(portable && !IsAscii(key->path) ? 0 : key->weight);
      value = Written(Spelt(keys[dice.Weighted(weights)]->path, portable, dice), dice);
    }
    section.lines.push_back({position, value});
  }
  // The keys stand in the file in any order.
  for (size_t i = section.lines.size(); i > 1; --i) std::swap(section.lines[i - 1], section.lines[dice.Below(static_cast<unsigned>(i))]);
}

// A variant of a folder: missing, a folder holding some of `inside`, or a file.
void MakeFolderVariant(AgreementCase& c, const std::string& name, std::initializer_list<const char*> inside, Dice& dice) {
  const unsigned kind = dice.Below(6);
  if (kind == 5) {
    c.files.push_back(name);
  } else if (kind >= 3) {
    c.folders.push_back(name);
    for (const char* file : inside) {
      if (dice.OneIn(2)) c.files.push_back(name + "/" + file);
    }
  }
}

void MakeLayout(AgreementCase& c, bool linuxDisk, Dice& dice) {
  // The names of a missing key ("1") and of an empty one.
  for (const char* name : {"1", "12", "13", "1x", "2", "3", "x"}) {
    if (dice.OneIn(4)) c.files.push_back(name);
  }
  if (!dice.OneIn(8)) {
    c.folders.push_back("s");
    for (const std::string name : kNamesInS) {
      if (dice.OneIn(EndsWithX(name) ? 3 : 2)) c.files.push_back("s/" + name);
    }
    if (linuxDisk) {
      for (const std::string name : kLinuxDiskNamesInS) {
        if (dice.OneIn(3)) c.files.push_back("s/" + name);
      }
    }
  }
  for (const char* name : {"s2", "s3", "sx"}) MakeFolderVariant(c, name, {"a.bgl", "a.bgl2", "b.bgl"}, dice);
  if (!dice.OneIn(4)) {
    c.folders.push_back("t");
    if (!dice.OneIn(4)) {
      c.folders.push_back("t/s");
      for (const std::string name : {"a.bgl", "a.bgl2", "a.bgl3", "a.bglx"}) {
        if (dice.OneIn(EndsWithX(name) ? 3 : 2)) c.files.push_back("t/s/" + name);
      }
    }
    for (const char* name : {"t/s2", "t/s3", "t/sx"}) MakeFolderVariant(c, name, {"a.bgl"}, dice);
  }
}

// Windows-1252 bytes for UTF-8 text of ASCII and Latin-1 letters.
std::string ToWindows1252(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()) {
      out += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> AgreementCase::ConfigLines() const {
  std::vector<std::string> lines;
  for (const ConfigSection& section : sections) {
    if (!section.present) continue;
    lines.push_back(std::string("[") + section.name + "]");
    for (const KeyLine& line : section.lines) lines.push_back("DynamicScenery" + std::to_string(line.position) + "=" + line.value);
  }
  return lines;
}

std::string AgreementCase::ConfigFile(const std::string& root) const {
  std::string text;
  for (const std::string& line : ConfigLines()) text += Replaced(line, kRootMark, root) + "\r\n";
  return ToWindows1252(text);
}

std::string AgreementCase::Fingerprint() const {
  // FNV-1a, 32 bits.
  uint32_t hash = 2166136261u;
  auto add = [&](const std::string& text) {
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    hash = (hash ^ '\n') * 16777619u;
  };
  for (const std::string& line : ConfigLines()) add(line);
  for (const std::string& folder : folders) add(folder + "/");
  for (const std::string& file : files) add(file);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(hash));
  return text;
}

AgreementCase MakeCase(unsigned number) {
  Dice dice(kSeed + number);
  AgreementCase c{number, {{"PathSwap2", false, {}}, {"PathSwap3", false, {}}}, {}, {}};
  // Half the cases keep to what every platform reads alike, so that the native run has as many.
  const bool portable = dice.OneIn(2);
  const bool linuxDisk = number >= kFirstLinuxDiskCase;
  MakeSection(c.sections[0], nullptr, portable, linuxDisk, dice);
  MakeSection(c.sections[1], &c.sections[0], portable, linuxDisk, dice);
  MakeLayout(c, linuxDisk, dice);
  return c;
}
