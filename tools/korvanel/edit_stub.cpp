// STUB of the gui branch, replaced by the editing core (edit.cpp of the branch `edit`) when the
// branches are merged: until then every edit is refused and the configuration is left as it is.
#include "edit.h"

EditResult EditConfiguration(const EditRequest&) {
  EditResult result;
  result.status = EditResult::Status::kRefused;
  result.message = "Editing is not built yet: this build has no editing core. Change modules\\Korvanel.ini in a "
                   "text editor, then press F5.";
  return result;
}
