// libFuzzer target: any bytes at all as a registry file of a Wine prefix, read as the native
// companion reads system.reg and user.reg for the folder that the simulator's set-up recorded, as
// they are and after Wine's header. No bytes may make the reader abort (AddressSanitizer and
// UndefinedBehaviorSanitizer watch it), and every result must hold:
// - bytes are a registry file exactly where their first line, less its line end (LF or CR LF), is
//   the header and nothing else;
// - a value it keeps holds no NUL, as a string ends at its first one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/companion/simulator/wine_registry.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> keys = {"Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0", "a", "Environment"};
  for (const std::string& file : {bytes, "WINE REGISTRY Version 2\n" + bytes}) {
    RegistryFile registry;
    const bool read = registry.Read(file, keys);
    const std::string header = "WINE REGISTRY Version 2";
    const bool headed = file.rfind(header, 0) == 0 &&
                        (file.size() == header.size() || file[header.size()] == '\n' ||
                         file.compare(header.size(), 2, "\r\n") == 0);
    Check(read == headed, "a file is read exactly where its first line is the header");
    for (const std::string& key : keys) {
      const std::map<std::string, RegistryString>* values = registry.Values(key);
      if (values == nullptr) continue;
      for (const auto& [name, value] : *values) {
        Check(value.text.find(u'\0') == std::u16string::npos, "a value holds a NUL");
        Check(registry.Find(key, name) == &value, "a value is found by its own name");
      }
    }
  }
  return 0;
}
