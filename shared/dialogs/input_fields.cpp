/*
 * Couples line edits with the rules that judge their text. A FieldForm creates the fields as
 * children of the dialog and keeps them in order; a field can refuse keys while the user types and
 * has its whole text checked on OK. Valid must come before Store, because Value turns unreadable
 * text into 0 instead of failing. A SpinBar works on the text of its number field and keeps no
 * number itself.
 */
#include "shared/dialogs/input_fields.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include "platform/ui.h"

namespace dialogs {
namespace {

QString ControlName(int id) {
  return QStringLiteral("id%1").arg(id);
}

// Searches all descendants of the dialog by object name, so asking twice for one id yields the
// same edit.
QLineEdit* EditOf(QWidget* dialog, int id) {
  const QString name = ControlName(id);
  if (auto* edit = dialog->findChild<QLineEdit*>(name)) return edit;
  // Dialogs built in code get their control here and lay it out themselves.
  auto* edit = new QLineEdit(dialog);
  edit->setObjectName(name);
  return edit;
}

}  // namespace

Field::Field(QWidget* dialog, int id, const QString& name, int length)
    : QObject(dialog), edit_(EditOf(dialog, id)), name_(name), id_(id) {
  // A length of 0 or less keeps the line edit's own limit.
  if (length > 0) edit_->setMaxLength(length);
  edit_->installEventFilter(this);
}

QString Field::Text() const {
  return edit_ ? edit_->text() : QString();
}

void Field::SetText(const QString& text) {
  if (edit_) edit_->setText(text);
}

void Field::FocusAll() {
  if (!edit_) return;
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->selectAll();
}

bool Field::Valid() {
  const FieldVerdict verdict = Check(Text());
  if (verdict) return true;
  platform::CurrentUi().MessageBox(verdict.message, name_, platform::MB_OK | platform::MB_ICONEXCLAMATION);
  FocusAll();
  return false;
}

bool Field::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the edit is being destroyed it still sends events, and
  // reading the guarded pointer to it then would take a dying object for a QLineEdit.
  if (event->type() == QEvent::KeyPress && watched == edit_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, undo) are no typing; the check on OK catches what they bring.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
      // Keys without text, such as the arrows, skip the loop; one refused character swallows the
      // whole key press.
      for (QChar c : key->text()) {
        if (!Accepts(c)) {
          platform::CurrentUi().Beep(0);
          return true;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// The base is built before rule_, so a temporary rule works out the width that limits the edit.
NumberField::NumberField(QWidget* dialog, int id, const QString& name, int width, int32_t min, int32_t max,
                         int32_t divisor, int size)
    : Field(dialog, id, name, NumberRule{name, min, max, divisor, size, width}.Width()), rule_{name, min,
                                                                                               max,  divisor,
                                                                                               size, width} {}

int32_t NumberField::Value() const {
  return rule_.Transfer(ParseNumber(Text()).value_or(0));
}

void NumberField::SetValue(int32_t value) {
  SetText(QString::number(value));
}

RealField::RealField(QWidget* dialog, int id, const QString& name, int width, double min, double max,
                     int decimals)
    : Field(dialog, id, name, width), rule_{name, min, max, decimals, width} {}

double RealField::Value() const {
  return ParseReal(Text()).value_or(0.0);
}

void RealField::SetValue(double value) {
  SetText(rule_.Format(value));
}

RequiredField::RequiredField(QWidget* dialog, int id, const QString& name, int length)
    : Field(dialog, id, name, length) {}

FileNameField::FileNameField(QWidget* dialog, int id, const QString& name, int length, FileNameMode mode)
    : Field(dialog, id, name, length), mode_(mode) {}

SpinBar::SpinBar(QWidget* dialog, int id, int16_t step, NumberField* field)
    : QObject(dialog), step_(step), field_(field) {
  const QString name = ControlName(id);
  bar_ = dialog->findChild<QScrollBar*>(name);
  if (!bar_) {
    bar_ = new QScrollBar(Qt::Vertical, dialog);
    bar_->setObjectName(name);
  }
  // The bar itself never moves: it sits in the middle so both arrows always click.
  bar_->setRange(0, 2);
  bar_->setValue(1);
  bar_->setFocusPolicy(Qt::NoFocus);
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    // A vertical bar's upper arrow steps towards its minimum.
    if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub)
      Click(+1);
    else if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd)
      Click(-1);
    // Qt emits actionTriggered before it takes the slider position over as the value, so putting
    // it back to 1 here undoes the step. Other actions, such as a drag, change no number and are
    // undone as well.
    bar_->setSliderPosition(1);
  });
}

void SpinBar::Click(int direction) {
  if (!field_) return;
  const NumberRule& rule = field_->Rule();
  // The step is passed with its sign: with a step of 5, direction -1 gives -5, while 0 counts as
  // up. The limits come from the field's own rule, so they need no second copy here.
  const SpinOutcome outcome = SpinStep(field_->Text(), rule.min, rule.max, direction >= 0 ? step_ : -step_);
  if (outcome.beep) {
    platform::CurrentUi().Beep(0);
    return;
  }
  field_->SetValue(outcome.value);
  field_->FocusAll();
}

// The dialog owns the field as its QObject parent; the vector only refers to it. Note that width
// comes last here but first among the numbers in the constructor.
NumberField* FieldForm::Number(int id, const QString& name, int32_t min, int32_t max, int32_t divisor,
                               int size, int width) {
  auto* field = new NumberField(dialog_, id, name, width, min, max, divisor, size);
  fields_.push_back(field);
  return field;
}

RealField* FieldForm::Real(int id, const QString& name, int width, double min, double max, int decimals) {
  auto* field = new RealField(dialog_, id, name, width, min, max, decimals);
  fields_.push_back(field);
  return field;
}

RequiredField* FieldForm::Required(int id, const QString& name, int length) {
  auto* field = new RequiredField(dialog_, id, name, length);
  fields_.push_back(field);
  return field;
}

FileNameField* FieldForm::FileName(int id, const QString& name, int length, FileNameMode mode) {
  auto* field = new FileNameField(dialog_, id, name, length, mode);
  fields_.push_back(field);
  return field;
}

// The bar stays out of fields_ and so takes no part in Valid or Store. It holds a plain pointer to
// `field`, which must live as long as the bar can be clicked; with null the clicks do nothing.
SpinBar* FieldForm::Spin(int id, int16_t step, NumberField* field) {
  return new SpinBar(dialog_, id, step, field);
}

bool FieldForm::Valid() {
  // The order of declaration decides which message the user sees first, and stopping there keeps
  // it to one at a time.
  for (Field* field : fields_)
    if (!field->Valid()) return false;
  return true;
}

void FieldForm::Store() {
  // Fields that were never bound have an empty store_ and are passed over.
  for (Field* field : fields_)
    field->Store();
}

}  // namespace dialogs
