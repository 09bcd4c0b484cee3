/*
 * Names the controls of the element dialogs and puts a dialog beside its element, moved back onto
 * the screen where needed, before it is shown.
 */
#include "elements/widgets/element_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "platform/ui.h"

namespace taviro::widgets {

QString ControlName(int id) {
  return QStringLiteral("id%1").arg(id);
}

void PlaceBeside(QDialog& dialog, platform::Point position, int cellWidth) {
  dialog.adjustSize();
  const QSize size = dialog.sizeHint();
  // Stands in when Qt reports no primary screen.
  QSize screen(1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry().size();
  const platform::Point at = KeepDialogOnScreen(position, {size.width(), size.height()},
                                                {screen.width(), screen.height()}, cellWidth);
  dialog.move(at.x, at.y);
}

int ShowBeside(QDialog& dialog, platform::Point position, int cellWidth) {
  PlaceBeside(dialog, position, cellWidth);
  // Closing the window counts as rejected, so it gives IDCANCEL.
  return dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

}  // namespace taviro::widgets
