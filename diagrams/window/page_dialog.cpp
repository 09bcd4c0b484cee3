/*
 * Edits a page's name, grid size, font sizing and label fonts on a private copy, working_, and
 * hands the result back only when the user confirms with valid fields. The name and grid fields
 * are bound to that copy and reach it through Fields().Store(), the check box is read separately
 * in accept(), and ChooseFont() changes the copy at once. The caller's PageProperties is held by
 * reference, so it must outlive the dialog.
 */
#include "diagrams/window/page_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "libs/utility/haldo.h"
#include "shared/dialogs/input_fields.h"

namespace taviro::window {

PageDialog::PageDialog(PageProperties& values, const QString& helpFile, QWidget* parent)
    : dialogs::HelpDialog(parent, kPageDialogResource, helpFile, 0), values_(values), working_(values) {
  setWindowTitle(QStringLiteral("Gleisbildseite"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  auto* name = Fields().Required(kIdPageName, QStringLiteral("Fenstertitel"), kPageNameLength);
  name->Bind(&working_.name);
  auto* nameLabel = new QLabel(QStringLiteral("Fenstertitel"), this);
  nameLabel->setBuddy(name->Edit());
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(name->Edit(), 0, 1, 1, 2);

  auto* size = Fields().Number(kIdGridSize, QStringLiteral("Rastergröße"), kGridSizeMin, kGridSizeMax, 1, 4);
  size->Bind(&working_.gridSize);
  size->Edit()->setMaxLength(4);
  dialogs::SpinBar* bar = Fields().Spin(kIdGridBar, 2, size);
  bar->Bar()->setFixedHeight(size->Edit()->sizeHint().height());
  auto* sizeLabel = new QLabel(QStringLiteral("Rastergröße"), this);
  sizeLabel->setBuddy(size->Edit());
  grid->addWidget(sizeLabel, 1, 0);
  grid->addWidget(size->Edit(), 1, 1);
  grid->addWidget(bar->Bar(), 1, 2);

  autoFont_ = new QCheckBox(QStringLiteral("Schriftgröße autom. anpassen"), this);
  autoFont_->setObjectName(QStringLiteral("id%1").arg(kIdAutoFont));
  autoFont_->setChecked(working_.automaticFontSize);
  grid->addWidget(autoFont_, 2, 0, 1, 3);

  static const char* const kFontButtons[kPageFontCount] = {
      "Weichen / DKW ...", "Signale / Relais ...", "Entkuppler...", "Kontaktgleise...", "Beschriftungen..."};
  auto* fonts = new QGridLayout;
  // Two buttons to a row: index 3 lands in row 1, column 1, and index 4 starts row 2. The lambda
  // captures i by value because the loop is long over when a click arrives.
  for (int i = 0; i < kPageFontCount; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kFontButtons[i]), this);
    button->setObjectName(QStringLiteral("id%1").arg(kIdFontFirst + i));
    // Keeps Enter from opening a font choice while one of these buttons has the focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] { ChooseFont(i); });
    fonts->addWidget(button, i / 2, i % 2);
  }
  layout->addLayout(fonts);
  layout->addWidget(StandardButtons());
  // The help book has no topic of its own for this dialog: no button that does nothing.
  if (HelpContext() == 0) HelpButton()->hide();
}

void PageDialog::ChooseFont(int index) {
  PageFont& font = working_.fonts[static_cast<size_t>(index)];
  SCHRIFTART_WAEHLEN(this, &font.font, &font.colour);
}

void PageDialog::accept() {
  // Invalid input leaves the dialog open and the caller's values untouched.
  if (!Fields().Valid()) return;
  Fields().Store();
  working_.automaticFontSize = autoFont_->isChecked();
  // The copy goes back as a whole, so this must follow Store() and the check box.
  values_ = working_;
  QDialog::accept();
}

}  // namespace taviro::window
