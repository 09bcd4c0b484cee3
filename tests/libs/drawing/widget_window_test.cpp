// The train's window for a Qt widget: the overlay comes and goes with the run,
// and a widget that is deleted is no longer drawn on.
#include <gtest/gtest.h>

#include <QApplication>

#include "libs/drawing/veldrix.h"
#include "libs/drawing/widgets/widget_window.h"
#include "platform/clock.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "veldrix_widgets_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

TEST(WidgetWindow, RunLeavesTheWidgetAsItWasAndRepaintsTheStrip) {
  App();
  platform::ManualClock clock;
  platform::ScopedClock scoped(clock);
  QWidget widget;
  widget.resize(240, 120);
  widget.show();
  veldrix::WidgetWindow window(&widget);
  EXPECT_EQ(window.ClientRect(), (platform::Rect{0, 0, 240, 120}));
  veldrix::RunTrain(&widget);
  EXPECT_EQ(clock.Waited(), static_cast<uint64_t>(veldrix::kTrainWidth + 240) * veldrix::kFrameMilliseconds);
  // The overlay that showed the train is gone.
  EXPECT_TRUE(widget.findChildren<QWidget*>().isEmpty());
}

TEST(WidgetWindow, DeletedWidgetEndsTheRun) {
  App();
  auto* widget = new QWidget;
  widget->resize(100, 80);
  veldrix::WidgetWindow window(widget);
  ASSERT_NE(window.GetDC(), nullptr);
  EXPECT_TRUE(window.IsAlive());
  delete widget;
  EXPECT_FALSE(window.IsAlive());
  EXPECT_EQ(window.GetDC(), nullptr);
  window.Flush();  // harmless
  EXPECT_EQ(window.ClientRect(), (platform::Rect{}));
}

}  // namespace
