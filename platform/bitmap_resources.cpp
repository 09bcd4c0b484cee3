/*
 * Loads a module's bitmap from the Qt resources. The numeric overload writes its id in decimal and
 * goes through the one by name, so module "taviro" with 12 reads ":/taviro/bitmaps/12.png".
 */
#include "platform/bitmap_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include "platform/codepages.h"

namespace platform {

QImage LoadBitmapResource(const QString& module, const QString& name) {
  if (module.isEmpty() || name.isEmpty()) return {};
  QImage image(QStringLiteral(":/%1/bitmaps/%2.png").arg(module, name));
  return image;
}

QImage LoadBitmapResource(const QString& module, int id) {
  return LoadBitmapResource(module, QString::number(id));
}

}  // namespace platform
