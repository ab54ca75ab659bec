// Replacing a file so that nothing of it is ever lost: what every edit of the configuration writes
// through.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "lib/companion/system/system.h"

// Puts `bytes` in place of the file `name` so that at no moment is there no whole file under it:
// they go to a file beside it made afresh under the last part of the first of the names
// `temporary(0)`, `temporary(1)`, ... (at most kTemporaryNamesTried of them) under which nothing
// stands, are flushed to disk, and then one atomic replace puts that file under `name` (POSIX:
// rename, then a flush of the folder; Windows: MoveFileEx with MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH). Where `name` is a symbolic link, all of that happens beside the file it
// leads to, which is replaced, and the link stays (FileReached, system.h). The file is made with
// create-new, so a file that stands under one of those names is never taken over, nor removed.
// `unchanged`, called right before the replace, says whether `name` still holds what was read; if
// not, nothing is replaced. False, with the system's words and their cause in `problem`, when the
// file was not replaced; the file it made is then removed where that can still be done. The calls
// it makes to the system: replace_calls.h.
constexpr unsigned kTemporaryNamesTried = 16;
bool ReplaceFileSafely(const std::string& name, const std::function<std::string(unsigned)>& temporary,
                       const std::string& bytes, const std::function<bool()>& unchanged, SystemRefusal& problem);

// Reads the whole file `name` into `bytes`, made as large as `expected` first; its state, and the
// system's words where it cannot be read (ReadFileInChunks, system.h).
FileState ReadWholeFile(const std::string& name, std::string& bytes, std::size_t expected, std::string& problem);

// Whether the file `name` still holds `bytes`, compared piece by piece as it is read: what a
// replace asks right before it puts its file in place.
bool FileStillHolds(const std::string& name, const std::string& bytes);
