#pragma once
// Where everything of a throttle window stands, in client pixels, and the small
// rules derived from it: the speed step under a click, the button labels and their
// mnemonics, the default sizes and the help contexts. Pure functions, no window.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QChar>
#include <QString>

#include "locos/model/vehicle.h"
#include "platform/gdi.h"

namespace morant {

// Button ids, also the object names ("id122") of the buttons.
inline constexpr int kAuxButtonId = 120;
inline constexpr int kPartnerAuxButtonId = 121;
inline constexpr int kStopButtonId = 122;
inline constexpr int kReverseButtonId = 123;
inline constexpr int kFunctionButtonId = 131;  // 131 to 134
inline constexpr int kSeparateButtonId = 206;

inline constexpr int kDefaultWidth = 280;
inline constexpr int kCoupledWidth = 290;

// Help contexts of the parts of a throttle.
namespace throttle_help {
inline constexpr uint32_t kGeneric = 500;
inline constexpr uint32_t kLocoWithAux = 501;
inline constexpr uint32_t kLocoWithoutAux = 502;
inline constexpr uint32_t kFunctionCar = 503;
inline constexpr uint32_t kMultiFunction = 504;
inline constexpr uint32_t kIcon = 452;
inline constexpr uint32_t kReverse = 510;
inline constexpr uint32_t kStop = 511;
inline constexpr uint32_t kAux = 512;
inline constexpr uint32_t kFunction = 513;
inline constexpr uint32_t kSpeed = 514;
inline constexpr uint32_t kSeparate = 591;
// The window frame's parts, for the frame that draws them.
inline constexpr uint32_t kCaption = 920;
inline constexpr uint32_t kBorder = 921;
inline constexpr uint32_t kMenuMaximize = 922;
inline constexpr uint32_t kMenuMinimize = 923;
inline constexpr uint32_t kMenuMove = 924;
inline constexpr uint32_t kMenuSize = 925;
inline constexpr uint32_t kMenuRestore = 926;
inline constexpr uint32_t kMenuNextWindow = 927;
inline constexpr uint32_t kMenuClose = 551;
}  // namespace throttle_help

inline constexpr platform::Rect kIconBox{5, 5, 38, 38};
inline constexpr platform::Rect kPartnerIconBox{119, 5, 152, 38};
inline constexpr platform::Rect kAuxDisplay{44, 25, 84, 41};
inline constexpr platform::Rect kPartnerAuxDisplay{158, 25, 198, 41};
inline constexpr platform::Rect kSpeedArea{6, 48, 268, 81};

// What a window looks like is decided by its class and by the screen.
struct ThrottleStyle {
  ThrottleKind kind = ThrottleKind::Generic;
  bool lowScreen = false;  // a 350-pixel screen: buttons 16 pixels high
  int ButtonHeight() const { return lowScreen ? 16 : 20; }
  int E() const { return lowScreen ? 1 : 0; }
  bool IsLoco() const { return kind == ThrottleKind::Loco || kind == ThrottleKind::MultiFunction; }
  bool HasFunctions() const {
    return kind == ThrottleKind::FunctionCar || kind == ThrottleKind::MultiFunction;
  }
};

int DefaultHeight(const ThrottleStyle& style);
uint32_t ClassHelpContext(ThrottleKind kind, bool hasAux);

// The step a click at x in the speed area asks for: 0 left of the area, then one
// step per 18 pixels, at most 14.
int SpeedStepAt(int x);

// The bars and the scale of the speed area.
platform::Rect CurrentSpeedBar(int speed);
platform::Rect TargetSpeedBar(int speed);
inline constexpr int kScaleBaseline = 68;
inline int ScaleNumberRight(int i) {
  return 18 * i + 12;
}

// Function i (1 to 4): its button and its state display.
platform::Rect FunctionButtonRect(const ThrottleStyle& style, int i);
platform::Rect FunctionStateRect(const ThrottleStyle& style, int i);

// The state texts of the aux and function displays.
QString OnOffText(bool on);

// "&" + the stored label without its padding blanks.
QString ButtonLabel(const QByteArray& oemName);
// The partner's aux label: the first letter, "&", the rest ("L&icht").
QString PartnerAuxLabel(const QByteArray& oemName);
// The letter after the "&" in upper case; a null QChar when there is none.
QChar Mnemonic(const QString& label);

struct ButtonSpec {
  int id = 0;
  QString label;
  platform::Rect rect;
  bool operator==(const ButtonSpec&) const = default;
};

// Every button of a window showing vehicle (and partner, in double heading).
std::vector<ButtonSpec> ThrottleButtons(const ThrottleStyle& style, const Vehicle& vehicle,
                                        const Vehicle* partner);

// The window size: 280 x default height, or 290 x (default + 23 - 6e) in double heading.
platform::Size WindowSize(const ThrottleStyle& style, bool coupled);

// The caption: the name, or both names as stored (16 characters each) joined by "+".
QString ThrottleCaption(const Vehicle& vehicle, const Vehicle* partner);

}  // namespace morant
