#pragma once
// The row of buttons most dialogs end with.
class QDialog;
class QDialogButtonBox;

namespace dialogs {

// "OK" (control 1, the default button) and "Abbrechen" (control 2) in a button box
// of `dialog`, closing it with accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog& dialog);

}  // namespace dialogs
