// The same on every system; the calls it makes to the system are those of replace_calls.h.
#include "lib/companion/edit/safe_replace.h"

#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/system/system.h"

bool ReplaceFileSafely(const std::string& name, const std::function<std::string(unsigned)>& temporary,
                       const std::string& bytes, const std::function<bool()>& unchanged, std::string& problem) {
  std::string target;
  if (!NameOnThisSystem(name, target)) {
    problem = "the name stands for no file on this system";
    return false;
  }
  // The first of the names under which the file can be made: where making it fails and something
  // stands under the name, the next is tried; any other failure ends the write.
  std::string temp;
  TemporaryFile file = 0;
  for (unsigned attempt = 0;; ++attempt) {
    const std::string candidate = temporary(attempt);
    if (!NameOnThisSystem(candidate, temp)) {
      problem = "the name stands for no file on this system";
      return false;
    }
    if (CreateTemporaryFile(temp.c_str(), target.c_str(), &file, &problem)) break;
    if (attempt + 1 == kTemporaryNamesTried || !LookUpName(candidate).exists) return false;
  }
  // A write that goes no further takes its temporary file away again.
  const auto fail = [&](bool open) {
    if (open) CloseTemporary(file, nullptr);
    RemoveTemporary(temp.c_str());
    return false;
  };
  for (size_t done = 0; done < bytes.size();) {
    size_t wrote = 0;
    if (!WriteToTemporary(file, bytes.data() + done, bytes.size() - done, &wrote, &problem)) return fail(true);
    done += wrote;
  }
  if (!FlushTemporary(file, &problem)) return fail(true);
  if (!CloseTemporary(file, &problem)) return fail(false);
  if (!unchanged()) {
    problem = "another program changed it after it was read";
    return fail(false);
  }
  if (!PutTemporaryInPlace(temp.c_str(), target.c_str(), &problem)) return fail(false);
  FlushFolderOf(target.c_str());
  return true;
}
