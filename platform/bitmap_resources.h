#pragma once
// The bitmaps the modules ship in their Qt resources.
#include <QImage>
#include <QString>

namespace platform {

// Bitmap resources of a module ("taviro", "morant", "haldo", "veldrix", "piktora"),
// looked up by number or by name in the Qt resources ":/<module>/bitmaps/<id>.png".
// A null image when missing.
QImage LoadBitmapResource(const QString& module, int id);
QImage LoadBitmapResource(const QString& module, const QString& name);

}  // namespace platform
