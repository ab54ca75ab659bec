// The reports as tables for people and as JSON for scripts; the JSON shapes are described in the
// help of each command (main.cpp).
#pragma once

#include <ostream>

#include "check.h"
#include "pass_report.h"

void PrintCheck(const CheckReport& report, std::ostream& out, bool colour);
void PrintCheckJson(const CheckReport& report, std::ostream& out);

void PrintPass(const PassReport& report, const std::string& folder, std::ostream& out, bool colour);
void PrintPassJson(const PassReport& report, const std::string& folder, std::ostream& out);
