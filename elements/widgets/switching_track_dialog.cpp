/*
 * Edits the two feedback contacts of a switching track, and picks the dialog for an element's
 * property resource. SwitchingTrackDialog fills its controls from the track's ProposedContacts and
 * writes them back only when OK finds every number in range. ShowPropertyDialog compares the
 * resource name with the known groups in turn and passes the call to the matching function. A
 * resource or element that fits nothing is answered with IDCANCEL, as if the user had cancelled.
 */
#include "elements/widgets/switching_track_dialog.h"

#include <QStringList>

#include "elements/widgets/signal_dialogs.h"
#include "elements/widgets/text_field_dialogs.h"
#include "elements/widgets/turnout_dialogs.h"
#include "elements/widgets/turntable_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "elements/feedback/feedback_registry.h"
#include "elements/feedback/switching_track.h"
#include "elements/widgets/element_dialog.h"
#include "elements/widgets/number_spin.h"
#include "platform/ui.h"
#include "shared/dialogs/model/field_rules.h"

namespace taviro::widgets {
namespace {

// Item numbers of contact a; contact b's are four higher.
constexpr int kDecoderEditA = 150;
// 151 stays free for the decoder's spin bar, since NumberSpin names its bar one above the edit.
constexpr int kContactEditA = 152;
constexpr int kBorderCheckA = 160;
// Contact a's number fields take 150 to 153, so a step of four puts b's at 154 to 157 with no
// overlap; the check boxes become 160 and 164.
constexpr int kContactBOffset = 4;

}  // namespace

SwitchingTrackDialog::SwitchingTrackDialog(SwitchingTrack& track, QWidget* parent)
    : QDialog(parent), track_(track) {
  setObjectName(QStringLiteral("SGPARAM"));
  setWindowTitle(QStringLiteral("Schaltgleis"));
  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 2; ++i) {
    const int offset = i * kContactBOffset;
    auto* box = new QGroupBox(i == 0 ? QStringLiteral("Kontakt a") : QStringLiteral("Kontakt b"), this);
    auto* grid = new QGridLayout(box);
    decoders_[i] = new NumberSpin(box, kDecoderEditA + offset, 0, kHighestModule);
    contacts_[i] = new NumberSpin(box, kContactEditA + offset, 0, kHighestContact);
    borders_[i] = new QCheckBox(QStringLiteral("Blockgrenze für Gleisbesetztmeldung"), box);
    borders_[i]->setObjectName(QStringLiteral("id%1").arg(kBorderCheckA + offset));
    grid->addWidget(new QLabel(QStringLiteral("Decodernummer"), box), 0, 0);
    grid->addWidget(decoders_[i]->Edit(), 0, 1);
    grid->addWidget(decoders_[i]->Spin(), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kontaktnummer"), box), 1, 0);
    grid->addWidget(contacts_[i]->Edit(), 1, 1);
    grid->addWidget(contacts_[i]->Spin(), 1, 2);
    grid->addWidget(borders_[i], 2, 0, 1, 3);
    layout->addWidget(box);
    // The proposal is only read here; the controls hold the changes until accept, so "Abbrechen"
    // leaves it as it was.
    const SwitchContact& c = track_.ProposedContacts[i];
    decoders_[i]->SetValue(c.decoder);
    contacts_[i]->SetValue(c.contact);
    borders_[i]->setChecked(c.blockBorder != 0);
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("id%1").arg(platform::IDOK));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("id%1").arg(platform::IDCANCEL));
  connect(buttons, &QDialogButtonBox::accepted, this, &SwitchingTrackDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SwitchingTrackDialog::reject);
  layout->addWidget(buttons);
}

void SwitchingTrackDialog::accept() {
  // All four numbers are checked before the second loop writes any. With a single loop, a bad
  // number in contact b would leave contact a already changed.
  for (int i = 0; i < 2; ++i) {
    for (NumberSpin* field : {decoders_[i], contacts_[i]}) {
      if (field->Acceptable()) continue;
      const bool isDecoder = field == decoders_[i];
      // The first bad field is reported and selected for retyping, and the dialog stays open.
      platform::CurrentUi().MessageBox(
          ::dialogs::NumberRangeMessage(0, isDecoder ? kHighestModule : kHighestContact),
          isDecoder ? QStringLiteral("Decodernummer") : QStringLiteral("Kontaktnummer"),
          platform::MB_OK | platform::MB_ICONEXCLAMATION);
      field->Edit()->selectAll();
      field->Edit()->setFocus();
      return;
    }
  }
  for (int i = 0; i < 2; ++i) {
    SwitchContact& c = track_.ProposedContacts[i];
    c.decoder = static_cast<uint8_t>(decoders_[i]->Value());
    c.contact = static_cast<uint8_t>(contacts_[i]->Value());
    c.blockBorder = borders_[i]->isChecked() ? 1 : 0;
  }
  QDialog::accept();
}

int ElementDialogs::ShowPropertyDialog(const QString& resource, Element& element, platform::Point position) {
  static const QStringList kTurnoutResources = {"WPARAM", "3WPARAM", "DKWPARAM", "DKW2PARAM"};
  if (kTurnoutResources.contains(resource))
    return ShowTurnoutDialog(parent_, resource, element, position, maxMagAdr_, helpFile_);
  static const QStringList kSignalResources = {"SPARAM", "S3PARAM", "RPARAM"};
  if (kSignalResources.contains(resource)) {
    const int answer = ShowSignalDialog(parent_, resource, element, position, maxMagAdr_, helpFile_);
    // 0 means that resource and element do not belong together; the caller gets IDCANCEL instead.
    return answer == 0 ? platform::IDCANCEL : answer;
  }
  if (resource == kTextFieldResource || resource == kSpeedFieldResource) {
    const int answer = ShowTextFieldDialog(parent_, resource, element, position, helpFile_);
    return answer == 0 ? platform::IDCANCEL : answer;
  }
  // No list of names guards this call, so it is made for every resource still unmatched, and 0
  // means go on to the switching track.
  if (const int answer = ShowTurntableDialog(parent_, resource, element, position, helpFile_); answer != 0)
    return answer;
  auto* track = dynamic_cast<SwitchingTrack*>(&element);
  // The cast gives null for another kind of element, so a matching name alone is not enough.
  if (resource != QLatin1String("SGPARAM") || !track) return platform::IDCANCEL;
  SwitchingTrackDialog dialog(*track, parent_);
  return ShowBeside(dialog, position, track->Width);
}

}  // namespace taviro::widgets
