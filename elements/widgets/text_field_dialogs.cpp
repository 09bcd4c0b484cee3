/*
 * Builds the two modal dialogs for text fields and speed-measurement fields and decides which one
 * fits an element. Each constructor takes a reference to the proposal of its element's model and
 * fills the widgets from it, so the proposal must hold the values to show before the dialog is
 * built. While a dialog is open, font and colour live in the dialog's own copies and the numbers
 * in bound fields. accept() carries the edits into the proposal, and ShowTextFieldDialog returns
 * the answer of the modal run.
 */
#include "elements/widgets/text_field_dialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "elements/property_dialog.h"
#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"
#include "elements/widgets/element_dialog.h"
#include "libs/utility/haldo.h"
#include "platform/ui.h"
#include "shared/dialogs/input_fields.h"

namespace taviro::widgets {
namespace {

QPushButton* FontButton(QWidget* parent) {
  auto* button = new QPushButton(QStringLiteral("Schrift..."), parent);
  button->setObjectName(ControlName(kIdFieldFont));
  // Inside a QDialog a push button is auto-default unless told otherwise. Without this line, Enter
  // in the text line could open the font choice instead of reaching the standard buttons.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TextFieldDialog::TextFieldDialog(TextField& field, const QString& helpFile, QWidget* parent)
    : dialogs::HelpDialog(parent, kTextFieldResource, helpFile, kTextFieldHelp),
      proposal_(ProposedTextFieldParameters()),
      font_(proposal_.font),
      colour_(proposal_.colour) {
  (void)field;
  // proposal_ is a reference, while font_ and colour_ are copies made from it. The initialiser
  // order matters, because the copies read the proposal that was bound just before them.
  setWindowTitle(QStringLiteral("Beschriftungselement"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Text"), this);
  text_ = new QLineEdit(proposal_.text, this);
  text_->setObjectName(ControlName(kIdFieldText));
  // Qt cuts a text that is already longer than this limit, so an overlong proposal text appears
  // shortened and is stored that way on OK.
  text_->setMaxLength(kTextFieldLength);
  label->setBuddy(text_);
  row->addWidget(label);
  row->addWidget(text_, 1);
  auto* font = FontButton(this);
  connect(font, &QPushButton::clicked, this, &TextFieldDialog::ChooseFont);
  row->addWidget(font);
  layout->addLayout(row);

  auto* background = new QGroupBox(QStringLiteral("Hintergrund"), this);
  auto* backgroundLayout = new QVBoxLayout(background);
  windowColour_ = new QRadioButton(QStringLiteral("Fensterfarbe"), background);
  windowColour_->setObjectName(ControlName(kIdWindowColour));
  transparent_ = new QRadioButton(QStringLiteral("durchsichtig"), background);
  transparent_->setObjectName(ControlName(kIdTransparent));
  // A button group is exclusive by default. With one button checked at the start, exactly one
  // stays checked, which is why accept() asks windowColour_ alone and takes "not checked" as
  // transparent.
  auto* group = new QButtonGroup(background);
  group->addButton(windowColour_);
  group->addButton(transparent_);
  (proposal_.opaque ? windowColour_ : transparent_)->setChecked(true);
  backgroundLayout->addWidget(windowColour_);
  backgroundLayout->addWidget(transparent_);
  layout->addWidget(background);
  layout->addWidget(StandardButtons());
}

// Works on font_ and colour_, not on the proposal, so a font chosen here is dropped when the
// dialog is cancelled.
void TextFieldDialog::ChooseFont() {
  SCHRIFTART_WAEHLEN(this, &font_, &colour_);
}

// There is nothing to validate here: any text is taken, even an empty one. The proposal is
// complete before QDialog::accept() runs, since that call emits the accepted signal and ends
// exec().
void TextFieldDialog::accept() {
  proposal_.text = text_->text().left(kTextFieldLength);
  proposal_.opaque = windowColour_->isChecked();
  proposal_.font = font_;
  proposal_.colour = colour_;
  QDialog::accept();
}

SpeedFieldDialog::SpeedFieldDialog(SpeedField& field, const QString& helpFile, QWidget* parent)
    : dialogs::HelpDialog(parent, kSpeedFieldResource, helpFile, kSpeedFieldHelp),
      field_(field),
      proposal_(ProposedSpeedFieldParameters()),
      font_(proposal_.font),
      colour_(proposal_.colour) {
  setWindowTitle(QStringLiteral("Geschwindigkeitsmessung"));
  auto* layout = new QVBoxLayout(this);
  // Makes one grid row: label, edit, spin bar and, if unit is not empty, the unit. The edit gets
  // id and its spin bar id + 1, so callers must leave that number free. The target is bound by
  // pointer and has to outlive the dialog's fields. The stretch starts at 1, the other fields at
  // 0.
  auto number = [this](QGridLayout* grid, int row, int id, const QString& label, int max, int* target,
                       const QString& unit) {
    auto* field = Fields().Number(id, label, id == kIdStretch ? 1 : 0, max, 1, 4);
    field->Bind(target);
    dialogs::SpinBar* spin = Fields().Spin(id + 1, 1, field);
    spin->Bar()->setFixedHeight(field->Edit()->sizeHint().height());
    auto* text = new QLabel(label, this);
    text->setBuddy(field->Edit());
    grid->addWidget(text, row, 0);
    grid->addWidget(field->Edit(), row, 1);
    grid->addWidget(spin->Bar(), row, 2);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 3);
    return std::pair{field, spin};
  };

  auto* top = new QGridLayout;
  stretch_ = number(top, 0, kIdStretch, QStringLiteral("Meßstrecke"), kMaxStretchLength,
                    &proposal_.stretchLength, QStringLiteral("cm"))
                 .first;
  layout->addLayout(top);

  // Adds a group box with a decoder row (0 to 31) and a contact row (0 to 16). It uses four
  // consecutive ids: for a decoderId of n the decoder takes n and n + 1, the contact n + 2 and n +
  // 3.
  auto contactBox = [&](const QString& title, int decoderId, int* decoder, int* contact) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    number(grid, 0, decoderId, QStringLiteral("Decodernummer"), 31, decoder, {});
    number(grid, 1, decoderId + 2, QStringLiteral("Kontaktnummer"), 16, contact, {});
    layout->addWidget(box);
  };
  contactBox(QStringLiteral("Beginn der Meßstrecke"), kIdStartDecoder, &proposal_.startDecoder,
             &proposal_.startContact);
  contactBox(QStringLiteral("Ende der Meßstrecke"), kIdEndDecoder, &proposal_.endDecoder,
             &proposal_.endContact);

  auto* scales = new QGroupBox(QStringLiteral("Maßstab"), this);
  auto* scaleGrid = new QGridLayout(scales);
  auto* group = new QButtonGroup(scales);
  int column = 0;
  // Ids run without gaps from kIdScaleFirst to kIdScaleOther, and id - kIdScaleFirst is the index
  // into kModelScales, so the ids and the table must keep the same order. The table is read just
  // for ids that have a factor; an id without one becomes "anderer".
  for (int id = kIdScaleFirst; id <= kIdScaleOther; ++id) {
    const std::optional<int> factor = FactorOfScaleButton(id);
    auto* button = new QRadioButton(
        factor ? QString::fromLatin1(kModelScales[static_cast<size_t>(id - kIdScaleFirst)].name)
               : QStringLiteral("anderer"),
        scales);
    button->setObjectName(ControlName(id));
    group->addButton(button, id);
    scaleGrid->addWidget(button, 0, column++);
  }
  auto* factorRow = new QGridLayout;
  // column now equals the number of scale buttons, so the factor row spans the full width below
  // them.
  scaleGrid->addLayout(factorRow, 1, 0, 1, column);
  factorRow->addWidget(new QLabel(QStringLiteral("1 : "), scales), 0, 0);
  factor_ = Fields().Number(kIdScaleFactor, QStringLiteral("Maßstabsfaktor"), 1, kMaxScaleFactor, 1, 4);
  factor_->Bind(&proposal_.scaleFactor);
  factorSpin_ = Fields().Spin(kIdScaleFactor + 1, 1, factor_);
  factorSpin_->Bar()->setFixedHeight(factor_->Edit()->sizeHint().height());
  factorRow->addWidget(factor_->Edit(), 0, 1);
  factorRow->addWidget(factorSpin_->Bar(), 0, 2);
  factorRow->setColumnStretch(3, 1);
  layout->addWidget(scales);
  // setChecked() does not raise idClicked, so ChooseScale is called by hand to bring the factor
  // field into the matching state. It uses factor_ and factorSpin_, which therefore have to exist
  // by now. ScaleButtonFor must return an id made in the loop above, as the button is
  // dereferenced.
  const int chosen = ScaleButtonFor(proposal_.scaleFactor);
  group->button(chosen)->setChecked(true);
  ChooseScale(chosen);
  connect(group, &QButtonGroup::idClicked, this, &SpeedFieldDialog::ChooseScale);

  auto* buttons = new QHBoxLayout;
  auto* font = FontButton(this);
  connect(font, &QPushButton::clicked, this, &SpeedFieldDialog::ChooseFont);
  auto* accuracy = new QPushButton(QStringLiteral("Info Meßgenauigkeit ..."), this);
  accuracy->setObjectName(ControlName(kIdAccuracy));
  accuracy->setAutoDefault(false);
  connect(accuracy, &QPushButton::clicked, this, &SpeedFieldDialog::ShowAccuracy);
  buttons->addWidget(font);
  buttons->addWidget(accuracy);
  layout->addLayout(buttons);
  layout->addWidget(StandardButtons());
}

// With a factor, say 87, the field is set to 87 and both edit and spin bar are disabled. Without
// one the field keeps the number it shows and becomes editable, so switching to "anderer" starts
// from the last scale.
void SpeedFieldDialog::ChooseScale(int id) {
  const std::optional<int> factor = FactorOfScaleButton(id);
  if (factor) factor_->SetValue(*factor);
  factor_->Edit()->setEnabled(!factor);
  factorSpin_->Bar()->setEnabled(!factor);
}

void SpeedFieldDialog::ChooseFont() {
  SCHRIFTART_WAEHLEN(this, &font_, &colour_);
}

void SpeedFieldDialog::ShowAccuracy() {
  // Reads a field as it stands, without storing it. A text that breaks the field's rule yields no
  // value, and SpeedFieldAccuracy is then called with nullopt for it.
  auto value = [](dialogs::NumberField* f) -> std::optional<int> {
    if (!f->Rule().Check(f->Text())) return std::nullopt;
    return f->Value();
  };
  // The bound proposal is left alone here: the message may be asked for again and again before OK
  // or Cancel. No box appears when there is no text.
  const std::optional<QString> text = SpeedFieldAccuracy(field_, value(stretch_), value(factor_));
  if (text)
    platform::CurrentUi().MessageBox(*text, kAccuracyCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void SpeedFieldDialog::accept() {
  // With an invalid number the dialog stays open and the proposal is untouched. The check has to
  // precede Store(), which writes all bound fields.
  if (!Fields().Valid()) return;
  Fields().Store();
  proposal_.font = font_;
  proposal_.colour = colour_;
  QDialog::accept();
}

// A dialog opens when both the resource name and the element's dynamic type match. A known
// resource with an element of another type returns 0, just like an unknown resource.
int ShowTextFieldDialog(QWidget* parent, const QString& resource, Element& element, platform::Point position,
                        const QString& helpFile) {
  if (resource == kSpeedFieldResource) {
    auto* field = dynamic_cast<SpeedField*>(&element);
    if (!field) return 0;
    SpeedFieldDialog dialog(*field, helpFile, parent);
    return ShowBeside(dialog, position, field->Width);
  }
  if (resource == kTextFieldResource) {
    auto* field = dynamic_cast<TextField*>(&element);
    if (!field) return 0;
    TextFieldDialog dialog(*field, helpFile, parent);
    return ShowBeside(dialog, position, field->Width);
  }
  return 0;
}

}  // namespace taviro::widgets
