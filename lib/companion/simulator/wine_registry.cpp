/*
 * Parses the text of a Wine registry file and keeps the string values of just the keys asked for.
 * Read checks the header, splits the bytes into lines, and then goes through them with one piece
 * of state, the map of the key being read, which is null while that key is not wanted. Names from
 * the file and names in lookups are folded to the same lower-case UTF-8 form, so that they match
 * in any ASCII letter case. Read must come before Values and Find, which only search what it
 * stored.
 */
#include "lib/companion/simulator/wine_registry.h"

#include <string_view>

#include "lib/text/ascii.h"
#include "lib/text/utf8.h"

namespace {

const char kHeader[] = "WINE REGISTRY Version 2";
const char kWow64Key[] = "software\\wow6432node";

// Only ASCII letters change; the bytes of other characters stay as they are, so two names that
// differ in the case of an accented letter remain different.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = LowerAscii(c);
  return folded;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escaped text of `line` from `at` up to the first `end` that no backslash escapes,
// into `out`; `at` is then just past that `end`. False where the line ends first or holds bytes that
// are no UTF-8.
bool Unescape(std::string_view line, size_t& at, char end, std::u16string& out) {
  out.clear();
  while (at < line.size() && line[at] != end) {
    if (line[at] != '\\') {
      const utf8::Decoded character = utf8::Decode(line.data() + at, line.size() - at);
      if (!character.wellFormed) return false;
      at += character.length;
      if (character.value < 0x10000) {
        out += static_cast<char16_t>(character.value);
      } else {
        // A character past 0xFFFF becomes a surrogate pair: for U+1F600 the remainder is 0xF600,
        // whose upper bits 0x3D give 0xD83D and whose lower ten, 0x200, give 0xDE00.
        out += static_cast<char16_t>(0xD800 + ((character.value - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((character.value - 0x10000) & 0x3FF));
      }
      continue;
    }
    // A backslash that ends the line escapes nothing, so the text is unfinished.
    if (++at == line.size()) return false;
    const char escaped = line[at++];
    static const std::string_view kLetters = "abefnrtv";
    // Runs parallel to kLetters: 'n' is at index 4 there, and index 4 here is 10, the line feed. A
    // letter added to one needs its code at the same place in the other.
    static const char16_t kControls[] = {7, 8, 27, 12, 10, 13, 9, 11};
    if (const size_t letter = kLetters.find(escaped); letter != std::string_view::npos) {
      out += kControls[letter];
    } else if (escaped == 'x' && at < line.size() && HexDigit(line[at]) >= 0) {
      unsigned unit = 0;
      // Takes at most four digits and stops early at the first character that is no hex digit, so
      // "\x41g" gives 0x41 and then a plain "g". An "x" with no digit after it falls through to
      // the last branch and stands for itself.
      for (int digits = 0; digits < 4 && at < line.size() && HexDigit(line[at]) >= 0; ++digits) {
        unit = unit * 16 + static_cast<unsigned>(HexDigit(line[at++]));
      }
      out += static_cast<char16_t>(unit);
    } else if (escaped >= '0' && escaped <= '7') {
      unsigned unit = static_cast<unsigned>(escaped - '0');
      // The first octal digit is already taken, so up to two more follow: "\101" gives 64 + 1 =
      // 65, the letter "A".
      for (int digits = 1; digits < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7'; ++digits) {
        unit = unit * 8 + static_cast<unsigned>(line[at++] - '0');
      }
      out += static_cast<char16_t>(unit);
    } else {
      // Other characters stand for themselves, which is how a backslash, a quote or a "]" gets
      // into the text without ending it.
      out += static_cast<char16_t>(static_cast<unsigned char>(escaped));
    }
  }
  if (at == line.size()) return false;
  ++at;
  return true;
}

// The UTF-16 text of the bytes "xx,xx,..." (little-endian units; an odd last byte is dropped).
bool HexText(std::string_view bytes, std::u16string& out) {
  std::string data;
  // Commas and blanks are skipped wherever a byte could begin, so joined continuation lines need
  // no clean-up. "46,00,53,00" gives the bytes 46 00 53 00 and from them the units 0x0046 and
  // 0x0053, "FS".
  for (size_t at = 0; at < bytes.size();) {
    if (bytes[at] == ',' || bytes[at] == ' ') {
      ++at;
      continue;
    }
    if (at + 1 >= bytes.size() || HexDigit(bytes[at]) < 0 || HexDigit(bytes[at + 1]) < 0) return false;
    data += static_cast<char>(HexDigit(bytes[at]) * 16 + HexDigit(bytes[at + 1]));
    at += 2;
  }
  out.clear();
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    out += static_cast<char16_t>(static_cast<unsigned char>(data[i]) | static_cast<unsigned char>(data[i + 1]) << 8);
  }
  return true;
}

// A line less the blanks and carriage return at its end.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::string FoldedName(const std::u16string& name) {
  std::string folded;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned value = name[i];
    if (value >= 0xD800 && value < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
      // Joins a surrogate pair into one character before encoding, so that it becomes the same
      // four UTF-8 bytes that a caller's name holds; encoded apart, the halves would never match
      // it.
      value = 0x10000 + ((value - 0xD800) << 10) + (name[++i] - 0xDC00u);
    }
    char bytes[4];
    folded.append(bytes, utf8::Encode(value, bytes));
  }
  return Folded(folded);
}

// What an earlier call stored is cleared first, so after a false return the object holds no keys.
// The names in `keys` must be UTF-8, in any ASCII letter case.
bool RegistryFile::Read(const std::string& bytes, const std::vector<std::string>& keys) {
  win64_ = false;
  keys_.clear();
  // The header is the first line, less its line end (LF, or CR LF), and nothing else.
  const size_t firstEnd = bytes.find('\n');
  std::string_view first = std::string_view(bytes).substr(0, firstEnd);
  if (firstEnd != std::string::npos && !first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first != kHeader) return false;
  // The lines are views into `bytes`, not copies; only the decoded strings outlive the call.
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(Trimmed(std::string_view(bytes).substr(at, end - at)));
    at = end + 1;
  }

  std::map<std::string, std::map<std::string, RegistryString>> found;
  // Each wanted key gets an entry before parsing, so one that the file lacks still ends up with an
  // empty map, not a null one.
  for (const std::string& key : keys) found[Folded(key)];
  bool archSaid = false, wow64Key = false;
  std::map<std::string, RegistryString>* values = nullptr;  // of the key being read, where it is wanted
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line == "#arch=win64" || line == "#arch=win32") {
      archSaid = true;
      win64_ = line == "#arch=win64";
      continue;
    }
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    std::u16string text;
    // Skips the opening "[" or quote, which Unescape does not expect.
    size_t at = 1;
    if (line[0] == '[') {
      // Reset before the name is decoded: otherwise the values under an unreadable or unwanted key
      // would be added to the key before it.
      values = nullptr;
      if (!Unescape(line, at, ']', text)) continue;
      const std::string key = FoldedName(text);
      wow64Key = wow64Key || key.rfind(kWow64Key, 0) == 0;
      if (const auto wanted = found.find(key); wanted != found.end()) values = &wanted->second;
      continue;
    }
    if (values == nullptr || line[0] != '"' || !Unescape(line, at, '"', text) || at >= line.size() || line[at] != '=') {
      continue;
    }
    const std::string name = FoldedName(text);
    std::string_view data = line.substr(at + 1);
    RegistryString value;
    bool read = false;
    if (data.rfind("str(2):\"", 0) == 0 || data.rfind("\"", 0) == 0) {
      value.expandable = data[0] == 's';
      // Decoding starts just past the opening quote: eight characters in after str(2):" and one in
      // after a bare quote.
      size_t start = value.expandable ? 8 : 1;
      read = Unescape(data, start, '"', value.text);
    } else if (data.rfind("hex(1):", 0) == 0 || data.rfind("hex(2):", 0) == 0) {
      value.expandable = data[4] == '2';
      std::string all(data.substr(7));
      // A hex value may run over several lines, each but the last ending in a backslash. Advancing
      // `i` here also keeps the outer loop from parsing those lines again as entries of their own.
      while (!all.empty() && all.back() == '\\' && i + 1 < lines.size()) {
        all.pop_back();
        all += lines[++i];
      }
      read = HexText(all, value.text);
    }
    // Values of other types, such as dword, and text that does not decode are passed over without
    // failing the whole read.
    if (!read) continue;
    // The stored data may include its terminator; the text ends at the first NUL, whatever
    // follows.
    if (const size_t nul = value.text.find(u'\0'); nul != std::u16string::npos) value.text.resize(nul);
    (*values)[name] = value;
  }
  // Without an #arch line, a key that begins with kWow64Key is taken as the sign of a 64-bit
  // prefix. Every key's name is checked for this, wanted or not.
  if (!archSaid) win64_ = wow64Key;
  keys_ = std::move(found);
  return true;
}

// Null means that the key was not asked for in the last successful Read; an empty map means that
// it held no readable string. The pointer is good only until the next Read.
const std::map<std::string, RegistryString>* RegistryFile::Values(const std::string& key) const {
  const auto values = keys_.find(Folded(key));
  return values == keys_.end() ? nullptr : &values->second;
}

// Null covers both a key that was not asked for and a value that is absent; a caller that must
// tell them apart uses Values.
const RegistryString* RegistryFile::Find(const std::string& key, const std::string& name) const {
  const std::map<std::string, RegistryString>* values = Values(key);
  if (values == nullptr) return nullptr;
  const auto value = values->find(Folded(name));
  return value == values->end() ? nullptr : &value->second;
}
