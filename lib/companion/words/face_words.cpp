/*
 * Fills the table of phrases for a console and keeps a pointer to the table in use. Both console
 * faces go through CommandWords and differ in the place named after a command and in the way to
 * another folder.
 */
#include "lib/companion/words/face_words.h"

#include "lib/companion/words/pass_words.h"

namespace {

// The console's words for commands typed as `command`, followed by `where` (where to type them, or
// nothing), and `otherFolder`.
FaceWords CommandWords(const std::string& command, const std::string& where, const std::string& otherFolder) {
  return {
      "run " + command + " add start PATH (or stop)" + where,
      command + " add, set or remove",
      "`" + command + " plan` shows it" + where,
      otherFolder,
      "Run the command again to edit what it holds now.",
      [command, where](const Pass& pass) {
        // The lambdas hold their own copies of the strings, since they are called long after
        // CommandWords has returned.
        const std::string word = WordsOf(pass).word;
        return "Replace one with `" + command + " set " + word + " N PATH`, or free one with `" + command + " remove " +
               word + " N`" + where + ".";
      },
      [command, where](const Pass& pass, unsigned position) {
        return "Take the entry out with `" + command + " remove " + WordsOf(pass).word + " " + std::to_string(position) +
               "`" + where + ".";
      },
      command,
  };
}

const FaceWords* inUse = &kConsoleWords;

}  // namespace

FaceWords ConsoleWords(const std::string& command) {
  return CommandWords(command, "", "give the simulator's folder with --folder");
}

FaceWords OwnConsoleWords(const std::string& command, const std::string& program) {
  return CommandWords(command, " at a command prompt in the simulator's folder",
                      "double-click " + program + " in the Modules folder of the simulator's folder (copy it there "
                      "first), or start it at a command prompt in the simulator's folder");
}

const FaceWords kConsoleWords = ConsoleWords("korvanel");

const FaceWords& Face() { return *inUse; }

// Only the address is kept, so `face` must live as long as Face() is called; a temporary from
// ConsoleWords has to be stored first.
void SpeakAs(const FaceWords& face) { inUse = &face; }
