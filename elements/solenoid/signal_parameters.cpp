/*
 * Connects the signal and relay dialogs with the elements they edit. SignalDialogFor chooses the
 * dialog and its limits, SignalParametersOf reads an element's values, and ApplySignalParameters
 * limits new values and stores them. EditSignalProperties runs the whole round on the element's
 * Proposed copy. Elements that are not signals get default values, a null pointer or false.
 */
#include "elements/solenoid/signal_parameters.h"

#include <algorithm>

#include "elements/property_dialog.h"
#include "elements/solenoid/address_directory.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnout_parameters.h"
#include "platform/ui.h"

namespace taviro {
namespace {

// The interface switches only the addresses 1 to 256; the slow aspect's field stops there.
constexpr int kSlowAddressMax = 256;

}  // namespace

// The type tests run from the special to the general: a relay returns before train control is
// switched on, and whatever is not a three-aspect signal gets the plain signal dialog. A maxMagAdr
// of 600 gives an addressMax of 512.
SignalDialogSpec SignalDialogFor(const Element& element, int maxMagAdr) {
  SignalDialogSpec spec;
  const auto* signal = dynamic_cast<const Signal*>(&element);
  if (!signal) return spec;
  spec.addressMax = AddressDirectory::DialogMax(maxMagAdr);
  spec.addressLabel = QStringLiteral("Decoderadresse");
  if (dynamic_cast<const Relay*>(signal)) {
    spec.resource = QStringLiteral("RPARAM");
    spec.caption = QStringLiteral("Parameter für Relais");
    spec.helpContext = 2122;
    return spec;
  }
  spec.caption = QStringLiteral("Signalparameter");
  spec.hasTrainControl = true;
  // A plain signal (only ever read from a file) has no help topic of its own: it
  // behaves as a two-aspect signal and opens that one's.
  spec.helpContext = signal->HelpContext() != 0 ? signal->HelpContext() : 2118;
  if (dynamic_cast<const ThreeAspectSignal*>(signal)) {
    spec.resource = QStringLiteral("S3PARAM");
    spec.addressLabel = QStringLiteral("Hp0 / Hp1");
    spec.hasSlowAddress = true;
    spec.slowAddressMax = kSlowAddressMax;
  } else {
    spec.resource = QStringLiteral("SPARAM");
  }
  return spec;
}

SignalParameters SignalParametersOf(const Element& element) {
  SignalParameters values;
  const auto* signal = dynamic_cast<const Signal*>(&element);
  if (!signal) return values;
  values.address = signal->decoderAddress;
  values.impulseCount = signal->impulseCount;
  values.trainControl = signal->trainControl != 0;
  values.labelText = signal->LabelText();
  // The label choice is derived, not stored: hidden means None, shown without text means Address,
  // shown with text means Other. The text is passed on even when hidden, so the dialog can still
  // offer it.
  if (signal->LabelShown == 0) {
    values.label = SignalLabel::None;
  } else {
    values.label = values.labelText.isEmpty() ? SignalLabel::Address : SignalLabel::Other;
  }
  values.basicPosition = signal->basicPosition;
  if (const auto* three = dynamic_cast<const ThreeAspectSignal*>(signal)) {
    values.slowAddress = three->slowAddress;
    values.slowCommand = three->slowCommand;
  }
  return values;
}

SignalParameters* ProposedSignalParameters(Element& element) {
  auto* signal = dynamic_cast<Signal*>(&element);
  return signal ? &signal->Proposed : nullptr;
}

// Returns the control id of the first field out of range, or 0 when all fit. A slow address of 300
// is reported on a three-aspect signal, where the limit is 256, and not looked at on others.
// Address 0 is accepted.
int FirstInvalidSignalField(const SignalDialogSpec& spec, const SignalParameters& values) {
  if (values.address > spec.addressMax) return kIdAddress;
  if (spec.hasSlowAddress && values.slowAddress > spec.slowAddressMax) return kIdSecondAddress;
  if (values.impulseCount < 1 || values.impulseCount > kMaxImpulses) return kIdImpulses;
  return 0;
}

bool ApplySignalParameters(Element& element, const SignalParameters& values) {
  auto* signal = dynamic_cast<Signal*>(&element);
  if (!signal) return false;
  auto* three = dynamic_cast<ThreeAspectSignal*>(signal);
  // Taken before anything is written, as both the repaint decision and the result compare against
  // it.
  const SignalParameters before = SignalParametersOf(element);

  // Values are limited here even if no dialog checked them: address 600 becomes 512, slow address
  // 300 becomes 256 and an impulse count of 0 becomes 1.
  const auto address = std::min<uint16_t>(values.address, AddressDirectory::kMaxAddress);
  const auto slow = std::min<uint16_t>(values.slowAddress, kSlowAddressMax);
  const auto impulses = static_cast<uint8_t>(std::clamp<int>(values.impulseCount, 1, kMaxImpulses));
  // Anything other than red counts as green.
  const uint8_t socket = values.slowCommand == kCommandRed ? kCommandRed : kCommandGreen;
  const QString text =
      values.label == SignalLabel::Other ? values.labelText.left(kLabelTextLength) : QString();

  const bool addressChanged = address != before.address;
  const bool slowChanged = three && slow != before.slowAddress;
  // What is drawn changes with the address, the label button and the label text; the
  // three-aspect signal repaints for its second address, socket and impulses too.
  bool repaint = addressChanged || values.label != before.label ||
                 (values.label == SignalLabel::Other && text != before.labelText);
  if (three)
    repaint = repaint || slowChanged || socket != before.slowCommand || impulses != before.impulseCount;
  const bool onPage = element.InPalette == 0;

  // The area is invalidated while the old values still hold, since the new label may cover a
  // different one. InvalidateSelf at the end does the same for the new picture.
  if (repaint && element.Owner)
    element.Owner->InvalidateElement(element, kInvalidateErase | kInvalidateBounds);
  // The contacts are unregistered while the old addresses are still in place and registered again
  // once both new ones are stored. Elements in the palette skip both steps.
  if ((addressChanged || slowChanged) && onPage) signal->UnregisterContacts();
  signal->decoderAddress = address;
  if (three) {
    three->slowAddress = slow;
    three->slowCommand = socket;
  }
  if ((addressChanged || slowChanged) && onPage) signal->RegisterContacts();

  signal->impulseCount = impulses;
  // Relays have no train control field, so their stored value stays as it is.
  if (SignalDialogFor(element, AddressDirectory::kMaxAddress).hasTrainControl)
    signal->trainControl = values.trainControl ? 1 : 0;
  signal->LabelShown = values.label == SignalLabel::None ? 0 : signal->LabelGroup();
  // "Decoderadresse" empties the text; "keine" keeps what "andere:" holds.
  if (values.label == SignalLabel::Address) signal->SetLabelText(QString());
  if (values.label == SignalLabel::Other) signal->SetLabelText(text);
  // A position the signal does not accept is ignored and the old one stays.
  if (signal->ValidPosition(values.basicPosition)) signal->basicPosition = values.basicPosition;

  if (repaint) element.InvalidateSelf();
  // Reads the element back instead of trusting the input. If 600 is entered where 512 was already
  // stored, the address counts as unchanged.
  return !(SignalParametersOf(element) == before);
}

// Only the resource name is used from the dialog description, so the address limit passed here has
// no effect on the dialog.
void EditSignalProperties(Signal& element, PropertyDialogService* window, bool& changed) {
  // Two element heights above the element, two widths to its right.
  EditParameters(
      window, SignalDialogFor(element, AddressDirectory::kMaxAddress).resource, element,
      PropertyDialogPosition(element, element.Y - 2 * element.Height, element.Width), element.Proposed,
      SignalParametersOf(element),
      [&element](const SignalParameters& values) { return ApplySignalParameters(element, values); }, changed);
}

}  // namespace taviro
