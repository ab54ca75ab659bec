// The registry of a Wine prefix as Wine keeps it on disk: system.reg (HKEY_LOCAL_MACHINE) and
// user.reg (HKEY_CURRENT_USER), text files that the native companion reads where a Windows program
// would ask the registry.
#pragma once

#include <map>
#include <string>
#include <vector>

// A string value: REG_SZ, or REG_EXPAND_SZ (`expandable`), its text up to its first NUL.
struct RegistryString {
  std::u16string text;
  bool expandable = false;
};

// `name` in UTF-8 with its ASCII letters in lower case, the form in which the registry finds names.
std::string FoldedName(const std::u16string& name);

// The string values of some keys of one registry file, read as Wine reads the file:
// - the first line, less its line end (LF or CR LF), is "WINE REGISTRY Version 2" and nothing else; "#arch=win64" tells a 64-bit prefix, where a
//   32-bit program sees HKEY_LOCAL_MACHINE\Software through Software\Wow6432Node (a file without
//   that line, as older Wine wrote, is taken as 64-bit where it holds a Software\Wow6432Node key);
// - a key starts at a line "[Name\\Of\\Key] time" and runs to the next one; its values are lines
//   "name"=data, where data is "text" (REG_SZ), str(2):"text" (REG_EXPAND_SZ), or hex(1): and
//   hex(2): bytes of UTF-16 (a string Wine writes so because it lacks its final NUL), which go on
//   over lines that end in a backslash; other types, "@" (a key's default value), and lines
//   starting with "#" or ";" are passed over;
// - names and text are UTF-8 with escapes: \\ and \" and \] stand for the character after the
//   backslash, as does a backslash before any other character, save \a \b \e \f \n \r \t \v (their
//   control characters), \x followed by up to four hex digits (a UTF-16 unit: Wine writes every
//   one above 127 so), and \ followed by up to three octal digits;
// - key and value names are found without regard to ASCII letter case; of two lines of one name,
//   the later one counts, as it does when Wine loads the file.
// A key, a name or a value that does not decode this way is passed over; so is a line that is none
// of the above.
class RegistryFile {
 public:
  // Reads `bytes`, keeping the values of the keys in `keys` (written as the file writes them, one
  // backslash between names, relative to the file's root: "Software\Microsoft"). False, with nothing
  // kept, when the bytes do not start with Wine's header.
  bool Read(const std::string& bytes, const std::vector<std::string>& keys);

  // Whether the file is a 64-bit prefix's, whose 32-bit view of Software is Software\Wow6432Node.
  bool Win64() const { return win64_; }

  // The string values of `key` (one of those given to Read) by their names as FoldedName makes
  // them, or null where the file lacks the key.
  const std::map<std::string, RegistryString>* Values(const std::string& key) const;

  // The string value `name` of `key`, or null.
  const RegistryString* Find(const std::string& key, const std::string& name) const;

 private:
  bool win64_ = false;
  std::map<std::string, std::map<std::string, RegistryString>> keys_;  // by names folded to lower case
};
