// What `check` finds where groups meet: one path under two keys of a section or in both sections,
// a name of one group that is a name of another, and a name inside a folder that another group
// renames.
#pragma once

#include <string>

#include "lib/companion/report/check_report.h"

// Paths under more than one key of `section`: a finding for each, and the verdict of a path listed
// twice for each of its positions.
void SamePathTwice(CheckReport& report, SectionReport& section);

// Paths in more than one section: each pass acts on them on its own terms, and they share a holding
// name.
void PathInBothSections(CheckReport& report);

// Groups of different paths that meet: a name of one is a name of another (a file listed beside its
// own variant, say), or lies inside a folder that another renames.
void GroupsThatMeet(CheckReport& report);

// Where `name` is also a name of a group other than that of `self`, as "[PathSwap3] DynamicScenery2";
// empty when it is none. Such a name is no stray file to delete.
std::string ListedElsewhere(const CheckReport& report, const Place& self, const std::string& name);
