/*
 * Gives PainterDC an image and painter of its own, held together on the heap; Image() ends the
 * painter, and the base's drawing calls restart it through EnsureActive.
 */
#include "platform/image_dc.h"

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

namespace {

QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

struct ImageDC::Impl {
  Impl(int width, int height, COLORREF background)
      : image(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    image.fill(ToQColor(background));
    painter.begin(&image);
  }
  // Declared before the painter, so that it is destroyed after it.
  QImage image;
  QPainter painter;
};

ImageDC::ImageDC(int width, int height, COLORREF background)
    : ImageDC(std::make_unique<Impl>(width, height, background)) {}

// The base takes its painter reference before the pointer is moved; the Impl itself stays put, so
// the reference remains valid.
ImageDC::ImageDC(std::unique_ptr<Impl> impl) : PainterDC(impl->painter), impl_(std::move(impl)) {}

ImageDC::~ImageDC() {
  if (impl_->painter.isActive()) impl_->painter.end();
}

const QImage& ImageDC::Image() {
  if (impl_->painter.isActive()) impl_->painter.end();
  return impl_->image;
}

void ImageDC::EnsureActive() {
  if (!impl_->painter.isActive()) impl_->painter.begin(&impl_->image);
}

}  // namespace platform
