#include "lib/companion/edit/edit_turn.h"

#include "lib/companion/edit/configuration_files.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/face_words.h"

namespace {

// How long an edit waits for another one to end before it refuses: an edit takes a moment, so a few
// seconds are ample, and short enough that neither the console nor the window seems to hang.
constexpr unsigned kLockTries = 3000 / kRetryPause;

}  // namespace

EditTurn::EditTurn(const std::string& file, std::string& refusal) {
  const std::string name = BesideConfiguration(kEditLockFile);
  std::string path;
  SystemRefusal problem;
  bool taken = false;
  if (NameOnThisSystem(name, path) && OpenEditLock(path.c_str(), &lock_, &problem)) {
    open_ = true;
    for (unsigned tries = 1; TakeEditLock(lock_, &taken, &problem) && !taken && tries < kLockTries; ++tries) {
      PauseBeforeRetry();
    }
  }
  if (taken) return;
  refusal = !problem.words.empty()
                ? file + " was not changed: the edits' lock, " + Quoted(name) + ", cannot be made or taken (" +
                      problem.words + "). " + WriteAdvice(problem.cause)
                : "Another edit of " + file + " is under way, so this one changed nothing. " + Face().editAgain;
}

EditTurn::~EditTurn() {
  if (open_) CloseEditLock(lock_);
}

std::string WriteAdvice(RefusalCause cause) {
  switch (cause) {
    case RefusalCause::kReadOnly:
      return "The disk that holds it is read-only: make it writable (mount it for writing, or take off its write "
             "protection), then edit again.";
    case RefusalCause::kNoSpace: return "The disk that holds it is full: make room on it, then edit again.";
    case RefusalCause::kAccessDenied:
      return "Let this user write the file and its folder, or edit as a user who may (the file's owner, say); where "
             "another program holds the file open, close that program first.";
    case RefusalCause::kInUse: return "Another program holds the file open: close that program, then edit again.";
    case RefusalCause::kOther: break;
  }
  return "Mend what the system names, then edit again.";
}
