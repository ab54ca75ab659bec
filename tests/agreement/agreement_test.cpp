// What `korvanel plan --json` foretells, held against what the real module does, on random cases
// (cases.h): for every name that the plan tells about, and every name on disk before or after.
//
// Under Wine each case is laid out in a fresh folder, the companion plans the start and the stop,
// and then the module itself (Korvanel.dll, loaded into this process as the simulator loads it)
// runs the start pass, and, on the layout laid out again, the stop pass. What the module moved is
// kept in outcomes.txt, so that the native build, which cannot run the module, holds the native
// companion to the same outcomes; it takes the cases that do not depend on the platform's name
// rules. Under Wine the test also holds the module to the kept outcomes.
//
//   agreement_tests --case N      runs case N alone
//   agreement_tests --regenerate  (under Wine) writes what the module does into outcomes.txt,
//                                 for every case run; look at the change before keeping it
//   agreement_tests --shrink      (under Wine) shows each disagreement also at its smallest: the
//                                 case less every key line, folder and file it does not need
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/agreement/cases.h"
#include "tests/agreement/linux_disk.h"
#include "tests/run_program.h"
#include "tests/sandbox.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "module/records.h"
#else
#include "lib/text/windows_1252.h"
#include "lib/wine_names/name_text_rules.h"
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The test runs in shards, which ctest runs side by side; case n belongs to shard n % kShards.
constexpr unsigned kShards = 6;

bool gRegenerate = false;
long gOnlyCase = -1;

// ---- The disk ----------------------------------------------------------------------------------

// What stands in the simulator's folder outside `modules`, by name relative to it, with "/": the
// files with what each holds, and the folders.
using Disk = LinuxDisk;

Disk ReadDisk(const fs::path& root) { return ReadLinuxDisk(root); }

// Lays out the case's folders and files in the sandbox, after removing all that stands there but
// `modules`.
void LayOut(const AgreementCase& c, const Sandbox& sandbox) {
  ClearLinuxDisk(sandbox.root());
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& folder : c.folders) files.emplace_back(folder + "/f", folder + "/f");
  for (const std::string& file : c.files) files.emplace_back(file, file);
  WriteOnLinuxDisk(sandbox, files);
}

// What the module moved: "before>after" for each file whose name changed (each file holds the name
// it was laid out under), in the order of the names after, joined by "|"; "-" for none.
std::string Moves(const Disk& after) {
  std::string moves;
  for (const auto& [name, contents] : after.files) {
    if (name != contents) moves += (moves.empty() ? "" : "|") + contents + ">" + name;
  }
  return moves.empty() ? "-" : moves;
}

// The disk that `moves` make of `before`; false when a move names a file that the case does not lay out.
bool Moved(const Disk& before, const std::string& moves, Disk& after) {
  after.files = before.files;
  if (moves != "-") {
    std::map<std::string, std::string> arrived;
    for (size_t start = 0; start <= moves.size();) {
      size_t end = moves.find('|', start);
      if (end == std::string::npos) end = moves.size();
      const std::string move = moves.substr(start, end - start);
      const size_t arrow = move.find('>');
      if (arrow == std::string::npos || after.files.erase(move.substr(0, arrow)) == 0) return false;
      arrived[move.substr(arrow + 1)] = move.substr(0, arrow);
      start = end + 1;
    }
    for (const auto& [name, contents] : arrived) after.files[name] = contents;
  }
  // Every folder holds its marker, so the folders are those that hold the files.
  for (const auto& file : after.files) {
    for (size_t slash = file.first.find('/'); slash != std::string::npos; slash = file.first.find('/', slash + 1)) {
      after.folders.insert(file.first.substr(0, slash));
    }
  }
  return true;
}

// ---- Names as the platform resolves them -------------------------------------------------------

// Letter case folded, as Windows compares names (ASCII and the Latin-1 letters of UTF-8).
std::string Folded(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<char>(text[i] - 'A' + 'a');
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (static_cast<unsigned char>(text[i]) == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {
      text[i + 1] = static_cast<char>(next + 0x20);
    }
  }
  return text;
}

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], static_cast<int>(wide.size()))));
  if (!wide.empty()) wide.pop_back();
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  std::string utf8(wide.size() * 3 + 1, '\0');
  utf8.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr)));
  if (!utf8.empty()) utf8.pop_back();
  return utf8;
}

// The full path that Windows makes of `name`: the system's own rules for separators, "." and
// "..", trailing dots and blanks, and devices.
std::string FullPath(const std::string& name) {
  std::wstring full(32768, L'\0');
  full.resize(GetFullPathNameW(Wide(name).c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr));
  return Utf8(full);
}
#endif

// The name of the simulator's folder as the passes see it: the current folder.
std::string RootName() {
#ifdef _WIN32
  return FullPath(".");
#else
  return fs::current_path().string();
#endif
}

// `name` as the module's renames take it before they look at the disk, as a name relative to the
// simulator's folder `root`, with "/", spelt as given; empty for an empty name, and marked for one
// outside the folder or a device. Where it stands on disk, and in which letter case, OnDisk tells.
std::string Resolved(const std::string& name, const std::string& root) {
  if (name.empty()) return "";
#ifdef _WIN32
  std::string full = FullPath(name);
  if (Folded(full.substr(0, root.size() + 1)) != Folded(root + "\\")) return "(outside) " + full;
  std::string relative = full.substr(root.size() + 1);
#else
  // Names resolve as our stand-ins resolve them, which the name-rule tests hold to Wine's: by the
  // rules on text first, in Windows-1252, where the plan's JSON has them in UTF-8.
  std::string text;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length && i + k < name.size(); ++k) code = (code << 6) | (name[i + k] & 0x3F);
    unsigned char byte;
    windows1252::FromUtf16(code, byte);
    text += static_cast<char>(byte);
    i += length;
  }
  char device[8];
  if (IsDeviceName(text.c_str(), device)) return "(device) " + name;
  // A case names the simulator's folder by its full name, or names files relative to it.
  const bool absolute = text.compare(0, root.size(), root) == 0;
  char spelt[kUnixPathSize];
  char detail[8];
  if (TextOfName(absolute ? text.c_str() + root.size() : text.c_str(), true, spelt, detail) != NameFault::kNone) {
    return "(nothing) " + name;
  }
  std::string relative = spelt;
#endif
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return "(outside) " + name;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

// ---- What stands where -------------------------------------------------------------------------

// What stands under each name on disk (relative, with "/"): the name a file was laid out under (its
// contents), or a folder's with a "/" after it (told by the marker it holds).
using Layout = std::map<std::string, std::string>;

Layout LayoutOf(const Disk& disk) {
  Layout layout;
  for (const std::string& folder : disk.folders) {
    const auto marker = disk.files.find(folder + "/f");
    layout[folder] = marker == disk.files.end() ? "?/" : marker->second.substr(0, marker->second.size() - 1);
  }
  for (const auto& [name, contents] : disk.files) layout[name] = contents;
  return layout;
}

// The name on disk that `name` (as Resolved gives it) finds in `layout`, as Wine finds it: part by
// part, the spelling given where it stands, else the first name there in another letter case; from
// the first part that stands nowhere on, the rest as given.
std::string OnDisk(const Layout& layout, const std::string& name) {
  if (name.empty() || name[0] == '(') return name;
  std::string path;
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    const std::string spelt = path.empty() ? part : path + "/" + part;
    if (layout.count(spelt) == 0) {
      const std::string folder = path.empty() ? "" : path + "/";
      std::string found;
      for (const auto& entry : layout) {
        const std::string& key = entry.first;
        if (key.size() == spelt.size() && key.compare(0, folder.size(), folder) == 0 &&
            key.find('/', folder.size()) == std::string::npos && Folded(key.substr(folder.size())) == Folded(part)) {
          found = key;
          break;
        }
      }
      if (found.empty()) return spelt + name.substr(end);
      path = found;
    } else {
      path = spelt;
    }
    start = end + 1;
  }
  return path;
}

// What stands under `name` (as Resolved gives it), or "-" for nothing.
std::string WhatStands(const Layout& layout, const std::string& name) {
  const auto found = layout.find(OnDisk(layout, name));
  return found == layout.end() ? "-" : found->second;
}

// Moves what stands under `from`, and all inside it, to `to` (both names on disk).
void MoveTree(Layout& layout, const std::string& from, const std::string& to) {
  Layout moved;
  for (auto it = layout.begin(); it != layout.end();) {
    if (it->first == from || it->first.compare(0, from.size() + 1, from + "/") == 0) {
      moved[to + it->first.substr(from.size())] = it->second;
      it = layout.erase(it);
    } else {
      ++it;
    }
  }
  layout.insert(moved.begin(), moved.end());
}

bool Inside(const std::string& name, const std::set<std::string>& folders) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    if (folders.count(name.substr(0, slash)) != 0) return true;
  }
  return false;
}

// Where the plan and the disk after the pass disagree, one line for each name: what the plan's
// layout says stands under each of its names, and what its renames, made on the layout before,
// leave under every other name.
std::vector<std::string> Disagreements(const json& plan, const Layout& before, const Layout& after,
                                       const std::string& root) {
  std::vector<std::string> lines;
  Layout renamed = before;
  for (const json& rename : plan["renames"]) {
    if (!rename["succeeded"].get<bool>()) continue;
    const std::string fromName = rename["from"], toName = rename["to"];
    const std::string from = OnDisk(renamed, Resolved(fromName, root)), to = OnDisk(renamed, Resolved(toName, root));
    if (renamed.count(from) == 0) {
      lines.push_back("the plan renames \"" + fromName + "\" to \"" + toName + "\", but nothing stands under it then");
    } else if (renamed.count(to) != 0) {
      lines.push_back("the plan renames \"" + fromName + "\" to \"" + toName + "\", but that name is taken then");
    } else {
      MoveTree(renamed, from, to);
    }
  }
  std::set<std::string> wrong;  // the names on disk that a line is given for
  for (const json& group : plan["after"]) {
    for (const json& entry : group["names"]) {
      const std::string spelt = entry["name"];
      const std::string name = OnDisk(after, Resolved(spelt, root));
      if (name.empty()) continue;
      std::string said = "-";
      if (entry["exists"].get<bool>()) {
        const std::string from = entry["from"];
        said = WhatStands(before, Resolved(from, root));
        if (said == "-") said = "what stood under \"" + from + "\", which was nothing";
      }
      const std::string holds = WhatStands(after, name);
      if (said != holds && wrong.insert(name).second) {
        lines.push_back("\"" + spelt + "\": the plan says " + said + ", the disk holds " + holds);
      }
    }
  }
  std::set<std::string> names;
  for (const auto& entry : renamed) names.insert(entry.first);
  for (const auto& entry : after) names.insert(entry.first);
  for (const std::string& name : names) {
    if (wrong.count(name) != 0 || Inside(name, wrong)) continue;
    // Under its very spelling: the renames spell each new name as Wine does.
    const auto under = [&name](const Layout& layout) {
      const auto found = layout.find(name);
      return found == layout.end() ? std::string("-") : found->second;
    };
    const std::string leaves = under(renamed), held = under(after);
    if (leaves != held) {
      wrong.insert(name);
      lines.push_back("\"" + name + "\": the plan's renames leave " + leaves + ", the disk holds " + held);
    }
  }
  return lines;
}

// The plan's layout, compactly: "name<from" for each name that it says holds a file.
std::string PlannedLayout(const json& plan) {
  std::string text;
  for (const json& group : plan["after"]) {
    for (const json& entry : group["names"]) {
      if (entry["exists"].get<bool>()) {
        text += " " + entry["name"].get<std::string>() + "<" + entry["from"].get<std::string>();
      }
    }
  }
  return text.empty() ? " (nothing)" : text;
}

// ---- The kept outcomes -------------------------------------------------------------------------

struct Outcome {
  std::string fingerprint;
  std::string moves[2];  // of the start pass, of the stop pass
};

std::map<unsigned, Outcome> ReadOutcomes() {
  std::map<unsigned, Outcome> outcomes;
  std::ifstream in(Beside("outcomes.txt"), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string number;
    Outcome outcome;
    std::getline(fields, number, '\t');
    std::getline(fields, outcome.fingerprint, '\t');
    std::getline(fields, outcome.moves[0], '\t');
    std::getline(fields, outcome.moves[1], '\t');
    outcomes[static_cast<unsigned>(std::stoul(number))] = outcome;
  }
  return outcomes;
}

const std::map<unsigned, Outcome>& KeptOutcomes() {
  static const std::map<unsigned, Outcome> outcomes = ReadOutcomes();
  return outcomes;
}

std::map<unsigned, Outcome> gNewOutcomes;  // what --regenerate writes

void WriteOutcomes() {
  std::map<unsigned, Outcome> outcomes = KeptOutcomes();
  for (const auto& [number, outcome] : gNewOutcomes) outcomes[number] = outcome;
  std::ofstream out(Beside("outcomes.txt"), std::ios::binary | std::ios::trunc);
  out << "# What the real Korvanel.dll does under Wine with each case of tests/agreement/cases.cpp, written by\n"
         "# agreement_tests.exe --regenerate. Columns, split by tabs: the case, its fingerprint (which tells\n"
         "# whether the line is of the case as it is made now), and what the start pass and the stop pass\n"
         "# each moved, both from the layout before: \"laid out as>found as\" for each file whose name changed,\n"
         "# joined by \"|\", or \"-\" for none. The folders follow from the files: each holds a marker, f.\n";
  for (const auto& [number, outcome] : outcomes) {
    out << number << '\t' << outcome.fingerprint << '\t' << outcome.moves[0] << '\t' << outcome.moves[1] << '\n';
  }
}

// ---- One case ----------------------------------------------------------------------------------

const char* const kPassWords[2] = {"start", "stop"};

std::string Listed(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

std::string Described(const AgreementCase& c) {
  std::vector<std::string> before = c.files;
  for (const std::string& folder : c.folders) before.push_back(folder + "/");
  std::sort(before.begin(), before.end());
  return "  configuration: " + Listed(c.ConfigLines(), " | ") + "\n  files before (and f in each folder): " +
         Listed(before, " ") +
         "\n  (a file is told by the name it was laid out under, a folder by its name and \"/\", nothing by \"-\")\n";
}

// Lays out case `c` in the sandbox, its configuration with the sandbox's own name for the
// simulator's folder; returns that name.
std::string Prepared(const AgreementCase& c, const Sandbox& sandbox) {
  const std::string root = RootName();
  sandbox.WriteConfig(c.ConfigFile(root));
  LayOut(c, sandbox);
  return root;
}

// The companion's plan of `pass` for the folder as it is now; false, with what went wrong, when the
// companion failed.
bool Planned(int pass, json& plan, std::string& error) {
  const ProgramResult result = RunProgram(ProgramBeside("korvanel"), {"plan", kPassWords[pass], "--json"});
  plan = json::parse(result.out, nullptr, false);
  if (!plan.is_discarded() && result.status == 0) return true;
  error = std::string("plan ") + kPassWords[pass] + " ended with " + std::to_string(result.status) + ": " + result.err;
  return false;
}

// Where the plan and the disk after the pass disagree.
std::vector<std::string> Compared(const json& plan, const Disk& before, const Disk& after, const std::string& root) {
  return Disagreements(plan, LayoutOf(before), LayoutOf(after), root);
}

#ifdef _WIN32
bool gShrink = false;

// Runs the module's pass on the folder as it is now, as the simulator does at its start or stop:
// the module is loaded into this process once, and its routine called.
Disk ModulePass(int pass, const Sandbox& sandbox) {
  static const HMODULE module = LoadLibraryW(Beside("Korvanel.dll").c_str());
  static const auto* linkage =
      module == nullptr ? nullptr : reinterpret_cast<const ModuleLinkage*>(GetProcAddress(module, "Linkage"));
  if (linkage == nullptr) {
    std::cerr << Beside("Korvanel.dll").string() << " cannot be loaded, or has no Linkage record: build the module\n";
    std::exit(1);
  }
  pass == 0 ? linkage->start() : linkage->stop();
  return ReadDisk(sandbox.root());
}

// Where the plan and the module disagree on pass `pass` of case `c`; none when they agree.
std::vector<std::string> DisagreementsOn(const AgreementCase& c, int pass) {
  Sandbox sandbox;
  const std::string root = Prepared(c, sandbox);
  json plan;
  std::string error;
  if (!Planned(pass, plan, error)) return {error};
  const Disk before = ReadDisk(sandbox.root());
  const std::vector<std::string> lines = Compared(plan, before, ModulePass(pass, sandbox), root);
  ClearLinuxDisk(sandbox.root());
  return lines;
}

// Case `c` less every key line, folder and file whose absence keeps the plan and the module
// disagreeing on pass `pass`: the smallest case that shows the fault, to find its cause by.
AgreementCase Shrunk(AgreementCase c, int pass) {
  for (ConfigSection& section : c.sections) {
    for (size_t i = section.lines.size(); i-- > 0;) {
      const KeyLine line = section.lines[i];
      section.lines.erase(section.lines.begin() + static_cast<long>(i));
      if (DisagreementsOn(c, pass).empty()) section.lines.insert(section.lines.begin() + static_cast<long>(i), line);
    }
    if (section.present && section.lines.empty()) {
      section.present = false;
      if (DisagreementsOn(c, pass).empty()) section.present = true;
    }
  }
  // A folder goes with all inside it; the folders inside a folder come after it.
  for (size_t i = c.folders.size(); i-- > 0;) {
    AgreementCase smaller = c;
    const std::string folder = c.folders[i] + "/";
    auto inside = [&](const std::string& name) { return name + "/" == folder || name.compare(0, folder.size(), folder) == 0; };
    smaller.folders.erase(std::remove_if(smaller.folders.begin(), smaller.folders.end(), inside), smaller.folders.end());
    smaller.files.erase(std::remove_if(smaller.files.begin(), smaller.files.end(), inside), smaller.files.end());
    if (!DisagreementsOn(smaller, pass).empty()) c = smaller;
  }
  for (size_t i = c.files.size(); i-- > 0;) {
    const std::string file = c.files[i];
    c.files.erase(c.files.begin() + static_cast<long>(i));
    if (DisagreementsOn(c, pass).empty()) c.files.insert(c.files.begin() + static_cast<long>(i), file);
  }
  return c;
}
#endif

// Runs case `c`.
void RunCase(const AgreementCase& c) {
  const std::string context = "case " + std::to_string(c.number) + " (run it alone with agreement_tests --case " +
                              std::to_string(c.number) + ")";
  Sandbox sandbox;
  const std::string root = Prepared(c, sandbox);
  json plans[2];
  for (int pass = 0; pass < 2; ++pass) {
    std::string error;
    if (!Planned(pass, plans[pass], error)) {
      ADD_FAILURE() << context << ": " << error << "\n" << Described(c);
      return;
    }
  }
  const Disk before = ReadDisk(sandbox.root());
  // What Windows cannot remove by the names it takes for devices goes now, as the sandbox goes.
  struct Cleared {
    const Sandbox& sandbox;
    ~Cleared() { ClearLinuxDisk(sandbox.root()); }
  } cleared{sandbox};

  Disk after[2];
  const auto kept = KeptOutcomes().find(c.number);
  const bool keptHolds = kept != KeptOutcomes().end() && kept->second.fingerprint == c.Fingerprint();
#ifdef _WIN32
  Outcome outcome{c.Fingerprint(), {}};
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) LayOut(c, sandbox);
    after[pass] = ModulePass(pass, sandbox);
    outcome.moves[pass] = Moves(after[pass]);
    // The native run rebuilds the disk from the moves alone: they must tell all of it.
    Disk rebuilt;
    if (!Moved(before, outcome.moves[pass], rebuilt) || rebuilt.files != after[pass].files ||
        rebuilt.folders != after[pass].folders) {
      ADD_FAILURE() << context << ": the moves " << outcome.moves[pass] << " do not tell the disk after the module's "
                    << kPassWords[pass] << "\n" << Described(c);
    }
    if (!gRegenerate && keptHolds && outcome.moves[pass] != kept->second.moves[pass]) {
      ADD_FAILURE() << context << ": the module's " << kPassWords[pass]
                    << " no longer moves what outcomes.txt keeps\n  kept: " << kept->second.moves[pass]
                    << "\n  now:  " << outcome.moves[pass] << "\n" << Described(c);
    }
  }
  if (gRegenerate) {
    gNewOutcomes[c.number] = outcome;
  } else if (!keptHolds) {
    ADD_FAILURE() << context << ": outcomes.txt keeps no outcome of it as it is made now: write them with --regenerate";
  }
#else
  if (!keptHolds || !Moved(before, kept->second.moves[0], after[0]) || !Moved(before, kept->second.moves[1], after[1])) {
    ADD_FAILURE() << context << ": outcomes.txt keeps no outcome of it as it is made now: write them with "
                  << "agreement_tests.exe --regenerate under Wine";
    return;
  }
#endif

  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<std::string> lines = Compared(plans[pass], before, after[pass], root);
    if (lines.empty()) continue;
    ADD_FAILURE() << context << ", " << kPassWords[pass] << ": the plan and the module disagree\n"
                  << Described(c) << "  plan after:" << PlannedLayout(plans[pass]) << "\n  module moved: "
                  << Moves(after[pass]) << "\n    " << Listed(lines, "\n    ");
#ifdef _WIN32
    if (gShrink) {
      const AgreementCase smallest = Shrunk(c, pass);
      std::cout << context << ", " << kPassWords[pass] << ", at its smallest:\n"
                << Described(smallest) << "    " << Listed(DisagreementsOn(smallest, pass), "\n    ") << "\n";
    }
#endif
  }
}

class Agreement : public testing::TestWithParam<unsigned> {};

TEST_P(Agreement, PlanForetellsWhatTheModuleDoes) {
  unsigned ran = 0;
  for (unsigned number = GetParam(); number < kCaseCount; number += kShards) {
    if (gOnlyCase >= 0 && number != static_cast<unsigned long>(gOnlyCase)) continue;
    RunCase(MakeCase(number));
    ++ran;
  }
  std::cout << ran << " cases run\n";
}

INSTANTIATE_TEST_SUITE_P(Shard, Agreement, testing::Range(0u, kShards));

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--regenerate") == 0) {
      gRegenerate = true;
#ifdef _WIN32
    } else if (std::strcmp(argv[i], "--shrink") == 0) {
      gShrink = true;
#endif
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
      char* end = nullptr;
      gOnlyCase = std::strtol(argv[++i], &end, 10);
      if (*argv[i] == '\0' || *end != '\0' || gOnlyCase < 0 || gOnlyCase >= static_cast<long>(kCaseCount)) {
        std::cerr << "--case " << argv[i] << ": give the number of a case, from 0 to " << kCaseCount - 1 << "\n";
        return 2;
      }
    } else {
      std::cerr << "unknown argument " << argv[i] << "; besides GoogleTest's: --case N, --regenerate, --shrink\n";
      return 2;
    }
  }
#ifndef _WIN32
  if (gRegenerate) {
    std::cerr << "--regenerate writes what the real module does: run it under Wine, from the win32 build\n";
    return 2;
  }
#endif
  const int status = RUN_ALL_TESTS();
  if (gRegenerate) WriteOutcomes();
  return status;
}
