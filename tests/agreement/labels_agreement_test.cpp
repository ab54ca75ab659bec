// Labels held to the module itself: under Wine, Korvanel.dll in the modules folder, loaded by
// module-host as the simulator loads it, makes a sequence of starts and stops on groups whose
// variants are all of one size and one time; after each, every file shows the label it was given,
// and the file that `next` named for the next flight, by its label, is the one the module's start
// then put under the active name. Natively, where no module runs, the companion's `run` makes the
// passes, as the module's stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

ProgramResult Korvanel(const std::vector<std::string>& arguments) {
  return RunProgram(ProgramBeside("korvanel"), arguments);
}

// The simulator's start or its stop: the module's routine under Wine, the companion's run natively.
void Pass(const std::string& pass) {
#ifdef _WIN32
  const ProgramResult host = RunProgram(ProgramBeside("module-host"), {pass == "start" ? "--start-only" : "--stop-only"});
#else
  const ProgramResult host = Korvanel({"run", pass});
#endif
  ASSERT_EQ(host.status, 0) << host.out << host.err;
}

// Each group's label under its active name as check shows it, by section and position.
std::map<std::string, json> ActiveLabels(const json& check) {
  std::map<std::string, json> labels;
  for (const json& section : check["sections"]) {
    for (const json& position : section["positions"]) {
      if (position["names"].empty() || !position["names"][0]["exists"].get<bool>()) continue;
      labels[section["section"].get<std::string>() + " " + std::to_string(position["position"].get<int>())] =
          position["names"][0]["label"];
    }
  }
  return labels;
}

TEST(LabelsAgreement, LabelsStayOnTheirFilesThroughTheModulesPassesAndTellItsNextFlight) {
  Sandbox sandbox;
#ifdef _WIN32
  fs::copy_file(Beside("Korvanel.dll"), sandbox.root() / "modules" / "Korvanel.dll");
#endif
  // A group of each pass, a path in both sections, and one listed twice.
  sandbox.WriteConfig("[PathSwap2]\r\nDynamicScenery1=a.bgl\r\nDynamicScenery2=b.bgl\r\nDynamicScenery3=b.bgl\r\n"
                      "DynamicScenery4=c.bgl\r\n[PathSwap3]\r\nDynamicScenery1=t.bmp\r\nDynamicScenery2=c.bgl\r\n");
  const std::vector<std::string> files = {"a.bgl", "a.bgl2", "b.bgl", "b.bgl2", "c.bgl", "c.bgl2",
                                          "c.bgl3", "t.bmp", "t.bmp2", "t.bmp3"};
  const fs::file_time_type time = fs::last_write_time(sandbox.root() / "modules") - std::chrono::hours(24);
  for (size_t i = 0; i < files.size(); ++i) {
    sandbox.Write(files[i], "v" + std::to_string(i));
    fs::last_write_time(sandbox.root() / files[i], time);
  }
  const std::vector<std::vector<std::string>> names = {
      {"start", "1", "active"}, {"start", "1", "second"}, {"start", "2", "active"}, {"start", "2", "second"},
      {"stop", "2", "active"},  {"stop", "2", "second"},  {"stop", "2", "third"},   {"stop", "1", "active"},
      {"stop", "1", "second"},  {"stop", "1", "third"}};
  std::map<std::string, std::string> given;  // by what each file holds
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string label = "Label " + std::to_string(i);
    const ProgramResult result = Korvanel({"label", names[i][0], names[i][1], names[i][2], label});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    given["v" + std::to_string(i)] = label;
  }
  for (const char* pass : {"start", "stop", "start", "start", "stop", "stop", "stop", "start", "stop"}) {
    SCOPED_TRACE(std::string("after the module's ") + pass);
    // The path listed twice and the one in both sections are warned of (status 1).
    const ProgramResult next = Korvanel({"check", "--json"});
    ASSERT_EQ(next.status, 1) << next.out;
    std::map<std::string, json> told;
    const json before = json::parse(next.out);
    for (const json& section : before["sections"]) {
      for (const json& position : section["positions"]) {
        if (position["next_flight"].is_null()) continue;
        told[section["section"].get<std::string>() + " " + std::to_string(position["position"].get<int>())] =
            position["next_flight"]["label"];
      }
    }
    Pass(pass);
    const ProgramResult check = Korvanel({"check", "--json"});
    EXPECT_EQ(check.status, 1) << check.out;
    const json report = json::parse(check.out);
    for (const json& finding : report["findings"]) {
      EXPECT_EQ(finding["code"].get<std::string>().rfind("label", 0), std::string::npos) << finding.dump();
    }
    for (const json& section : report["sections"]) {
      for (const json& position : section["positions"]) {
        for (const json& name : position["names"]) {
          if (!name["exists"].get<bool>()) continue;
          EXPECT_EQ(name["label"], given[ReadFile(sandbox.root() / name["name"].get<std::string>())]) << name.dump();
        }
      }
    }
    if (std::string(pass) == "start") {
      EXPECT_EQ(ActiveLabels(report), told);
    }
  }
}

}  // namespace
