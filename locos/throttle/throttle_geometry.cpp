/*
 * Turns the class of a throttle and the height of the screen into sizes, rectangles, labels and
 * help contexts, keeping no state between calls. Painting, mouse handling and button creation take
 * their places from the same functions, so a coordinate changed here moves what is drawn and what
 * is hit together. ThrottleButtons draws on most of the others to build the complete button list,
 * whose labels Mnemonic later reads back to match keys.
 */
#include "locos/throttle/throttle_geometry.h"

#include <algorithm>

#include "platform/codepages.h"

namespace morant {

// On a low screen E() is 1 and takes off the rows saved by lower buttons: a function car drops
// from 108 to 98, a multi-function loco from 155 to 146. The other kinds stay at 110.
int DefaultHeight(const ThrottleStyle& style) {
  switch (style.kind) {
    case ThrottleKind::FunctionCar:
      return 108 - 10 * style.E();
    case ThrottleKind::MultiFunction:
      return 155 - 9 * style.E();
    case ThrottleKind::Generic:
    case ThrottleKind::Loco:
      break;
  }
  return 110;
}

uint32_t ClassHelpContext(ThrottleKind kind, bool hasAux) {
  switch (kind) {
    case ThrottleKind::Generic:
      return throttle_help::kGeneric;
    case ThrottleKind::Loco:
      return hasAux ? throttle_help::kLocoWithAux : throttle_help::kLocoWithoutAux;
    case ThrottleKind::FunctionCar:
      return throttle_help::kFunctionCar;
    case ThrottleKind::MultiFunction:
      return throttle_help::kMultiFunction;
  }
  return throttle_help::kGeneric;
}

int SpeedStepAt(int x) {
  if (x < kSpeedArea.left) return 0;
  // Counted from the client edge, not from the area's left side: x = 17 still gives 0, 18 gives 1,
  // and 252 or more gives 14. The test above also catches the negative x of a drag that has left
  // the window.
  return std::min(x / 18, static_cast<int>(kMaxSpeed));
}

// Speed 0 still shows a stub 8 pixels wide, and speed 14 ends at 266, just inside kSpeedArea.
platform::Rect CurrentSpeedBar(int speed) {
  return {6, 48, 6 + 18 * speed + 8, 56};
}

platform::Rect TargetSpeedBar(int speed) {
  return {6, 56, 6 + 18 * speed + 8, 64};
}

platform::Rect FunctionButtonRect(const ThrottleStyle& style, int i) {
  const int top = style.kind == ThrottleKind::MultiFunction ? 88 : 40;
  return {68 * i - 66, top, 68 * i - 66 + 65, top + style.ButtonHeight()};
}

platform::Rect FunctionStateRect(const ThrottleStyle& style, int i) {
  // The 4 pixels taken off match the lower buttons, so the display stays 2 pixels below its
  // button: 108 and 110, or 104 and 106 on a low screen.
  const int top = (style.kind == ThrottleKind::MultiFunction ? 110 : 62) - 4 * style.E();
  return {68 * i - 63, top, 68 * i - 23, top + 16};
}

QString OnOffText(bool on) {
  return on ? QStringLiteral(" an   ") : QStringLiteral(" aus ");
}

QString ButtonLabel(const QByteArray& oemName) {
  return QStringLiteral("&") + platform::OemToUnicode(oemName).trimmed();
}

QString PartnerAuxLabel(const QByteArray& oemName) {
  const QString text = platform::OemToUnicode(oemName).trimmed();
  if (text.isEmpty()) return text;
  return text.left(1) + QStringLiteral("&") + text.mid(1);
}

QChar Mnemonic(const QString& label) {
  const auto amp = label.indexOf(QLatin1Char('&'));
  // A blank name gives the label "&" alone, and a partner's one-letter name ends in "&"; neither
  // has a mnemonic.
  if (amp < 0 || amp + 1 >= label.size()) return {};
  return label.at(amp + 1).toUpper();
}

std::vector<ButtonSpec> ThrottleButtons(const ThrottleStyle& style, const Vehicle& vehicle,
                                        const Vehicle* partner) {
  std::vector<ButtonSpec> buttons;
  const int h = style.ButtonHeight();
  if (style.IsLoco()) {
    const bool coupled = partner != nullptr;
    // The cast below is unchecked, so HasAuxFunction may be true only for objects that really are
    // a FunctionLoco. The same holds for the partner.
    if (vehicle.HasAuxFunction())
      buttons.push_back({kAuxButtonId,
                         ButtonLabel(static_cast<const FunctionLoco&>(vehicle).auxName),
                         {44, 3, 44 + 70, 3 + h}});
    if (coupled && partner->HasAuxFunction())
      buttons.push_back({kPartnerAuxButtonId,
                         PartnerAuxLabel(static_cast<const FunctionLoco*>(partner)->auxName),
                         {158, 3, 158 + 70, 3 + h}});
    // The partner's aux button reaches to x = 228, so Stop and reverse move from 218 to 231 in
    // double heading.
    const int x = coupled ? 231 : 218;
    buttons.push_back({kStopButtonId, QStringLiteral("&Stop"), {x, 3, x + 50, 3 + h}});
    buttons.push_back({kReverseButtonId, QStringLiteral("<->"), {x, 25, x + 50, 25 + h}});
    if (coupled) {
      const int top = DefaultHeight(style) - 27;
      buttons.push_back({kSeparateButtonId, QStringLiteral("Tr&ennen"), {211, top, 211 + 70, top + h}});
    }
  }
  if (style.HasFunctions()) {
    const FunctionSet* set = vehicle.Functions();
    for (int i = 1; i <= 4; ++i) {
      // A vehicle without a function set still gets its four buttons, labelled with a bare "&".
      const QByteArray name = set != nullptr ? set->names[static_cast<size_t>(i - 1)] : QByteArray();
      buttons.push_back({kFunctionButtonId + i - 1, ButtonLabel(name), FunctionButtonRect(style, i)});
    }
  }
  return buttons;
}

platform::Size WindowSize(const ThrottleStyle& style, bool coupled) {
  // The extra height makes room for the row with the separate button: a plain loco grows from 110
  // to 133, or to 127 on a low screen.
  if (coupled) return {kCoupledWidth, DefaultHeight(style) + 23 - 6 * style.E()};
  return {kDefaultWidth, DefaultHeight(style)};
}

QString ThrottleCaption(const Vehicle& vehicle, const Vehicle* partner) {
  if (partner == nullptr) {
    // The dialogs pad names at the end; blanks at the start are the user's own.
    QString caption = platform::OemToUnicode(vehicle.name);
    qsizetype end = caption.size();
    while (end > 0 && caption.at(end - 1) == QLatin1Char(' '))
      --end;
    caption.truncate(end);
    return caption;
  }
  const QByteArray both = PadOem(vehicle.name, kNameLength) + "+" + PadOem(partner->name, kNameLength);
  // Padding and cutting happen on the OEM bytes, before conversion: 16 + 1 + 16 = 33.
  return platform::OemToUnicode(both.left(33));
}

}  // namespace morant
