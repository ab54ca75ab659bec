// The one identity of a name: the file it names, told as the platform tells it. Two spellings with
// one identity are one file, so the model, `check` and every comparison of names use this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `name` resolved as the platform resolves it before it looks at the disk: relative to the current
// folder (the simulator's folder), "\" and "/" one separator, repeated separators one, "." and ".."
// resolved, and, where the platform ignores letter case, in one letter case. Folders are separated
// by "/" in the result, whatever the platform. The empty name stays empty: it names nothing. A part
// that stands on disk beside another name that differs from it in letter case only (a.bgl beside
// A.BGL, which a Linux disk holds as two files) keeps its own spelling: Wine takes the spelling
// given first, so the two are two files. A device of Windows has the identity that Windows gives
// it, "//./" and its name in capitals ("//./CON" for "con" and "aux.bgl" alike "//./AUX").
std::string NameIdentity(const std::string& name);

// `name` resolved as NameIdentity resolves it, but in no one letter case: each part that stands on
// disk now as the disk spells it (the spelling given where it stands so, else the first in its
// folder in any letter case, as Wine finds it), the rest as given. What the model keeps a file
// under, so that it can tell letter-case twins apart as Wine does.
std::string NameOnDisk(const std::string& name);

// An identity, or a name on disk, with every letter in the one case in which the platform compares
// names: two of them that differ in letter case only are one text.
std::string FoldedIdentity(const std::string& identity);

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

// The device of Windows that `name` names, as Windows names it ("CON" for "con", "AUX" for
// "aux.bgl2"): a name whose last part is CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9 (and
// CONIN$ and CONOUT$ where the system takes them for devices, as Wine does), in any letter case and
// with any extension, in any folder. A device is no file: nothing stands under its name as a file,
// no rename from or to it succeeds, and a file of that name on a Linux disk is out of every Windows
// program's reach. Empty for a name that names no device.
std::string DeviceNamed(const std::string& name);

// The names beside `name` on disk that differ from its last part in letter case only, each spelt
// as `name` with its last part as the disk spells the other: what Wine takes for `name` once no
// file stands under the spelling given. A Linux disk may hold such names; on Windows there are
// none. In the system's code page; one that the code page cannot spell is left out, as no
// configuration can name it.
std::vector<std::string> LetterCaseTwins(const std::string& name);

// A file or folder as the platform tells it apart from every other, whatever its name: device and
// inode natively, volume serial number and file index on Windows.
struct DiskObject {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const DiskObject& other) const { return volume == other.volume && file == other.file; }
};

// What `name` reaches on disk now, written to `reached`: every link (and on Windows every junction)
// on its way followed, the last part's too, as a rename under Wine moves what a link there leads
// to. False where it reaches nothing, or names a device.
bool ReachedOnDisk(const std::string& name, DiskObject& reached);

// Looks at each of `names` on disk at once, in a check or plan that asks what each is one by one
// later: under Windows, what its folder's listing tells of a name is trusted once the folder, looked
// at again after the name, has not changed since it was listed (nothing was renamed onto the name
// meanwhile), and one such look at a folder answers for every name looked at before it. Natively
// nothing: no listing is trusted there.
void LookAtNamesFirst(const std::vector<std::string>& names);

// How many names the name rules have opened to be looked at (on Windows, for what they reach and
// their file index) since the program started: what the tests count the costly looks by. Natively
// none is opened; a name's numbers come from the look at it.
std::uint64_t NamesOpenedToLook();

// The folders on disk that hold what `name` reaches (or would hold it, where it reaches nothing),
// from the nearest up to the root of its disk. Natively as the disk holds them, every link
// followed; on Windows the folders above its full name, each as it reaches on disk.
std::vector<DiskObject> FoldersHolding(const std::string& name);

// What of the simulator's own set-up a rename of `name` would move: the simulator's folder (the
// current folder), the modules folder, the configuration or the module itself, or a folder that
// holds one of them. A pass that renames one of them takes the simulator's modules, or the module's
// own configuration, away from where they are looked for, and nothing then renames them back.
// Told by the identity of the name, and by what it reaches on disk (ReachedOnDisk), so that a link
// on the way ("up" leading to "..", so that "up\modules" is the modules folder) walks around
// nothing. kNone for every other name, a file or folder inside the modules folder among them.
enum class OwnFile { kNone, kSimulatorFolder, kModulesFolder, kConfiguration, kModule };
struct OwnFileReach {
  OwnFile what = OwnFile::kNone;
  bool itself = true;  // the name reaches that file itself; false: a folder that holds it
};
OwnFileReach OwnFileMovedBy(const std::string& name);
