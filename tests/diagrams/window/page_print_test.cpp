// Printing a page on one sheet: the mapping of the extent and the margins onto the
// printable area, a page with text fields in every direction and an element of
// every class printed where its proportions can be measured, and the PDF and SVG
// export of the command line. The printed pictures are kept in the build tree.
#include "diagrams/window/page_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include "diagrams/model/page_file.h"
#include "diagrams/window/page_painter.h"
#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"
#include "elements/tracks/track.h"
#include "tests/support/recording_dc.h"

namespace taviro::window {
namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "page_print_test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// Text fields in the four directions on both backgrounds above a row with one
// element of every class the page file knows.
void BuildSamplePage(PageDocument& page) {
  page.title = QStringLiteral("Druckprobe");
  for (uint8_t kind = 0; kind < 4; ++kind) {
    for (int16_t mode : {kTextOpaque, kTextTransparent}) {
      auto t = std::make_unique<TextField>(
          nullptr, static_cast<int16_t>(20 + (kind * 2 + (mode == kTextOpaque)) * 80), 40, 20, kind);
      t->backgroundMode = mode;
      t->SetText(mode == kTextOpaque ? QStringLiteral("Fensterfarbe") : QStringLiteral("durchsichtig"));
      page.Elements().Insert(std::move(t));
    }
  }
  // Track under the two horizontal texts: the window colour covers it, the
  // transparent background lets it show.
  for (int16_t col = 0; col < 8; ++col)
    page.Elements().Insert(std::make_unique<Track>(nullptr, static_cast<int16_t>(20 + col * 20), 40, 20, 0));
  int16_t x = 20;
  for (uint16_t type = 2601; type < 2700; ++type) {
    if (type == 2602) continue;  // the track element is a base only
    std::unique_ptr<platform::Streamable> made = PageTypes().Create(type);
    auto* element = dynamic_cast<Element*>(made.get());
    if (element == nullptr) continue;
    made.release();
    std::unique_ptr<Element> e(element);
    e->PlaceAt(x, 200, 20);
    e->Layout();
    page.Elements().Insert(std::move(e));
    x = static_cast<int16_t>(x + 80);
  }
}

// The bounding box of what is not white.
QRect Ink(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// An A4 landscape sheet at 150 dpi.
QImage Sheet() {
  QImage sheet(1754, 1240, QImage::Format_RGB32);
  sheet.setDotsPerMeterX(5906);
  sheet.setDotsPerMeterY(5906);
  sheet.fill(Qt::white);
  return sheet;
}

TEST(PrintMapping, TheLimitingDirectionFillsTheAreaWithoutMargins) {
  struct Case {
    platform::Size extent;
    bool xLimits;
  };
  for (const Case& c : {Case{{400, 100}, true}, Case{{100, 400}, false}, Case{{200, 100}, false}}) {
    PrintMapping m;
    ASSERT_TRUE(ComputePrintMapping({2000, 1000}, QSizeF(200, 100), c.extent, {0, 0, 0, 0}, m));
    EXPECT_EQ(m.windowExt, (platform::Size{c.extent.cx, -c.extent.cy}));
    EXPECT_EQ(m.windowOrg, (platform::Point{0, 0}));
    EXPECT_EQ(m.viewportExt, (platform::Size{2000, -1000}));
    platform::RecordingDC dc;
    dc.SetMapMode(platform::MM_ISOTROPIC);
    dc.SetWindowExt(m.windowExt.cx, m.windowExt.cy);
    dc.SetViewportExt(m.viewportExt.cx, m.viewportExt.cy);
    const platform::Point corner = dc.LogicalToDevice({c.extent.cx, c.extent.cy});
    if (c.xLimits) {
      EXPECT_EQ(corner.x, 2000);
      EXPECT_LE(corner.y, 1000);
    } else {
      EXPECT_EQ(corner.y, 1000);
      EXPECT_LE(corner.x, 2000);
    }
  }
}

TEST(PrintMapping, TheDiagramLiesInsideTheMarginsOnThePaper) {
  // 100 device pixels to the centimetre; margins left 1, right 2, top 1.5, bottom 0.5.
  const Margins margins{1.0, 2.0, 1.5, 0.5};
  for (const platform::Size extent : {platform::Size{400, 100}, platform::Size{100, 400}}) {
    PrintMapping m;
    ASSERT_TRUE(ComputePrintMapping({2000, 1000}, QSizeF(200, 100), extent, margins, m));
    platform::RecordingDC dc;
    dc.SetMapMode(platform::MM_ISOTROPIC);
    dc.SetWindowExt(m.windowExt.cx, m.windowExt.cy);
    dc.SetWindowOrg(m.windowOrg.x, m.windowOrg.y);
    dc.SetViewportExt(m.viewportExt.cx, m.viewportExt.cy);
    const platform::Point a = dc.LogicalToDevice({0, 0});
    const platform::Point b = dc.LogicalToDevice({extent.cx, extent.cy});
    EXPECT_NEAR(a.x, 100, 3);
    EXPECT_NEAR(a.y, 150, 3);
    EXPECT_LE(b.x, 2000 - 200 + 3);
    EXPECT_LE(b.y, 1000 - 50 + 3);
    // The limiting direction reaches its far margin.
    if (extent.cx > extent.cy)
      EXPECT_NEAR(b.x, 1800, 3);
    else
      EXPECT_NEAR(b.y, 950, 3);
  }
  PrintMapping m;
  EXPECT_FALSE(ComputePrintMapping({2000, 1000}, QSizeF(200, 100), {400, 100}, {10, 10, 1, 1}, m));
}

TEST(PagePrint, SamplePageKeepsItsProportionsInsideTheMargins) {
  App();
  PageDocument page;
  BuildSamplePage(page);
  const QImage screen = RenderPage(page, page.gridSize);
  const QRect drawn = Ink(screen);
  ASSERT_FALSE(drawn.isEmpty());
  const double aspect = static_cast<double>(drawn.width()) / drawn.height();

  const double perCm = 5906 / 100.0;
  for (const Margins& margins : {Margins{1, 1, 1, 1}, Margins{0, 0, 0, 0}, Margins{3, 1, 2, 1}}) {
    QImage sheet = Sheet();
    ASSERT_EQ(PrintPage(page, sheet, margins), QString());
    const QRect ink = Ink(sheet);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), margins[kMarginLeft] * perCm - 2);
    EXPECT_GE(ink.top(), margins[kMarginTop] * perCm - 2);
    EXPECT_LE(ink.right(), sheet.width() - margins[kMarginRight] * perCm + 2);
    EXPECT_LE(ink.bottom(), sheet.height() - margins[kMarginBottom] * perCm + 2);
    // The picture is the screen's, scaled alike in both directions.
    EXPECT_NEAR(static_cast<double>(ink.width()) / ink.height(), aspect, aspect * 0.04);
    // The page is wider than the sheet's shape: it fills the width between the margins.
    const double room = sheet.width() - (margins[kMarginLeft] + margins[kMarginRight]) * perCm;
    EXPECT_GT(ink.right() + 1, margins[kMarginLeft] * perCm + room * 0.9);
    sheet.save(QDir::current().filePath(
        QStringLiteral("page_print_%1_%2.png").arg(margins[kMarginLeft]).arg(margins[kMarginTop])));
  }
}

TEST(PagePrint, ExportWritesPdfWithTextAndSvgAndTellsWhatFailed) {
  App();
  QTemporaryDir dir;
  const QString pageFile = dir.filePath(QStringLiteral("probe.tvr"));
  {
    PageDocument page;
    BuildSamplePage(page);
    ASSERT_TRUE(page.SaveTo(pageFile, QString()));
  }
  const QString pdf = dir.filePath(QStringLiteral("probe.pdf"));
  ASSERT_EQ(PrintPageFile(pageFile, pdf, {1, 1, 1, 1}), QString());
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  const QByteArray pdfBytes = pdfFile.readAll();
  EXPECT_TRUE(pdfBytes.startsWith("%PDF-"));
  // Text stays text: the font is embedded, not the letters as pictures.
  EXPECT_TRUE(pdfBytes.contains("/FontFile"));
  QFile::remove(QDir::current().filePath(QStringLiteral("page_print.pdf")));
  QFile::remove(QDir::current().filePath(QStringLiteral("page_print.tvr")));
  QFile::copy(pdf, QDir::current().filePath(QStringLiteral("page_print.pdf")));
  QFile::copy(pageFile, QDir::current().filePath(QStringLiteral("page_print.tvr")));

  const QString svg = dir.filePath(QStringLiteral("probe.svg"));
  ASSERT_EQ(PrintPageFile(pageFile, svg, {1, 1, 1, 1}), QString());
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray svgBytes = svgFile.readAll();
  EXPECT_TRUE(svgBytes.contains("<svg"));
  EXPECT_TRUE(svgBytes.contains("Fensterfarbe"));

  EXPECT_NE(PrintPageFile(dir.filePath(QStringLiteral("missing.tvr")), pdf, {1, 1, 1, 1}), QString());
  const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
  EXPECT_EQ(PrintPageFile(pageFile, unwritable, {1, 1, 1, 1}),
            QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(unwritable));
  EXPECT_EQ(PrintPageFile(pageFile, pdf, {20, 20, 1, 1}), kNoRoomForPage);
}

}  // namespace
}  // namespace taviro::window
