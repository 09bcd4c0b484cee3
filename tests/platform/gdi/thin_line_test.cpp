// Thin copy-pen lines are written straight into images or as filled runs; both
// must set exactly the pixels the point-by-point drawing sets, whatever the
// segments' directions, the clip, the mapping and the pens mixed in between.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>

#include "platform/gdi.h"
#include "platform/image_dc.h"
#include "platform/painter_dc.h"

namespace platform {
namespace {

// Draws the same scene in different line modes and compares the pictures. RandomScene makes the
// scene from a seeded generator, Draw plays it on a PainterDC, and the picture made with
// ThinLines::ByPoints is the reference. DrawOnImageDC works on an ImageDC, while
// DrawThroughPainter hands over a QPainter that already has a translation, a clip or a shared
// image. Both return RGB32, so pictures from different formats compare in the same way. The last
// test needs no reference and checks a clip rectangle pixel by pixel.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct Stroke {
  std::vector<Point> points;
  Pen pen;
  int rop2 = R2_COPYPEN;
};

// A default Scene has no strokes and draws only the ground, which the fixture uses for its ground_
// picture.
struct Scene {
  int mapMode = MM_TEXT;
  Point windowOrg;
  Size viewportExt{1, 1};
  std::vector<Stroke> strokes;
};

// Polylines crossing the image's edges, most segments horizontal, vertical or at
// 45 degrees as tracks are, some steep or flat, some of no length; now and then a
// wide, dashed or raster-mode pen so the fast lines meet the other kinds.
Scene RandomScene(std::mt19937& random) {
  // Both bounds are inclusive, so an index picked for a table must end at its size minus one.
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Scene scene;
  if (pick(0, 1) == 1) {
    // The anisotropic mode lets x and y scale differently, such as 1 by 2; an isotropic one would
    // force them equal.
    scene.mapMode = MM_ANISOTROPIC;
    scene.viewportExt = {pick(1, 2), pick(1, 2)};
  }
  scene.windowOrg = {pick(-12, 12), pick(-12, 12)};
  const int strokes = pick(1, 6);
  for (int s = 0; s < strokes; ++s) {
    Stroke stroke;
    // Points start up to 20 units outside the image, so lines enter, leave or miss it.
    Point p{pick(-20, kWidth + 20), pick(-20, kHeight + 20)};
    stroke.points.push_back(p);
    const int count = pick(1, 6);
    for (int i = 0; i < count; ++i) {
      const int d = pick(-40, 40);
      switch (pick(0, 5)) {
        case 0:
          p.x += d;
          break;
        case 1:
          p.y += d;
          break;
        case 2:
          p.x += d;
          p.y += d;
          break;
        case 3:
          p.x += d;
          p.y -= d;
          break;
        case 4:
          break;  // no length
        default:
          p.x += d;
          p.y += pick(-40, 40);
          break;
      }
      // The point is added even if it did not move, so zero-length segments reach the drawing code
      // as repeated points.
      stroke.points.push_back(p);
    }
    // Repeated entries act as weights: width 1 comes up in three of six picks.
    static constexpr int kWidths[] = {0, 1, 1, 1, 2, 3};
    stroke.pen.width = kWidths[pick(0, 5)];
    stroke.pen.style = pick(0, 7) == 0 ? PS_DASH : PS_SOLID;
    stroke.pen.color = RGB(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                           static_cast<uint8_t>(pick(0, 255)));
    // Copy mode holds four of the nine places, so fast lines are common but regularly follow or
    // precede a raster mode.
    static constexpr int kModes[] = {R2_COPYPEN,   R2_COPYPEN, R2_COPYPEN, R2_COPYPEN, R2_XORPEN,
                                     R2_NOTXORPEN, R2_NOT,     R2_BLACK,   R2_MERGEPEN};
    stroke.rop2 = kModes[pick(0, 8)];
    scene.strokes.push_back(stroke);
  }
  return scene;
}

void Draw(PainterDC& dc, const Scene& scene, PainterDC::ThinLines mode) {
  dc.SetThinLineDrawing(mode);
  // A coloured ground, so the raster modes combine with something.
  dc.FillRect({0, 0, kWidth / 2, kHeight}, {BS_SOLID, RGB(200, 30, 90)});
  dc.FillRect({kWidth / 4, kHeight / 3, kWidth, kHeight}, {BS_SOLID, RGB(10, 160, 220)});
  dc.SetMapMode(scene.mapMode);
  // With a window extent of 1 by 1 the viewport extent is the scale itself: 2 means two pixels per
  // unit.
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(scene.viewportExt.cx, scene.viewportExt.cy);
  dc.SetWindowOrg(scene.windowOrg.x, scene.windowOrg.y);
  for (const Stroke& stroke : scene.strokes) {
    dc.SelectPen(stroke.pen);
    dc.SetROP2(stroke.rop2);
    // Strokes of two points go through MoveTo and LineTo, longer ones through Polyline, so both
    // entry points are covered.
    if (stroke.points.size() == 2) {
      dc.MoveTo(stroke.points[0].x, stroke.points[0].y);
      dc.LineTo(stroke.points[1].x, stroke.points[1].y);
    } else {
      dc.Polyline(stroke.points);
    }
  }
}

QImage DrawOnImageDC(const Scene& scene, PainterDC::ThinLines mode) {
  ImageDC dc(kWidth, kHeight);
  Draw(dc, scene, mode);
  return dc.Image().convertToFormat(QImage::Format_RGB32);
}

// The painter's own state the context has to respect: a translation and a clip.
enum class PainterSetup { Translated, ClipRect, ClipRegion, SharedImage };

QImage DrawThroughPainter(const Scene& scene, PainterDC::ThinLines mode, PainterSetup setup,
                          QImage::Format format) {
  QImage image(kWidth, kHeight, format);
  image.fill(Qt::white);
  // Declared outside the block so that the second reference lives through the drawing. QImage
  // shares its data between copies, so code that writes straight into the pixels meets shared data
  // here.
  QImage shared;
  {
    // The inner block ends the context and then the painter before the image is converted.
    QPainter painter(&image);
    switch (setup) {
      case PainterSetup::Translated:
        painter.translate(5, -3);
        break;
      case PainterSetup::ClipRect:
        painter.setClipRect(7, 4, 41, 30);
        break;
      case PainterSetup::ClipRegion:
        // Two separate rectangles make a clip that no single rectangle can describe; a line may be
        // cut in its middle.
        painter.setClipRegion(QRegion(3, 3, 20, 30) + QRegion(30, 10, 25, 30));
        break;
      case PainterSetup::SharedImage:
        shared = image;
        break;
    }
    PainterDC dc(painter);
    Draw(dc, scene, mode);
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

// Gives the mapping and the shape of each stroke, enough to replay a failing case by hand; pen
// colours are left out.
std::string Describe(const Scene& scene) {
  std::string text = "map " + std::to_string(scene.mapMode) + " scale " +
                     std::to_string(scene.viewportExt.cx) + "x" + std::to_string(scene.viewportExt.cy) +
                     " org " + std::to_string(scene.windowOrg.x) + "," + std::to_string(scene.windowOrg.y);
  for (const Stroke& s : scene.strokes) {
    text += "\n  width " + std::to_string(s.pen.width) + " style " + std::to_string(s.pen.style) + " rop " +
            std::to_string(s.rop2) + ":";
    for (const Point& p : s.points)
      text += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  }
  return text;
}

// Where the two pictures differ, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b) {
  int count = 0;
  std::string first;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = std::to_string(x) + "," + std::to_string(y);
  return std::to_string(count) + " pixels differ, first at " + first;
}

class ThinLineDrawing : public ::testing::Test {
 protected:
  void SetUp() override { ground_ = DrawOnImageDC(Scene{}, PainterDC::ThinLines::ByPoints); }
  QImage ground_;  // the coloured ground alone
};

TEST_F(ThinLineDrawing, ImageContextsGiveThePointByPointPixels) {
  // The fixed seed makes the case number in a failure message point to the same scene on the next
  // run.
  std::mt19937 random(20240611);
  int drawn = 0;
  for (int i = 0; i < 600; ++i) {
    const Scene scene = RandomScene(random);
    const QImage reference = DrawOnImageDC(scene, PainterDC::ThinLines::ByPoints);
    // Counts the scenes whose strokes changed the ground; some miss the image altogether.
    drawn += reference != ground_;
    for (const auto mode : {PainterDC::ThinLines::Fast, PainterDC::ThinLines::Spans}) {
      const QImage image = DrawOnImageDC(scene, mode);
      ASSERT_TRUE(image == reference)
          << "case " << i << (mode == PainterDC::ThinLines::Fast ? " fast" : " spans") << ": "
          << FirstDifference(image, reference) << "\n"
          << Describe(scene);
    }
  }
  // The scenes really put lines into the picture.
  EXPECT_GT(drawn, 420);
}

TEST_F(ThinLineDrawing, PaintersTranslationClipAndSharedImagesAreRespected) {
  std::mt19937 random(77);
  const struct {
    PainterSetup setup;
    QImage::Format format;
    const char* name;
  } setups[] = {
      {PainterSetup::Translated, QImage::Format_RGB32, "translated"},
      {PainterSetup::ClipRect, QImage::Format_ARGB32_Premultiplied, "clip rectangle"},
      {PainterSetup::ClipRect, QImage::Format_ARGB32, "clip rectangle, straight alpha"},
      {PainterSetup::ClipRegion, QImage::Format_RGB32, "clip of two rectangles"},
      {PainterSetup::SharedImage, QImage::Format_RGB32, "image shared with a copy"},
      {PainterSetup::Translated, QImage::Format_RGB16, "16-bit image"},
  };
  for (const auto& s : setups) {
    // The generator runs on from one setup to the next, so each setup gets 150 scenes of its own.
    for (int i = 0; i < 150; ++i) {
      const Scene scene = RandomScene(random);
      // The reference goes through the same setup and format, so effects such as 16-bit rounding
      // of colours hit both pictures and only the line mode differs.
      const QImage reference = DrawThroughPainter(scene, PainterDC::ThinLines::ByPoints, s.setup, s.format);
      const QImage image = DrawThroughPainter(scene, PainterDC::ThinLines::Fast, s.setup, s.format);
      ASSERT_TRUE(image == reference)
          << s.name << ", case " << i << ": " << FirstDifference(image, reference) << "\n"
          << Describe(scene);
    }
  }
}

TEST_F(ThinLineDrawing, ClipKeepsTheFastLinesInsideIt) {
  // A frame of lines around and across a clip rectangle: nothing lands outside it.
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setClipRect(10, 10, 20, 15);  // x 10..29, y 10..24
    PainterDC dc(painter);
    // No pen is selected: the checks below count on the default one being black. The first segment
    // runs along row 12 and a later one down column 20.
    dc.Polyline({{0, 12}, {50, 12}, {50, 40}, {0, 40}, {20, 0}, {20, 47}, {0, 0}, {60, 45}});
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The clip's far edges are exclusive: 10 + 20 = 30 and 10 + 15 = 25.
      const bool inside = x >= 10 && x < 30 && y >= 10 && y < 25;
      if (!inside) {
        ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
      }
    }
  }
  // The first and last column and row inside the clip must be inked, so a clip that cuts one pixel
  // too much fails as well.
  EXPECT_EQ(image.pixel(10, 12), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(29, 12), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(20, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(20, 24), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace platform
