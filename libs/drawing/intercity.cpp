// The train that runs once along the bottom of a window.
#include <algorithm>

#include <QImage>

#include "libs/drawing/veldrix.h"
#include "libs/utility/haldo.h"
#include "platform/bitmap_resources.h"
#include "platform/clock.h"

using platform::DeviceContext;
using platform::Rect;

namespace {

// Paces the frames on the current clock. Waiting only when ahead of time keeps a
// slow screen from slowing the train down further; the waits keep the event loop
// running, so the window is painted and the program stays alive meanwhile.
class FramePacer {
 public:
  explicit FramePacer(veldrix::AnimationWindow& window) : window_(window), start_(platform::GetTickCount()) {}
  // False when the window went away during the wait.
  bool Next() {
    window_.Flush();
    ++frames_;
    const uint32_t due = frames_ * veldrix::kFrameMilliseconds;
    const uint32_t elapsed = platform::GetTickCount() - start_;
    if (elapsed < due) platform::CurrentClock().Wait(due - elapsed);
    return window_.IsAlive();
  }

 private:
  veldrix::AnimationWindow& window_;
  uint32_t start_;
  uint32_t frames_ = 0;
};

}  // namespace

extern "C" {

void INTERCITY(veldrix::AnimationWindow* window) {
  if (window == nullptr) return;
  // The train's waits let other events in; one that asks for the train again
  // while it runs is not started a second time.
  static bool running = false;
  if (running) return;
  running = true;
  struct Done {
    ~Done() { running = false; }
  } done;

  DeviceContext* dc = window->GetDC();
  if (dc == nullptr) return;
  const platform::Pen grey{platform::PS_SOLID, 1, platform::RGB(192, 192, 192)};
  const platform::Pen black{platform::PS_SOLID, 1, platform::RGB(0, 0, 0)};
  const platform::Pen white{platform::PS_SOLID, 1, platform::RGB(255, 255, 255)};
  const platform::Brush whiteBrush{platform::BS_SOLID, platform::RGB(255, 255, 255), 0};
  const QImage train = platform::LoadBitmapResource(QStringLiteral("veldrix"), QStringLiteral("INTERREGIO"));
  const int W = train.width();
  const int H = train.height();
  const Rect client = window->ClientRect();
  const int L = client.left, R = client.right, B = client.bottom;

  const int y0 = B - H - 1;
  const platform::Pen oldPen = dc->SelectPen(grey);
  const platform::Brush oldBrush = dc->SelectBrush(whiteBrush);
  dc->MoveTo(L, y0 - 1);
  dc->LineTo(R, y0 - 1);
  dc->SelectPen(black);
  dc->MoveTo(L, B - 1);
  dc->LineTo(R, B - 1);
  dc->SelectPen(white);
  dc->Rectangle(L, y0, R, B - 1);

  FramePacer pacer(*window);
  bool alive = true;
  // Entry: the front comes in at the left edge.
  const int entry = IMIN(static_cast<int16_t>(std::clamp(R, 0, 32767)), static_cast<int16_t>(W));
  for (int i = 1; alive && i <= entry; ++i) {
    dc->BitBlt(0, y0, i, H, train, W - i, 0, platform::SRCCOPY);
    alive = pacer.Next();
  }
  // Passage: a picture wider than the window slides through it.
  for (int i = 1; alive && i <= W - R; ++i) {
    dc->BitBlt(0, y0, R, H, train, W - R - i, 0, platform::SRCCOPY);
    alive = pacer.Next();
  }
  // Exit: the end moves out to the right; the column it left is wiped.
  for (int i = 1; alive && i <= R; ++i) {
    dc->BitBlt(i, y0, R - i, H, train, 0, 0, platform::SRCCOPY);
    dc->MoveTo(i - 1, y0);
    dc->LineTo(i - 1, B - 1);
    alive = pacer.Next();
  }
  // A window closed during the run took its device context with it.
  if (!alive) return;

  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
  window->ReleaseDC(dc);
  window->InvalidateRect({L, y0 - 1, R, B}, true);
  window->UpdateWindow();
}

}  // extern "C"
