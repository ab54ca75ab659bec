// Runs the companion as a user does, as a child process, and collects what it printed.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
  int status;
  std::string out;  // standard output, line ends as "\n"
  std::string err;  // standard error, the same
};

// Runs the tool built with these tests with `arguments`, in the current folder.
ToolResult RunTool(const std::vector<std::string>& arguments);
