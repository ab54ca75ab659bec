// Paths whose renames would move the simulator's own files (OwnFileMovedByPass, name_model.h): the
// words that `check` and the edits give about them, for every face of the companion.
#pragma once

#include <string>

#include "lib/model/name_model.h"
#include "variants/pass_record.h"

// What `move` moves: "the modules folder", "a folder that holds the simulator's folder".
std::string OwnFileWhat(const OwnFileMove& move);

// The same with its name: "the modules folder ("Modules")", "a folder that holds the
// simulator's folder (".."), the path's second variant name".
std::string OwnFileWords(const OwnFileMove& move);

// What follows once it has moved, and why nothing moves it back: "the simulator then loads none
// of its modules, and the module, no longer finding its configuration, never renames it back".
std::string OwnFileHarm(OwnFile what);

// Why an edit must not list `path` in the section of `pass`, with what to do instead; empty for a
// path whose renames move none of the simulator's own files.
std::string UnsafePathRefusal(const Pass& pass, const std::string& path);
