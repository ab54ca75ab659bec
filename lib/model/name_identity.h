// The one identity of a name: the file it names, told as the platform tells it. Two spellings with
// one identity are one file, so the model, `check` and every comparison of names use this.
#pragma once

#include <string>

// `name` resolved as the platform resolves it before it looks at the disk: relative to the current
// folder (the simulator's folder), "\" and "/" one separator, repeated separators one, "." and ".."
// resolved, and, where the platform ignores letter case, in one letter case. Folders are separated
// by "/" in the result, whatever the platform. The empty name stays empty: it names nothing.
std::string NameIdentity(const std::string& name);

// What the platform drops from the end of `name` before it looks at the disk: the dots and blanks
// at the end of its last part ("a.bgl. " names the file "a.bgl"), where that part keeps something
// else. Empty when it drops nothing.
std::string DroppedFromEnd(const std::string& name);

// Whether `inner` lies inside the folder `outer`, both identities; then `tail` is the rest of
// `inner` after `outer` and its separator.
bool IsInside(const std::string& inner, const std::string& outer, std::string* tail = nullptr);

// The name of `tail` (a part of an identity, as IsInside gives it) inside the folder `folder`, spelt
// as the configuration spells names, with backslashes.
std::string NameInside(const std::string& folder, const std::string& tail);

// What of the simulator's own set-up a rename of `name` would move, told by identity: the
// simulator's folder (the current folder) or a folder that holds it, the modules folder, the
// configuration, or the module itself. A pass that renames one of them takes the simulator's
// modules, or the module's own configuration, away from where they are looked for, and nothing then
// renames them back. kNone for every other name, a file or folder inside the modules folder among
// them.
enum class OwnFile { kNone, kSimulatorFolder, kModulesFolder, kConfiguration, kModule };
OwnFile OwnFileMovedBy(const std::string& name);
