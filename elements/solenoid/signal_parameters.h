#pragma once
// The parameter dialogs of the signals and the relay as plain data: which fields
// each dialog has and their limits, the values it edits and taking them over on OK.
// The Qt dialogs show and edit this; tests drive it directly.
#include <cstdint>

#include <QString>

#include "shared/link/protocol.h"

namespace taviro {

class Element;
class Signal;
class PropertyDialogService;

// Control ids beyond those of the turnout dialogs (101/102, 103/104, 111/112, 130).
inline constexpr int kIdSocketRed = 105;
inline constexpr int kIdSocketGreen = 106;
inline constexpr int kIdTrainControl = 123;
inline constexpr int kIdLabelNone = 141;
inline constexpr int kIdLabelAddress = 142;
inline constexpr int kIdLabelOther = 143;
inline constexpr int kIdLabelText = 144;

// The label buttons 141 to 143.
enum class SignalLabel { None, Address, Other };

struct SignalDialogSpec {
  QString resource;  // "SPARAM", "S3PARAM", "RPARAM"; empty for anything else
  QString caption;
  int helpContext = 0;
  QString addressLabel;  // field 101
  int addressMax = 256;
  bool hasSlowAddress = false;  // 103/104 "Hp2" and the sockets 105/106
  int slowAddressMax = 256;
  bool hasTrainControl = false;  // 123
};

struct SignalParameters {
  uint16_t address = 0;
  uint16_t slowAddress = 0;
  uint8_t impulseCount = 1;
  bool trainControl = false;
  uint8_t slowCommand = comlink::protocol::kSwitchGreen;  // the socket "grün", or kSwitchRed "rot"
  SignalLabel label = SignalLabel::Address;
  QString labelText;  // field 144, at most five characters
  int8_t basicPosition = 0;
  friend bool operator==(const SignalParameters&, const SignalParameters&) = default;
};

// The dialog of a signal or relay; an empty resource for anything else.
SignalDialogSpec SignalDialogFor(const Element& element, int maxMagAdr);

// The values of a signal (defaults for anything else).
SignalParameters SignalParametersOf(const Element& element);

// The values the open dialog proposes (null for elements without a signal dialog).
// EditProperties fills them before the dialog opens.
SignalParameters* ProposedSignalParameters(Element& element);

// The id of the first field whose value lies outside its limits, 0 when all fit.
int FirstInvalidSignalField(const SignalDialogSpec& spec, const SignalParameters& values);

// Takes the values over; answers whether anything changed. A change of what is
// drawn is announced to the window before (erase and repaint later) and after
// (repaint now); a new address leaves and rejoins the address directory.
bool ApplySignalParameters(Element& element, const SignalParameters& values);

// The common part of EditProperties: fill the proposal, show the dialog two element
// heights above the element, take the proposal over on OK.
void EditSignalProperties(Signal& element, PropertyDialogService* window, bool& changed);

}  // namespace taviro
