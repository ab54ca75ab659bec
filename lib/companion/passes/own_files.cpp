/*
 * Turns the verdict of OwnFileMovedByPass into words: what would move, under which variant name,
 * and what harm follows. UnsafePathRefusal asks for the verdict itself and joins the phrases into
 * one message, while the other functions word a verdict they are given.
 */
#include "lib/companion/passes/own_files.h"

#include "lib/companion/passes/groups.h"
#include "lib/companion/words/companion_words.h"
#include "lib/companion/words/pass_words.h"
#include "variants/variant_list.h"

// Gives a bare noun phrase, so that callers can set it inside a sentence; kNone gives an empty
// one.
std::string OwnFileWhat(const OwnFileMove& move) {
  const auto itselfOrHolder = [&](const char* itself, const char* holder) { return move.itself ? itself : holder; };
  switch (move.what) {
    case OwnFile::kSimulatorFolder:
      return itselfOrHolder("the simulator's folder itself", "a folder that holds the simulator's folder");
    case OwnFile::kModulesFolder: return itselfOrHolder("the modules folder", "a folder that holds the modules folder");
    case OwnFile::kConfiguration: return itselfOrHolder("the configuration", "a folder that holds the configuration");
    case OwnFile::kModule: return itselfOrHolder("the module's own file", "a folder that holds the module's own file");
    case OwnFile::kNone: break;
  }
  return "";
}

// With kNone only the bracketed name would be left, so the caller rules that out first.
std::string OwnFileWords(const OwnFileMove& move) {
  return OwnFileWhat(move) + " (" + Quoted(move.name) +
         (move.role == kActive ? "" : std::string(", the path's ") + RoleName(move.role) + " variant name") + ")";
}

// The clause starts in lower case and has no full stop, because UnsafePathRefusal sets it between
// a colon and its closing advice.
std::string OwnFileHarm(OwnFile what) {
  switch (what) {
    case OwnFile::kSimulatorFolder:
      return "the simulator, its modules and its scenery are then no longer where they are looked for, and the "
             "module, no longer finding its configuration, never renames the folder back";
    case OwnFile::kModulesFolder:
      return "the simulator then loads none of its modules, and the module, no longer finding its configuration, "
             "never renames it back";
    case OwnFile::kConfiguration:
      return std::string("the module then no longer finds it under ") + kConfigFileName +
             ", so it reads its positions from whatever file stands there (each as " + Quoted(kDefaultPath) +
             " where none does), and nothing it reads renames the file back";
    case OwnFile::kModule:
      return "the simulator then no longer finds the module at its next start, so nothing renames it back";
    case OwnFile::kNone: break;
  }
  return "";
}

std::string UnsafePathRefusal(const Pass& pass, const std::string& path) {
  const OwnFileMove move = OwnFileMovedByPass(pass, path);
  if (move.what == OwnFile::kNone) return "";
  // The + signs bind before ?:, so the variant name belongs to the second branch alone. For the
  // active role the message reads "The path ... is the modules folder"; for the third it reads
  // "The path ... has the third variant name ..., which is the modules folder".
  const std::string names = move.role == kActive ? "is " : std::string("has the ") + RoleName(move.role) +
                                                               " variant name " + Quoted(move.name) + ", which is ";
  return "The path " + Quoted(path) + " " + names + OwnFileWhat(move) + ", which each " + WordsOf(pass).word +
         " would rename: " + OwnFileHarm(move.what) + ". List a scenery file or folder instead: the simulator's "
         "folder, its modules folder, " + kConfigFileName + " and " + kModuleFileName + " must stay where they are.";
}
