/*
 * Lays out the files and configuration that the passes work on, then records what RunSequence
 * would rename so that Run can replay it. A PassCostFiles must exist before a BareCalls is built,
 * because the recorded names come from the configuration it writes.
 */
#include "tests/bench/pass_cost.h"

#include "platform/platform_api.h"
#include "variants/variant_list.h"

PassCostFiles::PassCostFiles() {
  std::string config;
  for (const Pass* pass : kPasses) {
    const std::string folder = std::string("scenery\\") + pass->section + "\\";
    config += std::string("[") + pass->section + "]\r\n";
    for (unsigned position = kFirstPosition; position <= kLastPosition; ++position) {
      const std::string path = folder + "area" + std::to_string(position) + ".bgl";
      config += std::string(PositionKey(position)) + "=" + path + "\r\n";
      // Files are written with the system's separator; the passes name them with a backslash.
      std::string file = path;
      for (char& c : file) c = c == '\\' ? '/' : c;
      for (Role role : {kActive, kSecond, kThird}) {
        // A null suffix must give an empty string, not a name ending in a null byte.
        const std::string suffix(RoleSuffix(role) == '\0' ? 0 : 1, RoleSuffix(role));
        // Each file holds its own name, so a file left under another name shows in Files().
        if (role < pass->variantCount) sandbox_.Write(file + suffix, file + suffix);
      }
    }
  }
  sandbox_.WriteConfig(config);
}

namespace {

// Takes down the calls of a pass instead of making its renames.
struct CallRecorder {
  std::vector<BareCalls::Position>& positions;

  void Position(unsigned position, const VariantNames&, bool) { positions.push_back({PositionKey(position), {}}); }
  // Renames join the latest position, so Position must be called first; the names are copied into
  // strings that Run can use later.
  void Rename(const RenameStep&, const char* from, const char* to) { positions.back().renames.push_back({from, to}); }
};

}  // namespace

BareCalls::BareCalls(const Pass& pass) : pass_(pass) {
  CallRecorder recorder{positions_};
  RunSequence(pass, recorder);
}

void BareCalls::Run() const {
  char buffer[kPathBufferSize];
  for (const Position& position : positions_) {
    // The value read is dropped, since the renames use the recorded names; the call is made for
    // its cost.
    GetPrivateProfileStringA(pass_.section, position.key, kDefaultPath, buffer, kPathBufferSize, kConfigFileName);
    for (const Rename& rename : position.renames) MoveFileA(rename.from.c_str(), rename.to.c_str());
  }
}
