#include "shared/dialogs/file_name_chooser.h"

#include <array>
#include <cstring>

#include "libs/utility/haldo.h"

namespace dialogs {

bool FileDialogChooser::ChooseSaveName(const QString& filterDescription, const QString& pattern,
                                       QString& name) {
  std::array<char, 256> buffer{};
  // A new document starts from its pattern, so the dialog shows the files of its kind.
  QByteArray start = (name.isEmpty() ? pattern : name).toUtf8();
  // A name too long for the dialog's buffer would be cut into another name.
  if (static_cast<size_t>(start.size()) >= buffer.size())
    start = pattern.toUtf8().left(int(buffer.size()) - 1);
  std::memcpy(buffer.data(), start.constData(), static_cast<size_t>(start.size()));
  const QByteArray filter = (filterDescription + QLatin1Char('|') + pattern).toUtf8();
  const QByteArray patternBytes = pattern.toUtf8();
  if (!GETFILENAMEDIALOG("", owner_.data(), 2, patternBytes.constData(), filter.constData(), buffer.data()))
    return false;
  const QString chosen =
      QString::fromUtf8(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size())));
  if (chosen.isEmpty()) return false;
  name = chosen;
  return true;
}

}  // namespace dialogs
