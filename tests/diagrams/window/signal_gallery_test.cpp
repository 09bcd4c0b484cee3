// A page with every signal class and the relay in both picture styles, in each
// direction they govern and in each of their aspects, beside the track they stand
// at, painted as the window paints it. The picture is kept in the build tree for
// looking at; every sample shows its aspect's colours and none of the others.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <functional>
#include <map>
#include <vector>

#include "diagrams/model/page_document.h"
#include "diagrams/window/page_painter.h"
#include "elements/solenoid/signals.h"
#include "elements/tracks/track.h"

namespace taviro {
namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00C800;
constexpr QRgb kYellow = 0xFFE600;

struct ClassRow {
  const char* name;
  std::function<std::unique_ptr<Signal>(int16_t x, int16_t y, uint8_t kind, uint8_t style)> make;
  std::vector<int8_t> aspects;
  int kinds;
};

template <class T>
std::unique_ptr<Signal> Make(int16_t x, int16_t y, uint8_t kind, uint8_t style) {
  return std::make_unique<T>(nullptr, x, y, int16_t{20}, kind, style);
}

// The colours an aspect shows, and those it must not show.
struct Expect {
  std::vector<QRgb> shown;
  std::vector<QRgb> absent;
};

Expect ColoursOf(const std::string& cls, int8_t aspect) {
  if (aspect == kSignalStop) return {{kRed}, {kGreen, kYellow}};
  if (aspect == kSignalSlow) return {{kGreen, kYellow}, {kRed}};
  if (cls == "Blocking") return {{}, {kRed, kGreen, kYellow}};  // proceed is white
  return {{kGreen}, {kRed, kYellow}};
}

TEST(SignalGallery, EveryClassPaintsEveryAspectInBothStyles) {
  int argc = 1;
  char name[] = "gallery";
  char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const ClassRow classes[] = {{"TwoAspect", Make<TwoAspectSignal>, {0, 1}, 4},
                              {"Slow", Make<SlowSignal>, {0, 2}, 4},
                              {"ThreeAspect", Make<ThreeAspectSignal>, {0, 1, 2}, 4},
                              {"Blocking", Make<BlockingSignal>, {0, 1}, 4},
                              {"Relay", Make<Relay>, {0, 1}, 2}};
  constexpr int kGrid = 20;
  constexpr int kStep = 3 * kGrid;  // every sample in a block of three cells by three
  struct Sample {
    std::string cls;
    int8_t aspect;
    platform::Rect area;
  };
  std::vector<Sample> samples;
  PageDocument page;
  int row = 0;
  for (const ClassRow& c : classes) {
    for (uint8_t style = 0; style < 2; ++style, ++row) {
      int column = 0;
      for (int kind = 0; kind < c.kinds; ++kind) {
        for (int8_t aspect : c.aspects) {
          const auto x = static_cast<int16_t>(kGrid + column * kStep);
          const auto y = static_cast<int16_t>(kGrid + row * kStep);
          // Signals of kinds 0 and 1 stand at a horizontal track, 2 and 3 at a vertical
          // one; a relay of kind 0 sits on a horizontal track, of kind 1 on a vertical one.
          const int shape = c.kinds == 2 ? kind : kind < 2 ? 0 : 1;
          page.Elements().Insert(std::make_unique<Track>(nullptr, x, y, int16_t{kGrid}, uint8_t(shape)));
          auto s = c.make(x, y, uint8_t(kind), style);
          // No address: the labels (red in the page's signal font) would fall into the pictures.
          s->decoderAddress = 0;
          s->setPosition = s->shownPosition = s->sentPosition = aspect;
          samples.push_back(
              {c.name, aspect, {s->X + s->InsetX, s->Y + s->InsetY, s->X + s->Width, s->Y + s->Height}});
          page.Elements().Insert(std::move(s));
          ++column;
        }
      }
    }
  }
  const QImage picture = window::RenderPage(page, kGrid).convertToFormat(QImage::Format_RGB32);
  const QString out = QStringLiteral(TAVIRO_BIN_DIR "/../test-pictures");
  QDir().mkpath(out);
  picture.save(out + "/signal_gallery.png");
  window::RenderPage(page, 40).save(out + "/signal_gallery_40.png");

  for (const Sample& s : samples) {
    std::map<QRgb, int> counts;
    for (int y = s.area.top; y < s.area.bottom; ++y)
      for (int x = s.area.left; x < s.area.right; ++x)
        ++counts[picture.pixel(x, y) & 0xFFFFFF];
    const Expect e = ColoursOf(s.cls, s.aspect);
    for (QRgb c : e.shown)
      EXPECT_GE(counts[c], 2) << s.cls << " aspect " << int(s.aspect) << " at " << s.area.left << ","
                              << s.area.top << " lacks " << std::hex << c;
    for (QRgb c : e.absent)
      EXPECT_EQ(counts[c], 0) << s.cls << " aspect " << int(s.aspect) << " at " << s.area.left << ","
                              << s.area.top << " shows " << std::hex << c;
    // Something is drawn in black: the foot, the mast or the outline.
    EXPECT_GE(counts[0x000000], 4) << s.cls;
  }
}

}  // namespace
}  // namespace taviro
