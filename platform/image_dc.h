#pragma once
// A device context over an image of its own.
#include <memory>

#include <QImage>

#include "platform/painter_dc.h"

namespace platform {

// Owns an RGB32 image and draws into it (for tests and off-screen pictures).
class ImageDC : public PainterDC {
 public:
  ImageDC(int width, int height, COLORREF background = RGB(255, 255, 255));
  ~ImageDC() override;
  // Ends the painter so that copies of the image stay as they are; the next
  // drawing call begins it again.
  const QImage& Image();

 protected:
  void EnsureActive() override;

 private:
  struct Impl;
  explicit ImageDC(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
