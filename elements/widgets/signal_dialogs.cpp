/*
 * Builds a signal's parameter dialog from the SignalDialogSpec for that element and edits the
 * signal's proposed parameters. The number fields are bound to the proposal and written together
 * by Fields().Store(), while accept copies the radio buttons, check box, text and picture by hand.
 * Controls the spec does not ask for are not created, and their pointers stay null.
 * ShowSignalDialog first makes sure that element and resource belong together, then runs the
 * dialog modally.
 */
#include "elements/widgets/signal_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnout_parameters.h"
#include "elements/widgets/element_dialog.h"
#include "elements/widgets/turnout_dialogs.h"
#include "platform/ui.h"

namespace taviro::widgets {

// The base class is constructed before spec_, so its arguments need their own calls of
// SignalDialogFor. The element must have proposed parameters, and they must outlive the dialog,
// which holds a reference to them.
SignalDialog::SignalDialog(Signal& element, int maxMagAdr, const QString& helpFile, QWidget* parent)
    : dialogs::HelpDialog(parent, SignalDialogFor(element, maxMagAdr).resource, helpFile,
                          static_cast<uint32_t>(SignalDialogFor(element, maxMagAdr).helpContext)),
      proposal_(*ProposedSignalParameters(element)),
      spec_(SignalDialogFor(element, maxMagAdr)) {
  setWindowTitle(spec_.caption);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // AddNumberRow takes row by reference and advances it, so optional rows leave no gap: with the
  // slow address the impulses land in row 3, without it in row 1.
  int row = 0;
  AddNumberRow(*this, *grid, row, kIdAddress, spec_.addressLabel, 0, spec_.addressMax, 5, &proposal_.address);
  if (spec_.hasSlowAddress) {
    AddNumberRow(*this, *grid, row, kIdSecondAddress, QStringLiteral("Hp2"), 0, spec_.slowAddressMax, 5,
                 &proposal_.slowAddress);
    // These two have the dialog as parent and the label buttons have their group box, so Qt treats
    // them as separate exclusive sets and a choice here does not undo the label choice.
    socketRed_ = new QRadioButton(QStringLiteral("rot"), this);
    socketRed_->setObjectName(ControlName(kIdSocketRed));
    socketGreen_ = new QRadioButton(QStringLiteral("grün"), this);
    socketGreen_->setObjectName(ControlName(kIdSocketGreen));
    (proposal_.slowCommand == kCommandRed ? socketRed_ : socketGreen_)->setChecked(true);
    grid->addWidget(socketRed_, row, 0);
    grid->addWidget(socketGreen_, row, 1, 1, 2);
    ++row;
  }
  AddNumberRow(*this, *grid, row, kIdImpulses, QStringLiteral("Anzahl Impulse"), 1, kMaxImpulses, 4,
               &proposal_.impulseCount);
  if (spec_.hasTrainControl) {
    trainControl_ = new QCheckBox(QStringLiteral("Zugbeeinflussung"), this);
    trainControl_->setObjectName(ControlName(kIdTrainControl));
    trainControl_->setChecked(proposal_.trainControl);
    grid->addWidget(trainControl_, row, 0, 1, 3);
    ++row;
  }

  auto* labels = new QGroupBox(QStringLiteral("Beschriftung"), this);
  auto* labelGrid = new QGridLayout(labels);
  labelNone_ = new QRadioButton(QStringLiteral("keine"), labels);
  labelNone_->setObjectName(ControlName(kIdLabelNone));
  labelAddress_ = new QRadioButton(QStringLiteral("Decoderadresse"), labels);
  labelAddress_->setObjectName(ControlName(kIdLabelAddress));
  labelOther_ = new QRadioButton(QStringLiteral("andere:"), labels);
  labelOther_->setObjectName(ControlName(kIdLabelOther));
  labelText_ = new QLineEdit(labels);
  labelText_->setObjectName(ControlName(kIdLabelText));
  labelText_->setMaxLength(kLabelTextLength);
  // setText does not emit textEdited, so filling in the stored text leaves the label choice alone.
  labelText_->setText(proposal_.labelText);
  auto* group = new QButtonGroup(labels);
  for (QRadioButton* b : {labelNone_, labelAddress_, labelOther_})
    group->addButton(b);
  switch (proposal_.label) {
    case SignalLabel::None:
      labelNone_->setChecked(true);
      break;
    case SignalLabel::Address:
      labelAddress_->setChecked(true);
      break;
    case SignalLabel::Other:
      labelOther_->setChecked(true);
      break;
  }
  // Typing a text chooses "andere:".
  connect(labelText_, &QLineEdit::textEdited, this, [this] { labelOther_->setChecked(true); });
  labelGrid->addWidget(labelNone_, 0, 0, 1, 2);
  labelGrid->addWidget(labelAddress_, 1, 0, 1, 2);
  labelGrid->addWidget(labelOther_, 2, 0);
  labelGrid->addWidget(labelText_, 2, 1);
  layout->addWidget(labels);

  picture_ = new TurnoutPicture(element, this);
  picture_->setToolTip(QStringLiteral("Grundstellung: rechte Maustaste"));
  layout->addWidget(picture_, 1);
  layout->addWidget(StandardButtons());
}

void SignalDialog::accept() {
  // An invalid number ends the call before anything is stored, so the proposal stays unchanged and
  // the dialog open.
  if (!Fields().Valid()) return;
  Fields().Store();
  if (socketRed_) proposal_.slowCommand = socketRed_->isChecked() ? kCommandRed : kCommandGreen;
  if (trainControl_) proposal_.trainControl = trainControl_->isChecked();
  proposal_.label = labelNone_->isChecked()      ? SignalLabel::None
                    : labelAddress_->isChecked() ? SignalLabel::Address
                                                 : SignalLabel::Other;
  // Stored whichever label is chosen, so switching to "keine" does not lose the text.
  proposal_.labelText = labelText_->text();
  // Only the low byte is kept, read as signed: 0x0102 gives 2 and 0xFF gives -1.
  proposal_.basicPosition = static_cast<int8_t>(picture_->Position() & 0xFF);
  QDialog::accept();
}

int ShowSignalDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                     int maxMagAdr, const QString& helpFile) {
  auto* signal = dynamic_cast<Signal*>(&element);
  if (!signal || SignalDialogFor(element, maxMagAdr).resource != resource) return 0;
  SignalDialog dialog(*signal, maxMagAdr, helpFile, parent);
  return ShowBeside(dialog, position, element.Scale);
}

}  // namespace taviro::widgets
