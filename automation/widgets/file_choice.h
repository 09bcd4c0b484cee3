#pragma once
// How the automation's dialogs ask for a file: the utility library's open and save
// dialog, or a script in tests.
#include <functional>

#include <QString>

class QWidget;

namespace taviro {

// mode 1 open, 2 save; pattern "*.bef"; filter "Befehlsdateien|*.bef". name holds the
// starting name and, after true, the chosen path.
using FileChoice = std::function<bool(QWidget* owner, int mode, const QString& pattern, const QString& filter,
                                      QString& name)>;

bool ChooseWithFileDialog(QWidget* owner, int mode, const QString& pattern, const QString& filter,
                          QString& name);

}  // namespace taviro
