/*
 * Turns the dialog's pattern and filter texts into the forms Qt expects, by string work alone.
 */
#include "libs/utility/file_filters.h"

namespace haldo {

QString DefaultExtension(const QString& pattern) {
  return pattern.mid(2, 3);
}

QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Steps by pairs; a last description without a pattern, as after "A|*.a|B", is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;  // the closing empty pair
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.simplified());
  }
  return filters;
}

}  // namespace haldo
