#include "automation/widgets/file_choice.h"

#include <array>
#include <cstring>

#include "libs/utility/haldo.h"

namespace taviro {

bool ChooseWithFileDialog(QWidget* owner, int mode, const QString& pattern, const QString& filter,
                          QString& name) {
  std::array<char, 256> buffer{};
  QByteArray start = (name.isEmpty() ? pattern : name).toUtf8();
  // A name too long for the dialog's buffer would be cut into another name.
  if (static_cast<size_t>(start.size()) >= buffer.size()) start = pattern.toUtf8();
  std::memcpy(buffer.data(), start.constData(), static_cast<size_t>(start.size()));
  const QByteArray patternBytes = pattern.toUtf8();
  const QByteArray filterBytes = filter.toUtf8();
  if (!GETFILENAMEDIALOG("taviro", owner, mode, patternBytes.constData(), filterBytes.constData(),
                         buffer.data()))
    return false;
  const QString chosen =
      QString::fromUtf8(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size())));
  if (chosen.isEmpty()) return false;
  name = chosen;
  return true;
}

}  // namespace taviro
