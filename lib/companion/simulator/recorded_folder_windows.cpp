/*
 * Reads the folder that the simulator's set-up recorded from the Windows registry, once under each
 * of two roots, the machine's before the user's. A read goes through fixed stages: open the key,
 * ask for the value's type and size, fetch its text, expand it where its type asks for that, and
 * convert it to the code page. A stage that fails ends the read with `problem` set, while a
 * missing key or value leaves both `problem` and `recorded` empty, so that a caller can tell the
 * two apart.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "lib/companion/simulator/recorded_folder.h"
#include "lib/companion/system/system.h"
#include "lib/companion/system/system_windows.h"

namespace {

std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

// The value under `root`, read with the calls that Windows XP has.
RecordedFolder Recorded(HKEY root, const char* rootName) {
  RecordedFolder found;
  found.key = std::string(rootName) + "\\" + kSimulatorKey;
  HKEY key;
  LONG result = RegOpenKeyExW(root, Wide(kSimulatorKey).c_str(), 0, KEY_QUERY_VALUE, &key);
  if (result == ERROR_FILE_NOT_FOUND) return found;
  if (result != ERROR_SUCCESS) {
    found.problem = "the key cannot be read: " + SystemMessage(static_cast<DWORD>(result));
    return found;
  }
  const std::wstring name = Wide(kSimulatorValue);
  DWORD type = 0, size = 0;
  // Without a buffer the call gives only the type and the size in bytes. A value of another type
  // than text is not fetched: `result` stays ERROR_SUCCESS and the type check further down reports
  // it.
  result = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
  // The data may lack its final NUL: room for one more, and zeros after whatever is read.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  if (result == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    result = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  }
  // Closed before `result` is judged, so that none of the returns below has to close it.
  RegCloseKey(key);
  if (result == ERROR_FILE_NOT_FOUND) return found;
  if (result != ERROR_SUCCESS) {
    found.problem = "the value cannot be read: " + SystemMessage(static_cast<DWORD>(result));
    return found;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    found.problem = "the value holds no text (its type is " + std::to_string(type) + ")";
    return found;
  }
  // Built from the pointer, the text ends at the first NUL, so a stored terminator does not become
  // part of it.
  std::wstring text(data.data());
  if (type == REG_EXPAND_SZ) {
    // Its length with the NUL: past kLongestExpansion, the expansion reaches the limit, and may be cut.
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (length > kLongestExpansion) {
      found.problem = ExpansionTooLong();
      return found;
    }
    std::vector<wchar_t> expanded(length + 1, L'\0');
    if (length == 0 || ExpandEnvironmentStringsW(text.c_str(), expanded.data(), length + 1) == 0) {
      found.problem = "the value cannot be expanded: " + LastSystemError();
      return found;
    }
    text = expanded.data();
  }
  if (text.empty()) {
    found.problem = "the value is empty";
    return found;
  }
  std::string ansi;
  if (!StrictlyInCodePage(text.c_str(), ansi)) {
    found.problem = "the folder it names holds a letter that this system's code page cannot hold";
    return found;
  }
  found.recorded = WithoutFinalBackslash(ansi);
  found.folder = found.recorded;
  return found;
}

}  // namespace

std::string RegistryPlace() { return ""; }

std::vector<RecordedFolder> RecordedSimulatorFolders() {
  return {Recorded(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"), Recorded(HKEY_CURRENT_USER, "HKEY_CURRENT_USER")};
}
