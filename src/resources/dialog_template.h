// The look-up of the program's four dialog templates by number.
#pragma once

#include "framework/dialog_template.h"

namespace res {

// The template with this number, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace res
