/*
 * Puts a whole page on one sheet, for a paint device or for a PDF or SVG file. The order is fixed:
 * labels are measured by a trial draw, the extent is taken from the measured elements,
 * ComputePrintMapping() turns extent and margins into window and viewport values, and
 * PrintPageOn() paints with them. The functions that return a QString report success as an empty
 * string and otherwise the message for the user. PrintPage() serves the PDF path too, while SVG
 * has a branch of its own in ExportPage().
 */
#include "diagrams/window/page_print.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "diagrams/window/page_painter.h"
#include "platform/image_dc.h"
#include "platform/painter_dc.h"

namespace taviro::window {
namespace {

// Paper for the export: A4, turned to the page's shape.
constexpr double kA4Short = 210.0;
constexpr double kA4Long = 297.0;
constexpr int kPdfResolution = 600;

QString CannotWrite(const QString& file) {
  return QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file);
}

// Labels and texts are measured as they are drawn: a page that was only read has
// not measured them yet, and its extent would leave them out.
void MeasureLabels(const PageDocument& page) {
  // The pixels are thrown away; the draw is done only for the bounds it leaves in the elements.
  // The rectangle spans the whole 16-bit range so that practically no element is skipped for lying
  // outside the area.
  platform::ImageDC dc(1, 1);
  PaintElements(dc, page, platform::Rect{-32768, -32768, 32767, 32767});
}

// The page's extent, widened by labels and texts that reach beyond the last cell, so
// that nothing is printed in the margins.
platform::Size PageExtent(const PageDocument& page) {
  platform::Point e = page.Extent();
  if (page.client.elements) {
    for (const auto& element : page.client.elements->Elements()) {
      platform::Rect bounds;
      element->GetBounds(bounds);
      e.x = std::max(e.x, bounds.right);
      e.y = std::max(e.y, bounds.bottom);
    }
  }
  // At least 1 by 1, so an empty page still has a size to scale.
  return {std::max(e.x, 1), std::max(e.y, 1)};
}

}  // namespace

bool ComputePrintMapping(platform::Size resolution, QSizeF sizeMm, platform::Size extent,
                         const Margins& margins, PrintMapping& mapping) {
  if (resolution.cx <= 0 || resolution.cy <= 0 || sizeMm.width() <= 0 || sizeMm.height() <= 0) return false;
  // Guards the divisions below against an empty extent.
  const double ex = std::max(extent.cx, 1);
  const double ey = std::max(extent.cy, 1);
  // Device pixels per centimetre of paper.
  const double dx = resolution.cx / sizeMm.width() * 10.0;
  const double dy = resolution.cy / sizeMm.height() * 10.0;
  // Margins are in centimetres and dx in device pixels per centimetre. With 2100 pixels on 210 mm,
  // dx is 100, and margins of 1 cm left and right leave 2100 - 200 = 1900 pixels.
  const double roomX = resolution.cx - dx * (margins[kMarginLeft] + margins[kMarginRight]);
  const double roomY = resolution.cy - dy * (margins[kMarginTop] + margins[kMarginBottom]);
  if (roomX <= 0 || roomY <= 0) return false;
  // Device pixels per diagram pixel: the limiting direction fills its room.
  const double k = std::min(roomX / ex, roomY / ey);
  // Converts a margin to diagram pixels at the print scale. With 1900 by 2770 pixels of room and
  // an extent of 950 by 500, k is min(2, 5.54) = 2, so a margin of 1 cm at 100 pixels per
  // centimetre becomes 50 diagram pixels.
  auto toDiagram = [k](double cm, double perCm) { return static_cast<int>(std::lround(cm * perCm / k)); };
  mapping.left = toDiagram(margins[kMarginLeft], dx);
  mapping.right = toDiagram(margins[kMarginRight], dx);
  mapping.top = toDiagram(margins[kMarginTop], dy);
  mapping.bottom = toDiagram(margins[kMarginBottom], dy);
  // In the same example the width is 50 + 950 + 50 = 1050, and 2100 / 1050 gives back the scale of
  // 2.
  mapping.windowExt = {mapping.left + extent.cx + mapping.right, -(extent.cy + mapping.top + mapping.bottom)};
  // A negative origin moves diagram point (0, 0) inwards by the left and top margins.
  mapping.windowOrg = {-mapping.left, -mapping.top};
  // The two negative signs cancel: y grows downwards as on the screen.
  mapping.viewportExt = {resolution.cx, -resolution.cy};
  return true;
}

void PrintPageOn(platform::DeviceContext& dc, const PageDocument& page, const PrintMapping& mapping) {
  const int oldMode = dc.SetMapMode(platform::MM_ISOTROPIC);
  // As in GDI, the isotropic mode fits the viewport to the window extent to keep both axes at one
  // scale, so the window extent has to be set before the viewport extent.
  dc.SetWindowExt(mapping.windowExt.cx, mapping.windowExt.cy);
  dc.SetWindowOrg(mapping.windowOrg.x, mapping.windowOrg.y);
  dc.SetViewportExt(mapping.viewportExt.cx, mapping.viewportExt.cy);
  const platform::Size extent = PageExtent(page);
  PaintElements(dc, page, platform::Rect{0, 0, extent.cx + 1, extent.cy + 1});
  dc.SetMapMode(oldMode);
  dc.SetWindowOrg(0, 0);
}

QString PrintPage(PageDocument& page, QPaintDevice& device, const Margins& margins,
                  const QString& cannotBegin) {
  // Must come before PageExtent(), which reads the bounds this draw updates.
  MeasureLabels(page);
  PrintMapping mapping;
  // Checked before the painter begins, so margins without room do not start a print job.
  if (!ComputePrintMapping({device.width(), device.height()}, QSizeF(device.widthMM(), device.heightMM()),
                           PageExtent(page), margins, mapping))
    return kNoRoomForPage;
  QPainter painter;
  if (!painter.begin(&device))
    return cannotBegin.isEmpty() ? QStringLiteral("Der Drucker kann nicht angesprochen werden.")
                                 : cannotBegin;
  platform::PainterDC dc(painter);
  PrintPageOn(dc, page, mapping);
  painter.end();
  return {};
}

QString ExportPage(PageDocument& page, const QString& outFile, const Margins& margins) {
  MeasureLabels(page);
  const platform::Size extent = PageExtent(page);
  // A square page counts as portrait.
  const bool landscape = extent.cx > extent.cy;
  const QSizeF paperMm = landscape ? QSizeF(kA4Long, kA4Short) : QSizeF(kA4Short, kA4Long);
  if (outFile.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
    // A picture of the paper in tenths of a millimetre.
    const QSize size(static_cast<int>(paperMm.width() * 10), static_cast<int>(paperMm.height() * 10));
    // The picture has 2100 by 2970 units, or the reverse in landscape, so a centimetre is 100
    // units in both directions.
    PrintMapping mapping;
    if (!ComputePrintMapping({size.width(), size.height()}, paperMm, extent, margins, mapping))
      return kNoRoomForPage;
    QSvgGenerator svg;
    svg.setFileName(outFile);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(254);  // ten units to the millimetre
    svg.setTitle(page.title);
    QPainter painter;
    if (!painter.begin(&svg)) return CannotWrite(outFile);
    platform::PainterDC dc(painter);
    PrintPageOn(dc, page, mapping);
    painter.end();
    // Looked at only after painter.end(), when the output is finished. A missing or empty file
    // counts as a failure even though begin() succeeded.
    if (!QFileInfo(outFile).isFile() || QFileInfo(outFile).size() == 0) return CannotWrite(outFile);
    return {};
  }
  QPdfWriter pdf(outFile);
  pdf.setResolution(kPdfResolution);
  pdf.setTitle(page.title);
  pdf.setCreator(QStringLiteral("Gleisbildstellwerk"));
  // Set before PrintPage(), which takes the sheet's size from the device. The page margins are
  // zero here because the mapping already contains the caller's margins.
  if (!pdf.setPageLayout(QPageLayout(
          QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF())))
    return CannotWrite(outFile);
  QString error = PrintPage(page, pdf, margins, CannotWrite(outFile));
  // An earlier message is kept; the file is checked only when printing reported none.
  if (error.isEmpty() && (!QFileInfo(outFile).isFile() || QFileInfo(outFile).size() == 0))
    error = CannotWrite(outFile);
  return error;
}

QString PrintPageFile(const QString& pageFile, const QString& outFile, const Margins& margins) {
  PageDocument page;
  QString error;
  // The reader's own message is preferred, with a general one as fallback when it left none.
  if (!LoadPageFile(pageFile, page, &error))
    return error.isEmpty() ? QStringLiteral("Das Gleisbild %1 kann nicht gelesen werden.").arg(pageFile)
                           : error;
  return ExportPage(page, outFile, margins);
}

}  // namespace taviro::window
