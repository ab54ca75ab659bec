#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "lib/companion/simulator/recorded_folder.h"
#include "lib/companion/simulator/wine_registry.h"
#include "lib/companion/system/name_problem.h"
#include "lib/companion/system/system_posix.h"
#include "lib/text/windows_1252.h"
#include "lib/wine_names/wine_drives.h"
#include "lib/wine_names/wine_names.h"

extern char** environ;

namespace {

const char kEnvironmentKey[] = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
const char kVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const char kProfilesKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char* const kUserEnvironmentKeys[] = {"Environment", "Volatile Environment"};

// The variables that Wine sets for every program itself, over those of the environment keys: the
// value `value` of `key` in system.reg (for a 32-bit program in a 64-bit prefix, `value32On64`),
// or where there is no key, `value` itself.
struct WineVariable {
  const char* variable;
  const char* key;
  const char* value;
  const char* value32On64;
};
const WineVariable kWineVariables[] = {
    {"SystemDrive", nullptr, "C:", nullptr},
    {"SystemRoot", nullptr, "C:\\windows", nullptr},
    {"windir", nullptr, "C:\\windows", nullptr},
    {"ProgramFiles", kVersionKey, "ProgramFilesDir", "ProgramFilesDir (x86)"},
    {"CommonProgramFiles", kVersionKey, "CommonFilesDir", "CommonFilesDir (x86)"},
    {"ProgramData", kProfilesKey, "ProgramData", "ProgramData"},
    {"ALLUSERSPROFILE", kProfilesKey, "ProgramData", "ProgramData"},
    {"PUBLIC", kProfilesKey, "Public", "Public"},
};

// UTF-8 text (the environment's) in UTF-16; what is no UTF-8 is left out.
std::u16string Utf16(const char* text) {
  std::u16string units;
  for (size_t at = 0, size = std::strlen(text); at < size;) {
    const utf8::Decoded character = utf8::Decode(text + at, size - at);
    at += character.length;
    if (character.wellFormed && character.value < 0x10000) units += static_cast<char16_t>(character.value);
  }
  return units;
}

// A variable's value, or a value expanded: `tooLong` where its expansion would reach
// kLongestExpansion, and `text` is then empty.
struct Expansion {
  std::u16string text;
  bool tooLong = false;
};
using Variables = std::map<std::string, Expansion>;  // by FoldedName

// `text` with each %NAME% that `variables` holds replaced by its value, as Windows expands a
// REG_EXPAND_SZ; a name it lacks stays as it is, percent signs and all. Windows stops where the
// expansion reaches its limit, and so does this, so that variables that each hold the one before
// twice cost no more than the limit each; the expansion is then too long, and so is every one
// that uses it.
Expansion Expanded(const std::u16string& text, const Variables& variables) {
  Expansion expanded;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text[at] == u'%' ? text.find(u'%', at + 1) : std::u16string::npos;
    const auto found = end == std::u16string::npos ? variables.end()
                                                   : variables.find(FoldedName(text.substr(at + 1, end - at - 1)));
    const size_t added = found == variables.end() ? 1 : found->second.text.size();
    expanded.tooLong = (found != variables.end() && found->second.tooLong) ||
                       expanded.text.size() + added >= kLongestExpansion;
    if (expanded.tooLong) break;
    if (found == variables.end()) {
      expanded.text += text[at++];
      continue;
    }
    expanded.text += found->second.text;
    at = end + 1;
  }
  if (expanded.tooLong) expanded.text.clear();
  return expanded;
}

// Sets a variable for each value of an environment key: the plain ones first, then the expandable
// ones, expanded with what is set by then.
void SetFrom(const RegistryFile& file, const std::string& key, Variables& variables) {
  const std::map<std::string, RegistryString>* values = file.Values(key);
  if (values == nullptr) return;
  for (const bool expandable : {false, true}) {
    for (const auto& [name, value] : *values) {
      if (value.expandable == expandable) variables[name] = expandable ? Expanded(value.text, variables) : Expansion{value.text};
    }
  }
}

// The variables as a program started in the prefix has them: the environment, then the values of
// the environment keys (the machine's, the user's, the user's session), then Wine's own.
Variables VariablesOf(const RegistryFile* system, const RegistryFile* user) {
  Variables variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals != nullptr && equals != *entry) {
      variables[FoldedName(Utf16(std::string(*entry, static_cast<size_t>(equals - *entry)).c_str()))] = {Utf16(equals + 1)};
    }
  }
  if (system != nullptr) SetFrom(*system, kEnvironmentKey, variables);
  for (const char* key : kUserEnvironmentKeys) {
    if (user != nullptr) SetFrom(*user, key, variables);
  }
  for (const WineVariable& wine : kWineVariables) {
    const std::string name = FoldedName(Utf16(wine.variable));
    if (wine.key == nullptr) {
      variables[name] = {Utf16(wine.value)};
    } else if (const RegistryString* value = system == nullptr ? nullptr
                                             : system->Find(wine.key, system->Win64() ? wine.value32On64 : wine.value)) {
      variables[name] = Expanded(value->text, variables);
    }
  }
  return variables;
}

// Reads the registry file `name` of the prefix; false, with why in `problem`, when it cannot. Only a
// regular file is read, without waiting (a FIFO) and without end (a link to /dev/zero).
bool ReadRegistryFile(const std::string& prefix, const char* name, const std::vector<std::string>& keys,
                      RegistryFile& file, std::string& problem) {
  const std::string path = prefix + "/" + name;
  std::string bytes;
  std::string why;
  const FileState state = ReadPathInChunks(
      path, [&](const char* piece, std::size_t size) {
        bytes.append(piece, size);
        return true;
      }, why);
  struct stat info;
  if (state == FileState::kMissing && stat(prefix.c_str(), &info) != 0) {
    problem = "there is no Wine prefix " + prefix;
  } else if (state == FileState::kMissing) {
    problem = path + " cannot be read: " + std::strerror(ENOENT);
  } else if (state == FileState::kFolder || state == FileState::kNotAFile) {
    problem = path + " is " + (state == FileState::kFolder ? "a folder" : why) + ", not a file, so it is not read";
  } else if (state == FileState::kUnreadable) {
    problem = path + " cannot be read: " + why;
  } else if (!file.Read(bytes, keys)) {
    problem = path + " is no registry file of Wine's";
  }
  return problem.empty();
}

// The folder that `key` of `file` records, as a folder on this disk.
RecordedFolder Recorded(const RegistryFile& file, const std::string& key, const std::string& root,
                        const Variables& variables) {
  RecordedFolder found;
  found.key = root + "\\" + key;
  const RegistryString* value = file.Find(key, kSimulatorValue);
  if (value == nullptr) return found;
  const Expansion expanded = value->expandable ? Expanded(value->text, variables) : Expansion{value->text};
  if (expanded.tooLong) {
    found.problem = ExpansionTooLong();
    return found;
  }
  std::string text;
  for (const char16_t unit : expanded.text) {
    unsigned char byte = 0;
    if (!windows1252::FromUtf16(unit, byte)) {
      found.problem = "the folder it names holds a letter that this system's code page cannot hold";
      return found;
    }
    text += static_cast<char>(byte);
  }
  if (text.empty()) {
    found.problem = "the value is empty";
    return found;
  }
  found.recorded = WithoutFinalBackslash(text);
  char path[kUnixPathSize];
  if (ResolveWindowsName(found.recorded.c_str(), path) == WindowsName::kPath) {
    found.folder = path;
  } else {
    const std::string why = NameProblem(found.recorded);
    found.problem = "that names nothing on this disk" + (why.empty() ? "" : ": " + why);
  }
  return found;
}

}  // namespace

std::string RegistryPlace() {
  char prefix[kUnixPathSize];
  return FindWinePrefix(prefix) ? std::string("in the Wine prefix ") + prefix : "in no Wine prefix";
}

std::vector<RecordedFolder> RecordedSimulatorFolders() {
  const std::string machineRoot = "HKEY_LOCAL_MACHINE", userRoot = "HKEY_CURRENT_USER";
  std::vector<RecordedFolder> found = {{machineRoot + "\\" + kSimulatorKey, "", "", ""},
                                       {userRoot + "\\" + kSimulatorKey, "", "", ""}};
  char prefix[kUnixPathSize];
  if (!FindWinePrefix(prefix)) {
    for (RecordedFolder& root : found) {
      root.problem = std::getenv("WINEPREFIX") != nullptr
                         ? "WINEPREFIX is no absolute path, so Wine finds no prefix"
                         : "WINEPREFIX is not set and there is no home folder, so Wine finds no prefix";
    }
    return found;
  }
  // A 32-bit program in a 64-bit prefix sees HKEY_LOCAL_MACHINE\SOFTWARE as SOFTWARE\Wow6432Node.
  const std::string simulator = kSimulatorKey;
  const std::string wow64Simulator = "SOFTWARE\\Wow6432Node" + simulator.substr(simulator.find('\\'));
  RegistryFile system, user;
  const bool systemRead = ReadRegistryFile(
      prefix, "system.reg", {simulator, wow64Simulator, kEnvironmentKey, kVersionKey, kProfilesKey}, system,
      found[0].problem);
  const bool userRead = ReadRegistryFile(
      prefix, "user.reg", {simulator, kUserEnvironmentKeys[0], kUserEnvironmentKeys[1]}, user, found[1].problem);
  const Variables variables = VariablesOf(systemRead ? &system : nullptr, userRead ? &user : nullptr);
  if (systemRead) found[0] = Recorded(system, system.Win64() ? wow64Simulator : simulator, machineRoot, variables);
  if (userRead) found[1] = Recorded(user, simulator, userRoot, variables);
  return found;
}
