/*
 * Shows a ContactTrackEditor's settings in a modeless dialog and hands the user's changes back to
 * it. Load fills the controls from the editor, and Store writes them back after checking both
 * numbers. OK stores, applies, hides the window and then closes the editor, while cancelling skips
 * the first two steps. The host holds one dialog at a time through a pointer that does not own it,
 * and asks the frame through toolRequest to switch the page tool.
 */
#include "elements/widgets/contact_track_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "elements/feedback/feedback_registry.h"
#include "elements/property_dialog.h"
#include "elements/tracks/track.h"
#include "elements/widgets/element_dialog.h"
#include "elements/widgets/number_spin.h"
#include "platform/ui.h"
#include "shared/dialogs/model/field_rules.h"

namespace taviro::widgets {
namespace {

// The message sent to the frame after the dialog closed: the pages leave tool 8.
constexpr int kContactToolEnd = 9;

QLabel* Label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

}  // namespace

ContactTrackDialog::ContactTrackDialog(ContactTrackEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
  setObjectName(QStringLiteral("KONTAKTGLEIS"));
  setWindowTitle(QStringLiteral("Kontaktgleis"));
  // The hint below asks for mouse clicks on tracks, which a modal dialog would keep from reaching
  // the other windows.
  setModal(false);

  decoder_ = new NumberSpin(this, kContactDecoderEdit, 0, kHighestModule);
  contact_ = new NumberSpin(this, kContactNumberEdit, 0, kHighestContact);
  blockBorder_ = new QCheckBox(QStringLiteral("Blockgrenze für Gleisbesetztmeldung"), this);
  blockBorder_->setObjectName(QStringLiteral("id%1").arg(kContactBlockBorderCheck));
  auto* direction = new QGroupBox(QStringLiteral("Fahrtrichtung"), this);
  // Both radio buttons have the group box as parent, so Qt lets only one be checked; Store
  // therefore reads toRight_ alone.
  toLeft_ = new QRadioButton(QStringLiteral("nach links"), direction);
  toLeft_->setObjectName(QStringLiteral("id%1").arg(kContactToLeftRadio));
  toRight_ = new QRadioButton(QStringLiteral("nach rechts"), direction);
  toRight_->setObjectName(QStringLiteral("id%1").arg(kContactToRightRadio));
  auto* directionLayout = new QHBoxLayout(direction);
  directionLayout->addWidget(toLeft_);
  directionLayout->addWidget(toRight_);

  auto* hint = Label(
      QStringLiteral("Mit der linken Maustaste diesem Kontakt- gleis Gleiselemente zufügen / entfernen"),
      this);
  hint->setWordWrap(true);

  auto* grid = new QGridLayout;
  grid->addWidget(Label(QStringLiteral("Decodernummer"), this), 0, 0);
  grid->addWidget(decoder_->Edit(), 0, 1);
  grid->addWidget(decoder_->Spin(), 0, 2);
  grid->addWidget(Label(QStringLiteral("Kontaktnummer"), this), 1, 0);
  grid->addWidget(contact_->Edit(), 1, 1);
  grid->addWidget(contact_->Spin(), 1, 2);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("id%1").arg(platform::IDOK));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("id%1").arg(platform::IDCANCEL));
  connect(buttons, &QDialogButtonBox::accepted, this, &ContactTrackDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ContactTrackDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(blockBorder_);
  layout->addWidget(direction);
  layout->addWidget(hint);
  layout->addWidget(buttons);
  Load();
}

ContactTrackDialog::~ContactTrackDialog() = default;

void ContactTrackDialog::Load() {
  decoder_->SetValue(editor_.settings.decoder);
  contact_->SetValue(editor_.settings.contact);
  blockBorder_->setChecked(editor_.settings.blockBorder);
  (editor_.settings.toRight ? toRight_ : toLeft_)->setChecked(true);
}

// Both fields are checked before either is written, so a bad contact number leaves the settings as
// they were. The checks use Acceptable because Value would quietly turn an empty field into 0.
bool ContactTrackDialog::Store() {
  if (!decoder_->Acceptable()) {
    platform::CurrentUi().MessageBox(::dialogs::NumberRangeMessage(0, kHighestModule),
                                     QStringLiteral("Decodernummer"),
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
    decoder_->Edit()->selectAll();
    decoder_->Edit()->setFocus();
    return false;
  }
  if (!contact_->Acceptable()) {
    platform::CurrentUi().MessageBox(::dialogs::NumberRangeMessage(0, kHighestContact),
                                     QStringLiteral("Kontaktnummer"),
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
    contact_->Edit()->selectAll();
    contact_->Edit()->setFocus();
    return false;
  }
  editor_.settings.decoder = static_cast<uint8_t>(decoder_->Value());
  editor_.settings.contact = static_cast<uint8_t>(contact_->Value());
  editor_.settings.blockBorder = blockBorder_->isChecked();
  editor_.settings.toRight = toRight_->isChecked();
  return true;
}

// A failed Store keeps the dialog open. QDialog::accept only schedules the deletion that
// WA_DeleteOnClose asks for, so editor_ can still be used after it.
void ContactTrackDialog::accept() {
  if (!Store()) return;
  editor_.Apply();
  QDialog::accept();
  editor_.Close();
}

// Escape and the window's close button end up here too, so the editor is also told when no button
// was pressed.
void ContactTrackDialog::reject() {
  QDialog::reject();
  editor_.Close();
}

ContactTrackDialogHost::~ContactTrackDialogHost() {
  // The parent may have destroyed the dialog already; the QPointer is then null and the delete
  // does nothing.
  delete dialog_.data();
}

void ContactTrackDialogHost::ShowContactTrackDialog(ContactTrackEditor& editor, platform::Point position) {
  if (!dialog_) {
    dialog_ = new ContactTrackDialog(editor, parent_);
    // Deletion on close sets the QPointer to null, so the next show builds a new dialog.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
  } else {
    dialog_->Load();
  }
  PlaceBeside(*dialog_, position, editor.DialogElement() ? editor.DialogElement()->Width : 20);
  dialog_->show();
  dialog_->raise();
  if (toolRequest) toolRequest(kContactAssignTool);
}

void ContactTrackDialogHost::CloseContactTrackDialog() {
  if (ContactTrackDialog* dialog = dialog_) {
    // Cleared before close(), which runs reject and with it editor_.Close(); a call coming back
    // here then finds no dialog and cannot close it twice.
    dialog_.clear();
    if (dialog->isVisible()) {
      dialog->close();
    } else {
      // After OK or Cancel the dialog is already hidden and may still be running its own accept or
      // reject, so it must not be deleted on the spot.
      dialog->deleteLater();
    }
  }
  if (toolRequest) toolRequest(kContactToolEnd);
}

}  // namespace taviro::widgets
