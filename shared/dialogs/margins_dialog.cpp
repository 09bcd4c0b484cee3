/*
 * Lays out four decimal fields with labels and a "cm" unit, and moves a PrintMargins value into
 * and out of them. Edit is the modal path: it fills the fields from the caller's struct, runs the
 * dialog and copies the values back after acceptance. The constructor has to create the fields
 * before it calls SetMargins, because the member pointers have no initialisers.
 */
#include "shared/dialogs/margins_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogs {
namespace {

constexpr double kMinMargin = 0.6;
constexpr double kMaxMargin = 9.99;

}  // namespace

MarginsDialog::MarginsDialog(QWidget* parent, const QString& resource, const QString& helpFile,
                             uint32_t helpContext)
    : HelpDialog(parent, resource, helpFile, helpContext) {
  setWindowTitle(QStringLiteral("Druck"));
  left_ = Fields().Real(111, QStringLiteral("Linker Rand"), 4, kMinMargin, kMaxMargin, 2);
  right_ = Fields().Real(112, QStringLiteral("Rechter Rand"), 4, kMinMargin, kMaxMargin, 2);
  top_ = Fields().Real(113, QStringLiteral("Oberer Rand"), 4, kMinMargin, kMaxMargin, 2);
  bottom_ = Fields().Real(114, QStringLiteral("Unterer Rand"), 4, kMinMargin, kMaxMargin, 2);

  auto* grid = new QGridLayout;
  // One table drives label, buddy and unit of each row; a further margin needs an entry here and a
  // place in SetMargins and Margins.
  const struct {
    const char* label;
    RealField* field;
  } rows[] = {{"links", left_}, {"rechts", right_}, {"oben", top_}, {"unten", bottom_}};
  int row = 0;
  for (const auto& r : rows) {
    auto* label = new QLabel(QString::fromUtf8(r.label), this);
    label->setBuddy(r.field->Edit());
    grid->addWidget(label, row, 0);
    r.field->Edit()->setMaximumWidth(fontMetrics().averageCharWidth() * 8);
    grid->addWidget(r.field->Edit(), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("cm"), this), row, 2);
    ++row;
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(StandardButtons());
  if (helpContext == 0) HelpButton()->hide();
  // Starts from the struct's defaults, 1.0 on each side, which lie within 0.6 to 9.99.
  SetMargins(PrintMargins{});
}

void MarginsDialog::SetMargins(const PrintMargins& margins) {
  left_->SetValue(margins.left);
  right_->SetValue(margins.right);
  top_->SetValue(margins.top);
  bottom_->SetValue(margins.bottom);
}

PrintMargins MarginsDialog::Margins() const {
  // The values are matched by position, so their order must follow the struct's declaration; a
  // swap would still compile.
  return PrintMargins{left_->Value(), right_->Value(), top_->Value(), bottom_->Value()};
}

bool MarginsDialog::Edit(QWidget* parent, PrintMargins& margins, const QString& helpFile,
                         uint32_t helpContext) {
  MarginsDialog dialog(parent, QStringLiteral("DRUCKRAND"), helpFile, helpContext);
  dialog.SetMargins(margins);
  if (dialog.exec() != QDialog::Accepted) return false;
  margins = dialog.Margins();
  return true;
}

}  // namespace dialogs
