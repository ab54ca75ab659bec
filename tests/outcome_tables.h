// Every combination of present and absent variant names for one position, and what one pass makes
// of it. Each row is a layout before and after, one character per name of `columns`: a letter for
// each distinct file and a dash for a name that does not exist.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lib/model/name_model.h"

struct OutcomeRow {
  const char* before;
  const char* after;
};

struct OutcomeTable {
  const Pass& pass;
  std::vector<Role> columns;
  std::vector<OutcomeRow> rows;
};

inline const std::vector<OutcomeTable>& OutcomeTables() {
  static const std::vector<OutcomeTable> tables = {
      {kStartPass,
       {kActive, kSecond, kHolding},
       {{"ab-", "ba-"}, {"a--", "-a-"}, {"-b-", "b--"}, {"---", "---"},
        {"abc", "abc"}, {"a-c", "ac-"}, {"-bc", "bc-"}, {"--c", "-c-"}}},
      {kStopPass,
       {kActive, kSecond, kThird, kHolding},
       {{"abc-", "cab-"}, {"ab--", "-ab-"}, {"a-c-", "ca--"}, {"a---", "-a--"},
        {"-bc-", "c-b-"}, {"-b--", "--b-"}, {"--c-", "c---"}, {"----", "----"},
        {"abcd", "abcd"}, {"ab-d", "adb-"}, {"a-cd", "adc-"}, {"a--d", "ad--"},
        {"-bcd", "cdb-"}, {"-b-d", "-db-"}, {"--cd", "cd--"}, {"---d", "-d--"}}},
  };
  return tables;
}

// How the tests read the tables. A layout is what stands under each name of one group, indexed by
// Role: a letter for each file (its contents), '-' for a name that does not exist.
using Layout = std::string;
const Layout kNothing(kRoleCount, '-');

// The layout that a row's letters (its before or its after) give by the columns of `table`; the
// names that are not its columns hold nothing.
inline Layout LayoutOf(const OutcomeTable& table, const char* letters) {
  Layout layout = kNothing;
  for (size_t i = 0; i < table.columns.size(); ++i) layout[table.columns[i]] = letters[i];
  return layout;
}

// A layout as a row of `table` writes it.
inline std::string InColumns(const OutcomeTable& table, const Layout& layout) {
  std::string letters;
  for (Role name : table.columns) letters += layout[name];
  return letters;
}

// The files of `layout` for the group of `path`: each of its names that holds a file, with the
// file's letter as its contents.
inline std::map<std::string, std::string> FilesOf(const Layout& layout, const std::string& path) {
  std::map<std::string, std::string> files;
  for (unsigned name = 0; name < kRoleCount; ++name) {
    if (layout[name] != '-') files[VariantNameOf(path, static_cast<Role>(name))] = std::string(1, layout[name]);
  }
  return files;
}

// The layout of the group of `path` that `find` shows, by the contents it gives for each name, or
// none; contents that are no single letter show as '?'.
inline Layout LayoutFound(const std::string& path, const std::function<const std::string*(const std::string&)>& find) {
  Layout layout = kNothing;
  for (unsigned name = 0; name < kRoleCount; ++name) {
    if (const std::string* contents = find(VariantNameOf(path, static_cast<Role>(name)))) {
      layout[name] = contents->size() == 1 ? (*contents)[0] : '?';
    }
  }
  return layout;
}

// The layout of the group of `path` among `files` (by name, as Sandbox::Files gives them).
inline Layout LayoutIn(const std::map<std::string, std::string>& files, const std::string& path) {
  return LayoutFound(path, [&](const std::string& name) -> const std::string* {
    const auto found = files.find(name);
    return found == files.end() ? nullptr : &found->second;
  });
}
