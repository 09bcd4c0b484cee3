#pragma once
// The pieces of GETFILENAMEDIALOG that need no window: the default extension and
// the name filters of its pattern and filter texts.
#include <QString>
#include <QStringList>

namespace haldo {

// The up to three characters of the pattern after its first two ("tvr" from "*.tvr").
QString DefaultExtension(const QString& pattern);
// "Desc|*.a|Desc2|*.b;*.c" as the dialog's name filters "Desc (*.a)", "Desc2 (*.b *.c)".
QStringList NameFilters(const QString& filter);

}  // namespace haldo
