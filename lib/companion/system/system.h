// What the companion needs of the system beyond the module's two calls: looking at a name on
// disk, entering the simulator's folder, the system's words for a failed rename, and what the
// terminal can show. One implementation for Windows, one for POSIX systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What stands under a name. Whether anything does, and which, as the platform's rename finds it: a
// symbolic link is there itself, even one that leads nowhere, as a rename moves the link. What it
// is, as the module's other calls find it, which follow a link: a folder or a file, its size, its
// date and its names (a link that leads nowhere has none of these).
struct NameFacts {
  bool exists = false;
  bool folder = false;
  std::uint64_t size = 0;     // bytes, for a file
  std::int64_t modified = 0;  // last written, in seconds since 1970-01-01 UTC
  // Which file, folder or link stands under the name, whatever its name: the same two numbers for
  // the same one before and after a rename; both 0 where the system does not tell.
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint32_t links = 0;  // how many names the file has on its disk (hard links); 0 where not told
};

// Which system's numbers NameFacts::volume and ::file are: "windows" (the volume serial number and
// the file index) or "linux" (the device and the inode). Under Wine the file index is the inode,
// but the volume serial number is Wine's own for the drive, not the device.
extern const char* const kIdentitySystem;

// Looks at `name` exactly as the module hands names to the platform (relative to the current folder).
// While a check, plan or refresh is open (KeptLookUps, lib/model/kept_look_ups.h), what it found of
// a name is kept and handed out again: one look at the disk for each name.
NameFacts LookUpName(const std::string& name);

// Whether the disk that holds `name` keeps a file's identity (NameFacts::volume and ::file) while
// the file lives, through every rename: not so on FAT and exFAT, whose numbers come from where a
// name stands in its folder (Windows: the file system's name from GetVolumeInformation; natively
// the file system's type), so that a rename may give a file another number and another file its
// own. True where the system does not tell.
bool KeepsIdentity(const std::string& name);

// How many times LookUpName has looked at the disk since the program started: what the tests and
// the benchmark count a check's looks by.
std::uint64_t NamesLookedUpOnDisk();

// The file or folder that `name` (as the module names files) reaches once every symbolic link on
// its way is followed, in full as this system's own calls name it: natively its Linux path, on
// Windows its final path (without "\\?\"). False where it reaches none (a link that leads
// nowhere), or the system cannot tell (Windows XP, which has no links to files).
bool FileReached(const std::string& name, std::string& file);

// The folder that holds `file`, a path as FileReached gives it, named so too.
std::string FolderOf(const std::string& file);

// Whether `file`, a path as FileReached gives it, lies in the folder that `folder` (named as the
// module names files) reaches.
bool FileIsIn(const std::string& file, const std::string& folder);

// The name `name` (a last part) would have in the folder that holds `file`, a path as FileReached
// gives it.
std::string NameBeside(const std::string& file, const std::string& name);

// The names of what stands in the folder that holds `file`, a path as FileReached gives it.
std::vector<std::string> NamesBeside(const std::string& file);

// Makes `folder` the current folder. False, with the reason in `problem`, when it cannot.
bool EnterFolder(const std::string& folder, std::string& problem);

// The folder that holds this program, in full.
std::string ProgramFolder();

// Whether this program's console is its own, as when it was double-clicked: the console then
// closes as soon as the program ends. False where there is no such thing (POSIX systems).
bool ConsoleIsOwn();

// The current folder, in full.
std::string CurrentFolder();

// The current folder in full as a name the module could be given, in the system's code page. False
// where a letter of it has no byte of its own there (see ArgumentInSystemText).
bool CurrentFolderAsName(std::string& name);

// `name` in full, with its drive, as a name that gives the module the same file: its folders as
// the system completes them, its last part as it is spelt (Windows would drop dots and blanks at
// its end, but not from the variant names, where a suffix follows them). Natively a name that
// begins with "/", a Linux path under Wine, goes through the drive of the Wine prefix whose folder
// is the nearest one above it (DriveNameOf, wine_names.h), and any other stays as it is; on Windows
// every name goes through GetFullPathNameA (under Wine that finds the same drive for a Linux path).
// False, with why in `problem`, where no drive reaches it.
bool NameWithDrive(const std::string& name, std::string& named, std::string& problem);

// What became of reading a file. kNotAFile: a device, a pipe or a socket, which is not read, as
// reading one may wait for ever or never end.
enum class FileState { kRead, kMissing, kFolder, kNotAFile, kUnreadable };

// Reads a file named as the module names it, handing its bytes to `take` a piece at a time until
// it returns false; for one that cannot be read, the system's words for why in `problem`, and for
// kNotAFile what it is ("a named pipe (FIFO)"). Only a regular file (through any links) is read,
// and the look never waits: natively it is opened without blocking and looked at again once open.
FileState ReadFileInChunks(const std::string& name, const std::function<bool(const char*, std::size_t)>& take,
                           std::string& problem);

// Whether this user may rename names in the folder that holds `name`; if not, the system's words
// for why in `problem`. Where the system cannot tell beforehand (Windows), true.
bool MayRenameIn(const std::string& name, std::string& problem);

// The system's words for why the last call failed; call it right after the failed call.
std::string LastSystemError();

// What made the system refuse a call, as far as what a user can do about it goes: a file in use
// (another program holds it open), this user's rights, a disk that is read-only, a full disk, or
// another cause.
enum class RefusalCause { kInUse, kAccessDenied, kReadOnly, kNoSpace, kOther };

// The system's words for why a call failed, and its cause.
struct SystemRefusal {
  std::string words;
  RefusalCause cause = RefusalCause::kOther;
};

// LastSystemError with its cause; call it right after the failed call.
SystemRefusal LastSystemRefusal();

// Why LookUpName could not look at `name` where something other than its absence stopped it (a
// folder on its way that this user may not enter): the system's words and its cause. Empty words
// where the name stands there, or simply does not.
SystemRefusal LookUpRefusal(const std::string& name);

// Whether the system's own names (a folder as the system names it, a command-line argument) are in
// its code page, as on Windows; on POSIX systems they are the bytes of the file system, mostly UTF-8,
// where configuration text is Windows-1252.
extern const bool kSystemNamesInCodePage;

// Text in the system's code page made UTF-8, for JSON.
std::string SystemTextToUtf8(const std::string& text);

// Whether the terminal reads bytes as UTF-8 (so that only whole, printable sequences go to it).
bool TerminalIsUtf8();

// Whether the file under `name` may not be written: its read-only attribute (Windows), or no write
// permission bit at all (POSIX, where root's access() would say yes regardless).
bool IsReadOnlyFile(const std::string& name);

// The names of what stands in the folder `folder` (named as the module names files), as they stand
// on disk; none where it is no folder or cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

// The UTF-16 units of text in the system's code page.
std::u16string SystemTextToUtf16(const std::string& text);

// A command-line argument in the system's code page, as the module would read it from the
// configuration. False when it holds a character the code page cannot hold: natively the argument
// is UTF-8 and must become Windows-1252 letter for letter; on Windows the wide command line is
// converted without best fit or '?'.
bool ArgumentInSystemText(const std::string& argument, std::string& text);
