// Why a name given to the Windows calls stands for no file here. The rules on text find some
// (name_text_rules.h), the Wine prefix and its drives the others (wine_drives.h); ExplainWindowsName
// (wine_names.h) puts each in a sentence.
#pragma once

enum class NameFault {
  kNone,
  kTooLong,
  kForbiddenCharacter,  // the detail that comes with it holds the character
  kDotsOnly,            // a part is "." or ".." once the text is resolved
  kDevice,              // the detail that comes with it holds the device's name
  kNetworkName,         // it starts with two separators
  kRelativePrefix,      // WINEPREFIX is set, but not to an absolute path
  kNoHome,              // WINEPREFIX is not set, and there is no home folder to find ~/.wine in
  kNoDrive,             // the prefix has no link for the drive in its dosdevices
};
