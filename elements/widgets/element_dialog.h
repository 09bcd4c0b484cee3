#pragma once
// What the element dialogs share: their controls' object names, their place
// beside the element (kept on the screen), and the number rows with a spin bar.
#include <QGridLayout>
#include <QLabel>
#include <QString>

#include "elements/property_dialog.h"
#include "shared/dialogs/help_dialog.h"

class QDialog;

namespace taviro::widgets {

// The object name of control `id` ("id101"), by which tests and the help find it.
QString ControlName(int id);

// Moves the dialog, at its size, to `position` beside the element, back onto the
// screen where it would pass its edge (`cellWidth`: the element's cell).
void PlaceBeside(QDialog& dialog, platform::Point position, int cellWidth);

// Places the dialog so and shows it modally: IDOK or IDCANCEL.
int ShowBeside(QDialog& dialog, platform::Point position, int cellWidth);

// A row of `grid`: the label, number field `id` bound to `target` (its limits, at most
// `length` characters), and the spin bar `id` + 1 beside it, as high as the field.
template <class T>
dialogs::NumberField* AddNumberRow(dialogs::HelpDialog& dialog, QGridLayout& grid, int& row, int id,
                                   const QString& label, int min, int max, int length, T* target) {
  auto* field = dialog.Fields().Number(id, label, min, max, 1, static_cast<int>(sizeof(*target)));
  field->Bind(target);
  field->Edit()->setMaxLength(length);
  dialogs::SpinBar* spin = dialog.Fields().Spin(id + 1, 1, field);
  spin->Bar()->setFixedHeight(field->Edit()->sizeHint().height());
  grid.addWidget(new QLabel(label, &dialog), row, 0);
  grid.addWidget(field->Edit(), row, 1);
  grid.addWidget(spin->Bar(), row, 2);
  ++row;
  return field;
}

}  // namespace taviro::widgets
