#pragma once
// The parameter dialogs of the turnouts as plain data: which fields each dialog has
// and their limits, the values it edits, taking them over on OK, and the picture in
// which a right click chooses the basic position. The Qt dialogs show and edit this;
// tests drive it directly.
#include <cstdint>

#include <QString>

#include "platform/gdi.h"

namespace taviro {

class Element;
class SolenoidArticle;
class PropertyDialogService;

// Control ids of the turnout dialogs.
inline constexpr int kIdAddress = 101;
inline constexpr int kIdAddressBar = 102;
inline constexpr int kIdSecondAddress = 103;
inline constexpr int kIdSecondAddressBar = 104;
inline constexpr int kIdImpulses = 111;
inline constexpr int kIdImpulsesBar = 112;
inline constexpr int kIdLeftHand = 121;
inline constexpr int kIdRightHand = 122;
inline constexpr int kIdPicture = 130;
inline constexpr int kIdAddressAsLabel = 140;
inline constexpr int kIdHelp = 998;

// The highest address the second field of the three-way and two-drive dialogs takes
// (the interface switches only 1..256).
inline constexpr int kSecondAddressMax = 256;

struct TurnoutDialogSpec {
  QString resource;
  QString caption;
  int helpContext = 0;
  QString addressLabel;  // field 101
  int addressMax = 256;  // field 101: 0 .. this
  bool hasSecondAddress = false;
  QString secondAddressLabel;  // field 103
  int secondAddressMax = kSecondAddressMax;
  bool hasHand = false;    // radio buttons 121 / 122
  bool twoDrives = false;  // the picture marks the drives' ends "a" and "b"
};

// What the dialogs edit.
struct TurnoutParameters {
  uint16_t address = 0;
  uint16_t secondAddress = 0;  // three-way "mitte/rechts", two-drive slip "Antrieb b"
  uint8_t impulseCount = 1;
  uint8_t rightHand = 0;
  bool labelShown = false;
  // The basic position; the two-drive slip keeps drive b's in the high byte.
  uint16_t basicPosition = 0;
  friend bool operator==(const TurnoutParameters&, const TurnoutParameters&) = default;
};

// The dialog of a turnout element; an empty resource for anything else.
TurnoutDialogSpec TurnoutDialogFor(const Element& element, int maxMagAdr);

// The values of a turnout (zeros for anything else).
TurnoutParameters TurnoutParametersOf(const Element& element);

// The values a dialog proposes for the element while it is open (null for elements
// without a turnout dialog). EditProperties fills them before the dialog opens.
TurnoutParameters* ProposedTurnoutParameters(Element& element);

// The id of the first field whose value lies outside its limits, 0 when all fit.
int FirstInvalidTurnoutField(const TurnoutDialogSpec& spec, const TurnoutParameters& values);

// Takes the values over; answers whether anything changed. An address or label
// change is announced to the window before (erase and repaint later) and after
// (repaint now); a new address leaves and rejoins the address directory.
bool ApplyTurnoutParameters(Element& element, const TurnoutParameters& values);

// The dialog's picture: a copy with no mark and no label, shown in its basic position.
void PrepareTurnoutPicture(SolenoidArticle& copy);
// A right click on the picture at (x, y) (element pixels): the next position, shown at once.
void TurnoutPictureClicked(SolenoidArticle& copy, platform::Point point);
// The basic position the picture shows (drive b's in the high byte for the two-drive slip).
uint16_t TurnoutPicturePosition(const SolenoidArticle& copy);

// The common part of EditProperties: fill the proposal, show the dialog beside the
// element, two element heights above it, and take the proposal over on OK.
void EditTurnoutProperties(SolenoidArticle& element, TurnoutParameters& proposal, const QString& resource,
                           PropertyDialogService* window, bool& changed);

}  // namespace taviro
