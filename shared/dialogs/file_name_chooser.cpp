#include "shared/dialogs/file_name_chooser.h"

#include <array>
#include <cstring>

#include "libs/utility/haldo.h"

namespace dialogs {

bool ChooseFileName(const char* program, QWidget* owner, int mode, const QString& pattern,
                    const QString& filter, QString& name) {
  std::array<char, 256> buffer{};
  // A new document starts from its pattern, so the dialog shows the files of its kind.
  QByteArray start = (name.isEmpty() ? pattern : name).toUtf8();
  // A name too long for the dialog's buffer would be cut into another name.
  if (static_cast<size_t>(start.size()) >= buffer.size())
    start = pattern.toUtf8().left(int(buffer.size()) - 1);
  std::memcpy(buffer.data(), start.constData(), static_cast<size_t>(start.size()));
  const QByteArray patternBytes = pattern.toUtf8();
  const QByteArray filterBytes = filter.toUtf8();
  if (!GETFILENAMEDIALOG(program, owner, mode, patternBytes.constData(), filterBytes.constData(),
                         buffer.data()))
    return false;
  const QString chosen =
      QString::fromUtf8(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size())));
  if (chosen.isEmpty()) return false;
  name = chosen;
  return true;
}

bool FileDialogChooser::ChooseSaveName(const QString& filterDescription, const QString& pattern,
                                       QString& name) {
  return ChooseFileName("", owner_.data(), 2, pattern, filterDescription + QLatin1Char('|') + pattern, name);
}

}  // namespace dialogs
