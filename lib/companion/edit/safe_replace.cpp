// The same on every system; the calls it makes to the system are those of replace_calls.h.
#include "lib/companion/edit/safe_replace.h"

#include "lib/companion/edit/replace_calls.h"
#include "lib/companion/system/system.h"

namespace {

// How often the replace is tried where the file is held open: for about a second.
constexpr unsigned kReplaceTries = 1000 / kRetryPause;

}  // namespace

bool ReplaceFileSafely(const std::string& name, const std::function<std::string(unsigned)>& temporary,
                       const std::string& bytes, const std::function<bool()>& unchanged, SystemRefusal& problem) {
  std::string target;
  if (!NameOnThisSystem(name, target)) {
    problem = {"the name stands for no file on this system", RefusalCause::kOther};
    return false;
  }
  // A symbolic link is written through: the file it leads to is replaced, from beside that file, and
  // the link stays, so that every name that shares the file reads the new text.
  std::string reached;
  if (FileReached(name, reached)) target = reached;
  // The first of the names under which the file can be made: where making it fails as something
  // stands under the name, the next is tried; any other failure ends the write.
  std::string temp;
  TemporaryFile file = 0;
  for (unsigned attempt = 0;; ++attempt) {
    const std::string candidate = temporary(attempt);
    temp = NameBeside(target, candidate.substr(candidate.find_last_of('\\') + 1));
    bool taken = false;
    if (CreateTemporaryFile(temp.c_str(), target.c_str(), &file, &taken, &problem)) break;
    if (attempt + 1 == kTemporaryNamesTried || !taken) return false;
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
  // On Windows a program that has the file open for a moment to read it (the module, `check`, the
  // window) makes the replace fail as access denied or in use: it is tried again for a moment, each
  // time only where the file still holds what was read.
  for (unsigned tries = 1;; ++tries) {
    if (!unchanged()) {
      problem = {"another program changed it after it was read", RefusalCause::kOther};
      return fail(false);
    }
    if (PutTemporaryInPlace(temp.c_str(), target.c_str(), &problem)) break;
    const bool held = problem.cause == RefusalCause::kInUse || problem.cause == RefusalCause::kAccessDenied;
    if (!held || tries == kReplaceTries) return fail(false);
    PauseBeforeRetry();
  }
  FlushFolderOf(target.c_str());
  return true;
}

FileState ReadWholeFile(const std::string& name, std::string& bytes, std::size_t expected, std::string& problem) {
  bytes.reserve(expected);
  return ReadFileInChunks(
      name, [&](const char* piece, size_t size) {
        bytes.append(piece, size);
        return true;
      }, problem);
}

bool FileStillHolds(const std::string& name, const std::string& bytes) {
  size_t at = 0;
  bool same = true;
  std::string problem;
  const FileState state = ReadFileInChunks(
      name, [&](const char* piece, size_t size) {
        same = at + size <= bytes.size() && bytes.compare(at, size, piece, size) == 0;
        at += size;
        return same;
      }, problem);
  return state == FileState::kRead && same && at == bytes.size();
}
