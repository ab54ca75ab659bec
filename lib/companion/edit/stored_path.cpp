/*
 * Turns a picked or typed path into the spelling that the configuration keeps, comparing places by
 * NameIdentity and not by their text. PathFromCommandLine first settles which folder a relative
 * path is read from, by asking where its group stands on disk, then hands the result to
 * PathToStore, which cuts the simulator's folder off. A path that comes back uncut may still go to
 * NameWithDrive. Both functions read "." as the simulator's folder.
 */
#include "lib/companion/edit/stored_path.h"

#include "lib/companion/passes/groups.h"
#include "lib/companion/system/system.h"
#include "lib/companion/words/companion_words.h"
#include "lib/model/name_identity.h"

std::string PathToStore(const std::string& picked) {
  // Cut after the last separator whose part before it (separator included, so that "C:\" is never
  // read as "C:", the drive's current folder) names the simulator's folder; the rest, read from the
  // simulator's folder, must name the very file that was picked.
  const std::string simulator = NameIdentity(".");
  const std::string whole = NameIdentity(picked);
  // Cuts are tried from the right: with the simulator in C:\sim, "C:\sim\a\b.dds" fails at
  // "C:\sim\a\" and matches at "C:\sim\", which leaves "a\b.dds". Without `end > 0`, `end - 1`
  // would wrap round and the search would start again from the end.
  for (size_t end = picked.find_last_of("\\/"); end != std::string::npos && end > 0;
       end = picked.find_last_of("\\/", end - 1)) {
    const size_t rest = picked.find_first_not_of("\\/", end);
    if (rest == std::string::npos || NameIdentity(picked.substr(0, end + 1)) != simulator) continue;
    const std::string inside = picked.substr(rest);
    if (NameIdentity(inside) == whole) return inside;
  }
  return picked;
}

bool PathFromCommandLine(const std::string& typed, const std::string& typedIn, const Pass& pass, std::string& stored,
                         std::string& problem) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  const bool relative = !typed.empty() && !separator(typed[0]) && !(typed.size() > 1 && typed[1] == ':');
  std::string path = typed;
  bool fromTyping = false;
  if (relative && !typedIn.empty() && NameIdentity(typedIn) != NameIdentity(".")) {
    const std::string there = typedIn + (separator(typedIn.back()) ? "" : "\\") + typed;
    fromTyping = GroupStandsOnDisk(pass, there);
    if (fromTyping && GroupStandsOnDisk(pass, typed) && NameIdentity(there) != NameIdentity(typed)) {
      problem = "The path " + Quoted(typed) + " names files both in the folder it was typed in, " + Quoted(typedIn) +
                ", and in the simulator's folder. Give it in full, or type it in the simulator's folder.";
      return false;
    }
    if (fromTyping) path = there;
  }
  stored = PathToStore(path);
  // "/home/x" counts as a Linux path, while "//host/x" does not, because two leading separators
  // begin a network name.
  const bool linuxPath = path.size() > 0 && path[0] == '/' && (path.size() == 1 || !separator(path[1]));
  if (stored != path || (!fromTyping && !linuxPath)) return true;
  std::string why;
  if (!NameWithDrive(path, stored, why)) {
    problem = "The path " + Quoted(path) + " lies outside the simulator's folder, and no drive leads to it: " + why +
              ". The module names such a file by its drive: give it a drive in the Wine prefix (winecfg, Drives), or "
              "put the file inside the simulator's folder.";
    return false;
  }
  return true;
}
