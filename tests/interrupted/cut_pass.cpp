// cut_pass: runs one pass of the module in the current folder, as the simulator does, and can die in
// the middle of it. With --cut-after K the process ends itself abruptly right after the K-th rename
// call of the pass has returned: that rename has been made (or has failed) on disk, and nothing after
// it runs, not the rest of the pass and not the process's own clean-up, as when the simulator is
// killed or the power fails.
//
// Exit: 0 when the pass ran to its end, 2 for a wrong command line, 3 when the pass made fewer
// renames than K. A cut ends the process as cut.h says.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "lib/companion/words/pass_words.h"
#include "platform/platform_api.h"
#include "tests/interrupted/cut.h"
#include "variants/pass_record.h"

namespace {

unsigned cutAfter = 0;  // 0: no cut
unsigned renames = 0;

void AfterRename() {
  if (++renames == cutAfter) DieHere();
}

}  // namespace

#ifdef _WIN32
// The module's code calls MoveFileA through this program's import slot for it. Pointing that slot at
// a wrapper puts the cut inside the very call the module makes, with KERNEL32's rename still doing
// the work.
extern "C" BOOL(WINAPI* importedMoveFileA)(LPCSTR, LPCSTR) __asm__("__imp__MoveFileA@8");

namespace {

BOOL(WINAPI* realMoveFileA)(LPCSTR, LPCSTR) = nullptr;

BOOL WINAPI CuttingMoveFileA(LPCSTR existingName, LPCSTR newName) {
  const BOOL renamed = realMoveFileA(existingName, newName);
  AfterRename();
  return renamed;
}

bool InstallCut() {
  DWORD protection;
  if (!VirtualProtect(&importedMoveFileA, sizeof importedMoveFileA, PAGE_READWRITE, &protection)) return false;
  realMoveFileA = importedMoveFileA;
  importedMoveFileA = CuttingMoveFileA;
  return VirtualProtect(&importedMoveFileA, sizeof importedMoveFileA, protection, &protection) != 0;
}

}  // namespace
#else
// This program is linked with --wrap=MoveFileA: the module's calls to MoveFileA arrive here, and
// __real_MoveFileA is the stand-in that they would otherwise have reached.
extern "C" BOOL __real_MoveFileA(const char* existingName, const char* newName);

extern "C" BOOL __wrap_MoveFileA(const char* existingName, const char* newName) {
  const BOOL renamed = __real_MoveFileA(existingName, newName);
  AfterRename();
  return renamed;
}

namespace {
bool InstallCut() { return true; }
}  // namespace
#endif

int main(int argc, char** argv) {
  CLI::App app{"Runs one pass of the module in the current folder; with --cut-after K, dies right after "
               "the K-th rename call, as a simulator that is killed in the middle of a pass."};
  std::string word;
  std::vector<std::string> words;
  for (const Pass* pass : kPasses) words.push_back(WordsOf(*pass).word);
  app.add_option("--pass", word, "The pass to run: start or stop")->required()->check(CLI::IsMember(words));
  app.add_option("--cut-after", cutAfter, "Die right after this many rename calls; 0 runs the pass to its end")
      ->capture_default_str();
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;
  }
  if (cutAfter != 0 && !InstallCut()) {
    std::fprintf(stderr, "cut_pass: cannot wrap this program's import of MoveFileA, so the pass cannot be cut\n");
    return 2;
  }

  for (const Pass* pass : kPasses) {
    if (word == WordsOf(*pass).word) pass->routine();
  }
  if (cutAfter != 0) {
    std::fprintf(stderr, "cut_pass: the pass made only %u renames, so no cut came after rename %u\n", renames,
                 cutAfter);
    return 3;
  }
  return 0;
}
