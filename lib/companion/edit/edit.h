// `add`, `set` and `remove` on the disk: the configuration read, the request checked against what
// only the disk can tell, the bytes rewritten (configuration_edit.h) and put in the file's place
// safely (safe_replace.h). The companion's commands and the window edit through this one function.
#pragma once

#include "lib/companion/edit/configuration_edit.h"

// Changes modules\Korvanel.ini below the current folder (the simulator's folder) as asked, or
// refuses and leaves the file byte for byte as it was. Refused besides what RequestRefusal and
// RewriteConfiguration refuse: a path whose renames move the simulator's own files (own_files.h);
// a folder without a modules folder; a configuration that is a folder or no file (a device, a
// pipe), a link that leads to no file, one file under several names (hard links), or one that
// cannot be read or is read-only; a position that no longer reads what the caller showed
// (EditRequest::expected); a file that another program changed while the edit was made; and an
// edit while another one holds the edits' lock for longer than this one waits. The lock is held from
// before the file is read until it is replaced, so that edits at once (the console's, the window's)
// each keep the other's line; the file is read once, and replaced only where it still holds those
// bytes, under the same identity. A configuration that is a symbolic link is written through.
EditResult EditConfiguration(const EditRequest& request);
