// A page with every track shape in each of the four colours of its state, painted
// as the window paints it. The picture is kept in the build tree for looking at.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <map>

#include "diagrams/model/page_document.h"
#include "diagrams/window/page_painter.h"
#include "elements/tracks/track.h"

namespace taviro {
namespace {

struct StateColour {
  uint8_t state;
  QRgb colour;
};

// Normal black, a set route green, an occupied track red, a highlighted (route
// search) track cyan.
const StateColour kStates[] = {{kStateNormal, qRgb(0, 0, 0)},
                               {kStateLocked, qRgb(0, 255, 0)},
                               {kStateOccupied, qRgb(255, 0, 0)},
                               {kStateHighlighted, qRgb(0, 255, 255)}};

TEST(TrackGallery, EveryShapePaintsInEveryStateColour) {
  int argc = 1;
  char name[] = "gallery";
  char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  constexpr int kGrid = 20;
  PageDocument page;
  for (int row = 0; row < 4; ++row) {
    for (int kind = 0; kind < 14; ++kind) {
      auto track = std::make_unique<Track>(nullptr, int16_t((1 + 2 * kind) * kGrid),
                                           int16_t((1 + 2 * row) * kGrid), int16_t(kGrid), uint8_t(kind));
      track->State = kStates[row].state;
      page.Elements().Insert(std::move(track));
    }
  }
  const QImage picture = window::RenderPage(page, kGrid).convertToFormat(QImage::Format_RGB32);
  const QString out = QStringLiteral(TAVIRO_BIN_DIR "/../test-pictures");
  QDir().mkpath(out);
  picture.save(out + "/track_gallery.png");
  window::RenderPage(page, 40).save(out + "/track_gallery_40.png");

  // Every cell shows its shape in its row's colour and nothing of another state's.
  for (int row = 0; row < 4; ++row) {
    for (int kind = 0; kind < 14; ++kind) {
      std::map<QRgb, int> counts;
      const int left = (1 + 2 * kind) * kGrid, top = (1 + 2 * row) * kGrid;
      for (int y = top; y < top + kGrid; ++y)
        for (int x = left; x < left + kGrid; ++x)
          ++counts[picture.pixel(x, y) & 0xFFFFFF];
      const QRgb want = kStates[row].colour & 0xFFFFFF;
      EXPECT_GE(counts[want], kGrid) << "shape " << kind << " row " << row;
      for (const StateColour& other : kStates) {
        if ((other.colour & 0xFFFFFF) == want || other.state == kStateNormal) continue;
        EXPECT_EQ(counts[other.colour & 0xFFFFFF], 0) << "shape " << kind << " row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace taviro
