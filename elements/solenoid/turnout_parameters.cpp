/*
 * Moves the settings of a turnout between the element and its parameter dialog.
 * EditTurnoutProperties reads the element into plain values, hands them to the dialog together
 * with a proposal, and supplies ApplyTurnoutParameters as the way back; FirstInvalidTurnoutField
 * checks values against the limits that TurnoutDialogFor sets. The picture functions work on a
 * copy, so a click there leaves the element itself alone. Class differences are settled by
 * dynamic_cast, and the two positions of a two-drive slip travel in one 16-bit value, drive a low
 * and drive b high.
 */
#include "elements/solenoid/turnout_parameters.h"

#include <algorithm>

#include "elements/property_dialog.h"
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/turnouts.h"
#include "platform/ui.h"

namespace taviro {

// Derived classes are tested before their bases: a ThreeWayTurnout is also a TwoWayTurnout and a
// DoubleSlipTwoDrives also a DoubleSlip, so the reverse order would give them the dialog of the
// base.
TurnoutDialogSpec TurnoutDialogFor(const Element& element, int maxMagAdr) {
  TurnoutDialogSpec spec;
  const int highest = AddressDirectory::DialogMax(maxMagAdr);
  if (dynamic_cast<const ThreeWayTurnout*>(&element)) {
    spec.resource = QStringLiteral("3WPARAM");
    spec.caption = QStringLiteral("Weichenparameter");
    spec.helpContext = 2114;
    spec.addressLabel = QStringLiteral("links/mitte");
    spec.addressMax = highest;
    spec.hasSecondAddress = true;
    spec.secondAddressLabel = QStringLiteral("mitte/rechts");
  } else if (dynamic_cast<const TwoWayTurnout*>(&element)) {
    spec.resource = QStringLiteral("WPARAM");
    spec.caption = QStringLiteral("Weichenparameter");
    spec.helpContext = 2113;
    spec.addressLabel = QStringLiteral("Decoderadresse");
    spec.addressMax = highest;
    spec.hasHand = true;
  } else if (dynamic_cast<const DoubleSlipTwoDrives*>(&element)) {
    spec.resource = QStringLiteral("DKW2PARAM");
    spec.caption = QStringLiteral("DKW-Parameter");
    spec.helpContext = 2116;
    spec.addressLabel = QStringLiteral("Antrieb a");
    // Both address fields of this dialog stop at 256, whatever maxMagAdr says; the other dialogs
    // take highest for their first field.
    spec.addressMax = kSecondAddressMax;
    spec.hasSecondAddress = true;
    spec.secondAddressLabel = QStringLiteral("Antrieb b");
    spec.twoDrives = true;
  } else if (dynamic_cast<const DoubleSlip*>(&element)) {
    spec.resource = QStringLiteral("DKWPARAM");
    spec.caption = QStringLiteral("DKW-Parameter");
    spec.helpContext = 2115;
    spec.addressLabel = QStringLiteral("Decoderadresse");
    spec.addressMax = highest;
  }
  return spec;
}

TurnoutParameters TurnoutParametersOf(const Element& element) {
  TurnoutParameters values;
  const auto* article = dynamic_cast<const SolenoidArticle*>(&element);
  if (!article) return values;
  values.address = article->decoderAddress;
  values.impulseCount = article->impulseCount;
  values.labelShown = article->LabelShown != 0;
  // The cast keeps a negative position out of the high byte: -1 becomes 255, not 0xFFFF.
  values.basicPosition = static_cast<uint8_t>(article->basicPosition);
  if (const auto* two = dynamic_cast<const TwoWayTurnout*>(&element)) values.rightHand = two->rightHand;
  if (const auto* three = dynamic_cast<const ThreeWayTurnout*>(&element))
    values.secondAddress = three->secondAddress;
  if (const auto* drives = dynamic_cast<const DoubleSlipTwoDrives*>(&element)) {
    values.secondAddress = drives->driveBAddress;
    // Drive a in position 0 and drive b in 1 give 0 | (1 << 8) = 256.
    values.basicPosition = static_cast<uint16_t>(values.basicPosition |
                                                 (static_cast<uint8_t>(drives->driveBBasicPosition) << 8));
  }
  return values;
}

TurnoutParameters* ProposedTurnoutParameters(Element& element) {
  // Two casts cover four classes, since the three-way turnout and the two-drive slip are found
  // through their bases.
  if (auto* two = dynamic_cast<TwoWayTurnout*>(&element)) return &two->Proposed;
  if (auto* slip = dynamic_cast<DoubleSlip*>(&element)) return &slip->Proposed;
  return nullptr;
}

int FirstInvalidTurnoutField(const TurnoutDialogSpec& spec, const TurnoutParameters& values) {
  // The addresses are unsigned, so 0 passes and only the upper limit needs a test.
  if (values.address > spec.addressMax) return kIdAddress;
  if (spec.hasSecondAddress && values.secondAddress > spec.secondAddressMax) return kIdSecondAddress;
  if (values.impulseCount < 1 || values.impulseCount > kMaxImpulses) return kIdImpulses;
  return 0;
}

bool ApplyTurnoutParameters(Element& element, const TurnoutParameters& values) {
  auto* article = dynamic_cast<SolenoidArticle*>(&element);
  if (!article) return false;
  // Read before anything is written and compared with the element at the end, so an input that is
  // clamped back to the old value counts as no change.
  const TurnoutParameters before = TurnoutParametersOf(element);
  auto* three = dynamic_cast<ThreeWayTurnout*>(&element);
  auto* drives = dynamic_cast<DoubleSlipTwoDrives*>(&element);
  auto* two = dynamic_cast<TwoWayTurnout*>(&element);

  const auto address = std::min<uint16_t>(values.address, AddressDirectory::kMaxAddress);
  const auto second = std::min<uint16_t>(values.secondAddress, AddressDirectory::kMaxAddress);
  const bool addressChanged =
      address != before.address || ((three || drives) && second != before.secondAddress);
  const bool labelChanged = values.labelShown != before.labelShown;
  const bool announce = addressChanged || labelChanged;
  const bool onPage = element.InPalette == 0;

  // Erased with its label now and repainted later: the label's width may change.
  if (announce && element.Owner)
    element.Owner->InvalidateElement(element, kInvalidateErase | kInvalidateBounds);
  // Leaving the directory must come before the new addresses are stored, because drive b is
  // removed under the address it holds at that moment. Elements in the palette skip both steps.
  if (addressChanged && onPage) article->UnregisterContacts();
  article->decoderAddress = address;
  if (three) three->secondAddress = second;
  if (drives) drives->driveBAddress = second;
  if (addressChanged && onPage) article->RegisterContacts();

  article->impulseCount = static_cast<uint8_t>(std::clamp<int>(values.impulseCount, 1, kMaxImpulses));
  if (two && !three) two->rightHand = values.rightHand ? 1 : 0;
  article->LabelShown = values.labelShown ? article->LabelGroup() : 0;
  const int limit = article->PositionCount();
  // A position the class does not have keeps the old one: with two positions, 255 fails p < 2 and
  // changes nothing.
  auto position = [limit](int p, int8_t old) { return p < limit ? static_cast<int8_t>(p) : old; };
  article->basicPosition = position(values.basicPosition & 0xFF, article->basicPosition);
  if (drives)
    drives->driveBBasicPosition = position((values.basicPosition >> 8) & 0xFF, drives->driveBBasicPosition);

  if (announce) element.InvalidateSelf();
  return !(TurnoutParametersOf(element) == before);
}

void PrepareTurnoutPicture(SolenoidArticle& copy) {
  copy.PrepareAsPicture();
  if (auto* drives = dynamic_cast<DoubleSlipTwoDrives*>(&copy))
    drives->driveBSetPosition = drives->driveBShownPosition = drives->driveBBasicPosition;
}

void TurnoutPictureClicked(SolenoidArticle& copy, platform::Point point) {
  if (auto* drives = dynamic_cast<DoubleSlipTwoDrives*>(&copy)) {
    // This turns only the set position of the drive in the clicked cell. Drawing uses the shown
    // positions, so they are copied before Redraw.
    drives->PositionForClick(point.x, point.y);
    drives->shownPosition = drives->setPosition;
    drives->driveBShownPosition = drives->driveBSetPosition;
    drives->Redraw();
    return;
  }
  copy.PictureClicked(point);
}

uint16_t TurnoutPicturePosition(const SolenoidArticle& copy) {
  uint16_t value = static_cast<uint8_t>(copy.PicturePosition());
  if (const auto* drives = dynamic_cast<const DoubleSlipTwoDrives*>(&copy))
    value = static_cast<uint16_t>(value | (static_cast<uint8_t>(drives->driveBShownPosition) << 8));
  return value;
}

// The function handed to the dialog refers to element, so the element must outlive every call of
// it.
void EditTurnoutProperties(SolenoidArticle& element, TurnoutParameters& proposal, const QString& resource,
                           PropertyDialogService* window, bool& changed) {
  // Two element heights above the element, two widths to its right.
  EditParameters(
      window, resource, element,
      PropertyDialogPosition(element, element.Y - 2 * element.Height, element.Width), proposal,
      TurnoutParametersOf(element),
      [&element](const TurnoutParameters& values) { return ApplyTurnoutParameters(element, values); },
      changed);
}

}  // namespace taviro
