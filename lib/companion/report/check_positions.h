// What `check` finds about each position on its own, and about the configuration as a whole: the
// verdicts and the findings that come with them.
#pragma once

#include "lib/companion/report/check_report.h"
#include "lib/reader/profile_lines.h"

// A value that the system's profile reader gives otherwise than `line` (the line the reader takes
// for the position) holds it.
void ReadOtherwise(CheckReport& report, const Pass& pass, const ProfileLine& line, const PositionReport& position);

// The configuration file is missing or cannot be read: what the module then does.
void ConfigMissing(CheckReport& report);

// The verdict of `position`, a position of `section`, and the findings about it alone.
void JudgePosition(CheckReport& report, const SectionReport& section, PositionReport& position);

// Keys of `section` not set, or set to nothing (`state`): one finding for them all, a warning only
// where files of the names they give exist.
void UnsetKeys(CheckReport& report, const SectionReport& section, KeyState state);

// Whether the file lists nothing at all, as a fresh install's does: no key of any position is
// there, and no file of the names that the missing keys then give exists.
bool NothingListed(const CheckReport& report);

// A note for a file that lists nothing: how to list a file.
void NothingListedNote(CheckReport& report);

// A note for a temporary file that an edit cut off left.
void EditLeftover(CheckReport& report);
