#pragma once
// The cursor "HELP_CURSOR" of the help mode: an arrow with a question mark.
#include <QCursor>

namespace morant {

QCursor HelpCursor();

}  // namespace morant
