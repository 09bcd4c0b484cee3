/*
 * Converts a throttle's saved state to one comma-separated line and back. The parser takes the
 * fields in the order the formatter writes them and refuses a malformed line as a whole, so a
 * caller never gets a partly filled state.
 */
#include "locos/throttle/throttle_state_text.h"

#include <QStringList>

namespace morant {

QString FormatThrottleState(const ThrottleSavedState& state) {
  // Each arg call fills the lowest marker left, so the order of the calls is the order of the
  // fields.
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
      .arg(state.vehicleIndex)
      .arg(state.rect.left)
      .arg(state.rect.top)
      .arg(state.rect.right)
      .arg(state.rect.bottom)
      .arg(state.partnerIndex)
      .arg(state.minimised ? QStringLiteral("Icon") : QStringLiteral("Window"));
}

std::optional<ThrottleSavedState> ParseThrottleState(const QString& text) {
  const QStringList fields = text.split(QLatin1Char(','));
  // The split keeps empty parts, so a trailing comma makes eight fields and the line is refused.
  if (fields.size() != 7) return std::nullopt;
  int numbers[6];
  for (int i = 0; i < 6; ++i) {
    bool ok = false;
    numbers[i] = fields[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  const QString word = fields[6].trimmed();
  ThrottleSavedState state;
  if (word.compare(QLatin1String("Icon"), Qt::CaseInsensitive) == 0) {
    state.minimised = true;
  } else if (word.compare(QLatin1String("Window"), Qt::CaseInsensitive) != 0) {
    return std::nullopt;
  }
  // A negative index is no vehicle; the partner's -1 means none, anything below too.
  if (numbers[0] < 0) return std::nullopt;
  state.vehicleIndex = numbers[0];
  state.rect = {numbers[1], numbers[2], numbers[3], numbers[4]};
  // A partner of -5 is stored as -1 and is written back as -1.
  state.partnerIndex = numbers[5] < 0 ? -1 : numbers[5];
  return state;
}

}  // namespace morant
