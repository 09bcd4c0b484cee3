/*
 * Passes a file question on to the shared chooser in the FileChoice form the dialogs take by
 * default.
 */
#include "automation/widgets/file_choice.h"

#include "shared/dialogs/file_name_chooser.h"

namespace taviro {

bool ChooseWithFileDialog(QWidget* owner, int mode, const QString& pattern, const QString& filter,
                          QString& name) {
  return dialogs::ChooseFileName("taviro", owner, mode, pattern, filter, name);
}

}  // namespace taviro
