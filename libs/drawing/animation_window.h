#pragma once
// The window the train animation runs in, seen from the drawing library: its
// client rectangle, a device context on it, and the calls that show a frame and
// repaint the window's own content afterwards. The Qt window implements it in the
// widgets part; ImageWindow draws into an image, headless.
#include <functional>
#include <memory>
#include <vector>

#include "libs/drawing/veldrix_api.h"
#include "platform/gdi.h"
#include "platform/image_dc.h"

namespace veldrix {

class VELDRIX_API AnimationWindow {
 public:
  virtual ~AnimationWindow() = default;
  virtual platform::Rect ClientRect() = 0;
  // The window's device context; valid until ReleaseDC. Null when there is none.
  virtual platform::DeviceContext* GetDC() = 0;
  virtual void ReleaseDC(platform::DeviceContext* dc) = 0;
  // Puts what was drawn since the last frame on the screen.
  virtual void Flush() = 0;
  // Marks the rectangle for repainting, with the background erased when asked.
  virtual void InvalidateRect(const platform::Rect& rect, bool erase) = 0;
  // Repaints what is marked, at once.
  virtual void UpdateWindow() = 0;
  // False once the window went away (it may be closed while the train waits).
  virtual bool IsAlive() { return true; }
};

// A window that is an image: every frame can be inspected through a callback.
class VELDRIX_API ImageWindow : public AnimationWindow {
 public:
  ImageWindow(int width, int height, platform::COLORREF background = platform::RGB(255, 255, 255));
  ~ImageWindow() override;

  platform::Rect ClientRect() override;
  platform::DeviceContext* GetDC() override;
  void ReleaseDC(platform::DeviceContext* dc) override;
  void Flush() override;
  void InvalidateRect(const platform::Rect& rect, bool erase) override;
  void UpdateWindow() override;

  // Called on every Flush with the frame's number (from 1) and the picture.
  void OnFrame(std::function<void(int frame, const QImage& picture)> callback) {
    onFrame_ = std::move(callback);
  }
  int Frames() const { return frames_; }
  const QImage& Picture();
  struct Invalidation {
    platform::Rect rect;
    bool erase = false;
  };
  const std::vector<Invalidation>& Invalidations() const { return invalidations_; }
  int Updates() const { return updates_; }
  bool DcOut() const { return dcOut_; }

 private:
  platform::ImageDC dc_;
  platform::Rect client_;
  std::function<void(int, const QImage&)> onFrame_;
  std::vector<Invalidation> invalidations_;
  int frames_ = 0;
  int updates_ = 0;
  bool dcOut_ = false;
};

}  // namespace veldrix
