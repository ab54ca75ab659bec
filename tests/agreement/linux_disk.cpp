/*
 * Lays out, reads back and clears a folder whose names may be devices or differ in letter case
 * only. The first name of a set of twins is written through a stream, and later ones go through a
 * Linux shell and are then checked by listing the folder. Reading and clearing both pass over the
 * top-level modules folder, so neither reports nor disturbs what lies there.
 */
#include "tests/agreement/linux_disk.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// `path` in full in the form that no device takes ("\\?\C:\..."), on Windows; elsewhere as it is.
fs::path WholeName(const fs::path& path) {
#ifdef _WIN32
  // Windows takes a name in this form literally, so it must already be absolute and use
  // backslashes only.
  return fs::path(L"\\\\?\\") += fs::absolute(path).make_preferred();
#else
  return path;
#endif
}

std::string AsciiLower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// `text` as one word of a shell's command line.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Whether `name` (relative to the sandbox's folder) stands in its folder under that very spelling.
bool StandsAsSpelt(const Sandbox& sandbox, const std::string& name) {
  const fs::path path = sandbox.root() / fs::u8path(name);
  std::error_code error;
  // The listing gives the stored spellings; asking whether the path exists would let a.bgl answer
  // for A.BGL under Wine. A folder that cannot be listed counts as not holding the name.
  for (fs::directory_iterator it(WholeName(path.parent_path()), error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename() == path.filename()) return true;
  }
  return false;
}

}  // namespace

void WriteOnLinuxDisk(const Sandbox& sandbox, const std::vector<std::pair<std::string, std::string>>& files) {
  std::set<std::string> written;  // in small letters
  for (const auto& [name, contents] : files) {
    const fs::path path = WholeName(sandbox.root() / fs::u8path(name));
    fs::create_directories(path.parent_path());
    // After a.bgl, A.BGL gives the same key and the insert fails; under Wine a stream would
    // overwrite a.bgl.
    if (!written.insert(AsciiLower(name)).second) {
      sandbox.InLinuxShell("printf %s " + ShellQuoted(contents) + " > " + ShellQuoted(name));
      if (!StandsAsSpelt(sandbox, name)) throw std::runtime_error("a Linux shell did not make " + name);
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
}

LinuxDisk ReadLinuxDisk(const fs::path& folder) {
  LinuxDisk disk;
  const fs::path root = WholeName(folder);
  // One more for the separator: with root /tmp/s, the name of /tmp/s/a/b.bgl starts at 7, giving
  // a/b.bgl.
  const size_t rootLength = root.u8string().size() + 1;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = it->path().u8string().substr(rootLength);
    for (char& c : name) c = c == '\\' ? '/' : c;
    // Only at depth 0: a modules folder further down is read like any other.
    if (it.depth() == 0 && name == "modules") {
      it.disable_recursion_pending();
    } else if (it->is_directory()) {
      disk.folders.insert(name);
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream contents;
      contents << in.rdbuf();
      disk.files[name] = contents.str();
    }
  }
  return disk;
}

void ClearLinuxDisk(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(WholeName(folder))) {
    if (entry.path().filename() != "modules") fs::remove_all(entry.path());
  }
}
