/*
 * Keeps a line edit and a scroll bar on the same number. Moving the bar rewrites the text, typing
 * moves the bar, and SetValue sets both; signal blockers stop one change from coming back as
 * another.
 */
#include "elements/widgets/number_spin.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace taviro::widgets {

NumberSpin::NumberSpin(QWidget* parent, int editId, int minimum, int maximum)
    : QObject(parent), minimum_(minimum), maximum_(maximum) {
  edit_ = new QLineEdit(parent);
  edit_->setObjectName(QStringLiteral("id%1").arg(editId));
  edit_->setValidator(new QIntValidator(minimum, maximum, edit_));
  edit_->setMaxLength(static_cast<int>(QString::number(maximum).size()));
  edit_->setFixedWidth(edit_->fontMetrics().horizontalAdvance(QString(3, QLatin1Char('0'))) + 12);
  spin_ = new QScrollBar(Qt::Vertical, parent);
  spin_->setObjectName(QStringLiteral("id%1").arg(editId + 1));
  // Upwards means more, as on a spin button: the bar runs inverted.
  spin_->setInvertedAppearance(true);
  spin_->setInvertedControls(true);
  spin_->setRange(minimum, maximum);
  spin_->setSingleStep(1);
  spin_->setPageStep(1);
  spin_->setFixedHeight(edit_->sizeHint().height());
  connect(spin_, &QScrollBar::valueChanged, this, [this](int v) {
    // An empty edit reads as the minimum, so the comparison alone would leave it blank when the
    // bar arrives there.
    if (Value() != v || edit_->text().isEmpty()) edit_->setText(QString::number(v));
  });
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    // Unblocked, deleting the text would move the bar to the minimum, and its handler would write
    // that number into the edit.
    const QSignalBlocker block(spin_);
    spin_->setValue(Value());
  });
  SetValue(minimum);
}

int NumberSpin::Value() const {
  bool ok = false;
  const int v = edit_->text().trimmed().toInt(&ok);
  return ok ? std::clamp(v, minimum_, maximum_) : minimum_;
}

void NumberSpin::SetValue(int value) {
  const int v = std::clamp(value, minimum_, maximum_);
  edit_->setText(QString::number(v));
  const QSignalBlocker block(spin_);
  spin_->setValue(v);
}

// For an empty edit this is false although Value returns the minimum, so ask here before storing
// Value.
bool NumberSpin::Acceptable() const {
  bool ok = false;
  const int v = edit_->text().trimmed().toInt(&ok);
  return ok && v >= minimum_ && v <= maximum_;
}

}  // namespace taviro::widgets
