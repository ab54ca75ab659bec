// cut_edit: the companion, korvanel, linked with the system calls of its safe replace of a file
// (tools/korvanel/replace_calls.h) wrapped. With CUT_EDIT_AFTER=K in its environment it dies right
// after the K-th of those calls has returned, as cut.h says, leaving the disk as a crash there would;
// without it, it is korvanel itself.
#include <cstdlib>
#include <string>

#include "lib/companion/edit/replace_calls.h"
#include "tests/interrupted/cut.h"

namespace {

const unsigned long kCutAfter = [] {
  const char* after = std::getenv("CUT_EDIT_AFTER");
  return after != nullptr ? std::strtoul(after, nullptr, 10) : 0UL;
}();
unsigned long calls = 0;

void Called() {
  if (++calls == kCutAfter) DieHere();
}

}  // namespace

// The program is linked with --wrap for each call: the replace's calls arrive here, and __real_ names
// the call they would otherwise have reached.
extern "C" {

bool __real_CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, std::string* problem);
bool __real_WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                             std::string* problem);
bool __real_FlushTemporary(TemporaryFile file, std::string* problem);
bool __real_CloseTemporary(TemporaryFile file, std::string* problem);
bool __real_PutTemporaryInPlace(const char* temporary, const char* name, std::string* problem);
void __real_FlushFolderOf(const char* name);
void __real_RemoveTemporary(const char* temporary);

bool __wrap_CreateTemporaryFile(const char* temporary, const char* like, TemporaryFile* file, std::string* problem) {
  const bool done = __real_CreateTemporaryFile(temporary, like, file, problem);
  Called();
  return done;
}

bool __wrap_WriteToTemporary(TemporaryFile file, const char* bytes, std::size_t size, std::size_t* wrote,
                             std::string* problem) {
  const bool done = __real_WriteToTemporary(file, bytes, size, wrote, problem);
  Called();
  return done;
}

bool __wrap_FlushTemporary(TemporaryFile file, std::string* problem) {
  const bool done = __real_FlushTemporary(file, problem);
  Called();
  return done;
}

bool __wrap_CloseTemporary(TemporaryFile file, std::string* problem) {
  const bool done = __real_CloseTemporary(file, problem);
  Called();
  return done;
}

bool __wrap_PutTemporaryInPlace(const char* temporary, const char* name, std::string* problem) {
  const bool done = __real_PutTemporaryInPlace(temporary, name, problem);
  Called();
  return done;
}

void __wrap_FlushFolderOf(const char* name) {
  __real_FlushFolderOf(name);
  Called();
}

void __wrap_RemoveTemporary(const char* temporary) {
  __real_RemoveTemporary(temporary);
  Called();
}
}
