/*
 * Stands in for a screen window by drawing into an image and recording the calls made on it, so a
 * caller can check frames, invalidations and updates afterwards.
 */
#include "libs/drawing/animation_window.h"

namespace veldrix {

ImageWindow::ImageWindow(int width, int height, platform::COLORREF background)
    : dc_(width, height, background), client_{0, 0, width, height} {}

ImageWindow::~ImageWindow() = default;

platform::Rect ImageWindow::ClientRect() {
  return client_;
}

platform::DeviceContext* ImageWindow::GetDC() {
  dcOut_ = true;
  return &dc_;
}

void ImageWindow::ReleaseDC(platform::DeviceContext* dc) {
  // A foreign context is ignored, and DcOut() then stays true.
  if (dc == &dc_) dcOut_ = false;
}

void ImageWindow::Flush() {
  ++frames_;
  if (onFrame_) onFrame_(frames_, dc_.Image());
}

void ImageWindow::InvalidateRect(const platform::Rect& rect, bool erase) {
  invalidations_.push_back({rect, erase});
}

void ImageWindow::UpdateWindow() {
  ++updates_;
}

const QImage& ImageWindow::Picture() {
  return dc_.Image();
}

}  // namespace veldrix
