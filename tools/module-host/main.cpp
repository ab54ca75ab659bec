// module-host: stands in for the flight simulator's loader. From the current folder (the
// simulator's folder) it loads a module, finds its Linkage and ImportTable records by name, checks
// their fixed values, calls the start routine, then the stop routine, and unloads the library.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/companion/system/system_windows.h"
#include "module/records.h"

namespace {

// Eight digits at least, so 0 reads 0x00000000. The cast keeps the low 32 bits, which is all that
// unsigned long holds on Windows; the ten characters and the terminator fit in `text`.
std::string Hex(uintptr_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

// Whether `address` lies in the image of `module`, as a routine of the module must.
bool InsideModule(HMODULE module, const void* address) {
  // A loaded module's handle is the base address of its image, and VirtualQuery gives that base
  // for an address within it. An address in another library or on the heap has another base, and
  // one that cannot be queried fails the size test.
  MEMORY_BASIC_INFORMATION info;
  return address != nullptr && VirtualQuery(address, &info, sizeof info) == sizeof info &&
         info.AllocationBase == module;
}

// One line for each record value that is not what the simulator requires.
std::vector<std::string> CheckRecords(HMODULE module, const ModuleLinkage* linkage, const ModuleImports* imports) {
  // Gathers every fault instead of stopping at the first, so that one run reports them all. An
  // empty result also promises main that both records exist.
  std::vector<std::string> faults;
  auto expect = [&](const char* field, uintptr_t found, uintptr_t expected) {
    if (found != expected) faults.push_back(std::string(field) + " is " + Hex(found) + ", expected " + Hex(expected));
  };
  // A routine's address depends on where the module was loaded, so there is no fixed value to
  // compare it with; it is tested by where it lies.
  auto expectRoutine = [&](const char* field, ModuleRoutine routine) {
    if (!InsideModule(module, reinterpret_cast<const void*>(routine))) {
      faults.push_back(std::string(field) + " is " + Hex(reinterpret_cast<uintptr_t>(routine)) +
                       ", expected the address of a routine inside the module");
    }
  };
  // A missing record counts as one fault, and its fields are not read.
  if (linkage == nullptr) {
    faults.push_back("no export named Linkage, expected the module's linkage record");
  } else {
    expect("Linkage field 1 (module identifier)", linkage->moduleId, kModuleId);
    expectRoutine("Linkage field 2 (start routine)", linkage->start);
    expectRoutine("Linkage field 3 (stop routine)", linkage->stop);
    expect("Linkage field 4", linkage->reserved1, 0);
    expect("Linkage field 5", linkage->reserved2, 0);
    expect("Linkage field 6 (interface version)", linkage->version, kModuleInterfaceVersion);
    expect("Linkage field 7", reinterpret_cast<uintptr_t>(linkage->next), 0);
  }
  if (imports == nullptr) {
    faults.push_back("no export named ImportTable, expected the module's import record");
  } else {
    expect("ImportTable word 1", imports->words[0], 0);
    expect("ImportTable word 2", imports->words[1], 0);
  }
  return faults;
}

}  // namespace

// Returns 0 after a full run or the help, 1 where the module cannot be loaded or its records are
// wrong, and 2 for a mistake on the command line.
int main(int argc, char** argv) {
  CLI::App app{"Loads a Flight Simulator 2004 module the way the simulator does, from the current folder, "
               "checks its records and runs its start and stop routines."};
  std::string modulePath = "modules\\Korvanel.dll";
  unsigned starts = 1;
  unsigned stops = 1;
  app.add_option("module", modulePath, "The module to load, relative to the current folder")
      ->capture_default_str();
  auto* startOnly = app.add_flag("--start-only", "Run only the start routine (what the simulator does at start)");
  auto* stopOnly = app.add_flag("--stop-only", "Run only the stop routine (what the simulator does at stop)");
  app.add_option("--starts", starts, "How many times to run the start routine")->capture_default_str();
  app.add_option("--stops", stops, "How many times to run the stop routine, after the starts")->capture_default_str();
  // Both flags together would set both counts to 0 and run nothing, so the parser refuses the
  // pair.
  startOnly->excludes(stopOnly);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help is a success; every mistake on the command line exits with 2.
    return app.exit(error) == 0 ? 0 : 2;
  }
  // A flag overrides the other routine's count: `--start-only --starts 2 --stops 3` runs two
  // starts and no stop.
  if (*startOnly) stops = 0;
  if (*stopOnly) starts = 0;

  const std::string name = "module-host: " + modulePath;
  HMODULE module = LoadLibraryA(modulePath.c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "%s: cannot be loaded: %s; put the module there, or name it, relative to the simulator's folder\n",
                 name.c_str(), SystemMessage(GetLastError()).c_str());
    return 1;
  }
  // Both exports are data, not functions, so the address found is cast to the record itself. It is
  // null where the name is not exported, which CheckRecords reports.
  const auto* linkage = reinterpret_cast<const ModuleLinkage*>(GetProcAddress(module, "Linkage"));
  const auto* imports = reinterpret_cast<const ModuleImports*>(GetProcAddress(module, "ImportTable"));
  const std::vector<std::string> faults = CheckRecords(module, linkage, imports);
  for (const std::string& fault : faults) std::fprintf(stderr, "%s: %s\n", name.c_str(), fault.c_str());
  // Must come before any use of `linkage` below: past this point it is not null, and both its
  // routines lie inside the module.
  if (!faults.empty()) {
    std::fprintf(stderr, "%s: not a module the simulator can use; build it again, or take it from a release archive\n",
                 name.c_str());
    FreeLibrary(module);
    return 1;
  }

  std::printf("%s: loaded, module %s, interface %s\n", name.c_str(), Hex(linkage->moduleId).c_str(),
              Hex(linkage->version).c_str());
  // All the starts run before the first stop: with `--starts 2 --stops 1` the order is start,
  // start, stop. A count of 0 skips its loop.
  for (unsigned i = 0; i < starts; ++i) {
    linkage->start();
    std::printf("%s: start routine returned\n", name.c_str());
  }
  for (unsigned i = 0; i < stops; ++i) {
    linkage->stop();
    std::printf("%s: stop routine returned\n", name.c_str());
  }
  // `linkage` and `imports` point into the module's image, so neither may be read after this.
  FreeLibrary(module);
  std::printf("%s: unloaded\n", name.c_str());
  return 0;
}
