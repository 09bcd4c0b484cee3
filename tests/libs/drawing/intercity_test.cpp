// The train on an image-backed window with a manual clock: every phase of the
// run checked against the picture, column by column, on chosen frames.
#include <gtest/gtest.h>

#include <set>

#include "libs/drawing/veldrix.h"
#include "platform/bitmap_resources.h"
#include "platform/clock.h"

namespace {

using platform::RGB;

QImage Train() {
  return platform::LoadBitmapResource(QStringLiteral("veldrix"), QStringLiteral("INTERREGIO"))
      .convertToFormat(QImage::Format_RGB32);
}

// Columns [x, x + width) of the window's rows [y0, y0 + H) show the train's columns from sx.
bool ShowsTrain(const QImage& window, int x, int width, int y0, const QImage& train, int sx) {
  for (int c = 0; c < width; ++c)
    for (int y = 0; y < train.height(); ++y)
      if ((window.pixel(x + c, y0 + y) & 0xFFFFFF) != (train.pixel(sx + c, y) & 0xFFFFFF)) return false;
  return true;
}

bool ColumnIsWhite(const QImage& window, int x, int fromY, int toY) {
  for (int y = fromY; y <= toY; ++y)
    if ((window.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return false;
  return true;
}

TEST(TrainPicture, IsTheWideSixteenColourSideViewWithTheFrontAtTheRight) {
  const QImage raw = platform::LoadBitmapResource(QStringLiteral("veldrix"), QStringLiteral("INTERREGIO"));
  ASSERT_FALSE(raw.isNull());
  EXPECT_EQ(raw.width(), veldrix::kTrainWidth);
  EXPECT_EQ(raw.height(), veldrix::kTrainHeight);
  const QImage train = raw.convertToFormat(QImage::Format_RGB32);
  std::set<QRgb> colours;
  for (int y = 0; y < train.height(); ++y)
    for (int x = 0; x < train.width(); ++x)
      colours.insert(train.pixel(x, y) & 0xFFFFFF);
  EXPECT_LE(colours.size(), 16u);
  EXPECT_GE(colours.size(), 6u);
  // The loco (red) runs in front, at the right end only.
  auto reds = [&](int from, int to) {
    int n = 0;
    for (int y = 0; y < train.height(); ++y)
      for (int x = from; x < to; ++x)
        n += (train.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
  };
  EXPECT_GT(reds(train.width() - 250, train.width()), 1000);
  EXPECT_EQ(reds(0, train.width() / 2), 0);
}

struct TrainRun {
  int frames = 0;
  std::vector<QImage> samples;  // copies of the frames asked for
};

// Runs the train in a window of the given size and keeps the frames asked for.
TrainRun RunTrain(veldrix::ImageWindow& window, const std::set<int>& keep) {
  TrainRun run;
  window.OnFrame([&](int frame, const QImage& picture) {
    run.frames = frame;
    if (keep.count(frame)) run.samples.push_back(picture.copy());
  });
  INTERCITY(&window);
  return run;
}

TEST(Intercity, NarrowWindowShowsEntryPassageAndExit) {
  platform::ManualClock clock(1000);
  platform::ScopedClock scoped(clock);
  const QImage train = Train();
  const int W = train.width(), H = train.height();
  constexpr int R = 300, B = 100;
  const int y0 = B - H - 1;
  // Entry frames 1..R, passage R+1..W, exit W+1..W+R.
  const std::set<int> keep = {1, 150, R, R + 1, R + 700, W, W + 1, W + 120, W + R - 1};
  veldrix::ImageWindow window(R, B, RGB(255, 255, 0));
  const TrainRun run = RunTrain(window, keep);

  EXPECT_EQ(run.frames, R + (W - R) + R);
  EXPECT_EQ(clock.Waited(), static_cast<uint64_t>(run.frames) * veldrix::kFrameMilliseconds);
  ASSERT_EQ(run.samples.size(), keep.size());
  auto frame = [&](int n) { return run.samples[std::distance(keep.begin(), keep.find(n))]; };

  // Entry: the last i columns of the picture at the left edge, white beyond.
  EXPECT_TRUE(ShowsTrain(frame(1), 0, 1, y0, train, W - 1));
  EXPECT_TRUE(ColumnIsWhite(frame(1), 1, y0, B - 2));
  EXPECT_TRUE(ShowsTrain(frame(150), 0, 150, y0, train, W - 150));
  EXPECT_TRUE(ColumnIsWhite(frame(150), 150, y0, B - 2));
  EXPECT_TRUE(ShowsTrain(frame(R), 0, R, y0, train, W - R));
  // Passage: the window shows R columns sliding back through the picture.
  EXPECT_TRUE(ShowsTrain(frame(R + 1), 0, R, y0, train, W - R - 1));
  EXPECT_TRUE(ShowsTrain(frame(R + 700), 0, R, y0, train, W - R - 700));
  EXPECT_TRUE(ShowsTrain(frame(W), 0, R, y0, train, 0));
  // Exit: the picture's first R - i columns from x = i; the columns behind are wiped.
  EXPECT_TRUE(ShowsTrain(frame(W + 1), 1, R - 1, y0, train, 0));
  EXPECT_TRUE(ColumnIsWhite(frame(W + 1), 0, y0, B - 2));
  EXPECT_TRUE(ShowsTrain(frame(W + 120), 120, R - 120, y0, train, 0));
  for (int x = 0; x < 120; ++x)
    EXPECT_TRUE(ColumnIsWhite(frame(W + 120), x, y0, B - 2)) << x;
  EXPECT_TRUE(ShowsTrain(frame(W + R - 1), R - 1, 1, y0, train, 0));

  // The strip's frame lines, and the window above it left as it was.
  const QImage& last = window.Picture();
  for (int x : {0, 123, R - 1}) {
    EXPECT_EQ(last.pixel(x, y0 - 1) & 0xFFFFFF, 0xC0C0C0u) << x;
    EXPECT_EQ(last.pixel(x, B - 1) & 0xFFFFFF, 0x000000u) << x;
    EXPECT_EQ(last.pixel(x, y0 - 2) & 0xFFFFFF, 0xFFFF00u) << x;
    EXPECT_EQ(last.pixel(x, 0) & 0xFFFFFF, 0xFFFF00u) << x;
  }

  // Afterwards the strip is given back to the window to repaint at once.
  ASSERT_EQ(window.Invalidations().size(), 1u);
  EXPECT_EQ(window.Invalidations()[0].rect, (platform::Rect{0, y0 - 1, R, B}));
  EXPECT_TRUE(window.Invalidations()[0].erase);
  EXPECT_EQ(window.Updates(), 1);
  EXPECT_FALSE(window.DcOut());
}

TEST(Intercity, WideWindowSkipsThePassageAndShowsTheWholeTrain) {
  platform::ManualClock clock;
  platform::ScopedClock scoped(clock);
  const QImage train = Train();
  const int W = train.width(), H = train.height();
  const int R = W + 85, B = 70;
  const int y0 = B - H - 1;
  veldrix::ImageWindow window(R, B);
  const TrainRun run = RunTrain(window, {W, W + 1, W + 85});
  EXPECT_EQ(run.frames, W + R);
  ASSERT_EQ(run.samples.size(), 3u);
  // After the entry the whole train stands at the left; exit starts at once.
  EXPECT_TRUE(ShowsTrain(run.samples[0], 0, W, y0, train, 0));
  EXPECT_TRUE(ColumnIsWhite(run.samples[0], W, y0, B - 2));
  EXPECT_TRUE(ShowsTrain(run.samples[1], 1, W, y0, train, 0));
  EXPECT_TRUE(ColumnIsWhite(run.samples[1], 0, y0, B - 2));
  EXPECT_TRUE(ShowsTrain(run.samples[2], 85, W, y0, train, 0));
}

// A window that is closed after some frames, as a user may do while the train runs.
class ClosingWindow : public veldrix::ImageWindow {
 public:
  ClosingWindow(int w, int h, int closeAfter) : ImageWindow(w, h), closeAfter_(closeAfter) {}
  bool IsAlive() override { return Frames() < closeAfter_; }

 private:
  int closeAfter_;
};

TEST(Intercity, StopsWhenTheWindowGoesAway) {
  platform::ManualClock clock;
  platform::ScopedClock scoped(clock);
  ClosingWindow window(200, 80, 37);
  INTERCITY(&window);
  EXPECT_EQ(window.Frames(), 37);
  EXPECT_TRUE(window.Invalidations().empty());  // nothing left to touch
}

TEST(Intercity, ASecondRunAskedForDuringTheRunIsNotStarted) {
  platform::ManualClock clock;
  platform::ScopedClock scoped(clock);
  veldrix::ImageWindow window(100, 80);
  veldrix::ImageWindow other(100, 80);
  window.OnFrame([&](int frame, const QImage&) {
    if (frame == 10) INTERCITY(&other);
  });
  INTERCITY(&window);
  EXPECT_EQ(other.Frames(), 0);
  EXPECT_EQ(window.Frames(), veldrix::kTrainWidth + 100);
  INTERCITY(nullptr);  // no window: nothing happens
  INTERCITY(&other);   // and the next run starts normally
  EXPECT_EQ(other.Frames(), veldrix::kTrainWidth + 100);
}

}  // namespace
