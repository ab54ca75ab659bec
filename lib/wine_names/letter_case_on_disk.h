// The parts of a name looked for on disk in any letter case, as Wine looks for them: the folders
// are read only where a part is missing as it is spelt.
#pragma once

// Spells each part of `path` after its first `from` bytes as the disk spells it, where a part that
// does not exist as it is spelt exists in another letter case (SameLetters).
void MatchLetterCase(char* path, unsigned from);
