#include "lib/companion/words/face_words.h"

#include "lib/companion/words/pass_words.h"

namespace {

std::string ConsoleReplaceOrFree(const Pass& pass) {
  const std::string word = WordsOf(pass).word;
  return "Replace one with `korvanel set " + word + " N PATH`, or free one with `korvanel remove " + word + " N`.";
}

std::string ConsoleRemoveEntry(const Pass& pass, unsigned position) {
  return "Take the entry out with `korvanel remove " + std::string(WordsOf(pass).word) + " " + std::to_string(position) +
         "`.";
}

const FaceWords* inUse = &kConsoleWords;

}  // namespace

const FaceWords kConsoleWords = {
    "run korvanel add start PATH (or stop)",
    "korvanel add, set or remove",
    "`korvanel plan` shows it",
    "give the simulator's folder with --folder",
    "Run the command again to edit what it holds now.",
    ConsoleReplaceOrFree,
    ConsoleRemoveEntry,
};

const FaceWords& Face() { return *inUse; }

void SpeakAs(const FaceWords& face) { inUse = &face; }
