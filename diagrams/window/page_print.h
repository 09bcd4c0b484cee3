#pragma once
// Printing a page on one sheet: the diagram's extent, widened by the margins, mapped
// isotropically onto the printable area, so that the diagram keeps its proportions
// and fills the area in its limiting direction. The print dialog, the PDF and SVG
// export and the command line all draw through here.
#include <QSizeF>
#include <QString>

#include "diagrams/model/page_document.h"
#include "platform/gdi.h"
#include "shared/settings/settings_rules.h"

class QPaintDevice;

namespace taviro::window {

// The margins in centimetres, in the order of the setting: left, right, top, bottom.
enum MarginIndex { kMarginLeft = 0, kMarginRight = 1, kMarginTop = 2, kMarginBottom = 3 };

struct PrintMapping {
  platform::Size windowExt;
  platform::Point windowOrg;
  platform::Size viewportExt;
  // The margins in diagram pixels.
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const PrintMapping&, const PrintMapping&) = default;
};

// The mapping of a page extent (diagram pixels) onto a printable area of resolution
// device pixels and sizeMm millimetres. The margins are converted at the scale the
// diagram is printed in, so that the diagram lies inside them on the paper; false
// when they leave no room.
bool ComputePrintMapping(platform::Size resolution, QSizeF sizeMm, platform::Size extent,
                         const Margins& margins, PrintMapping& mapping);

// Draws the whole page on dc with the mapping (isotropic mode) and gives the mode back.
void PrintPageOn(platform::DeviceContext& dc, const PageDocument& page, const PrintMapping& mapping);

// Prints the page on a paint device (a printer or a PDF writer): one sheet. An
// empty answer on success, else the message to show.
QString PrintPage(PageDocument& page, QPaintDevice& device, const Margins& margins,
                  const QString& cannotBegin = {});

// Writes a page as a PDF (text stays text) or, for a name ending in ".svg", as an
// SVG picture. An empty answer on success, else the message to show.
QString ExportPage(PageDocument& page, const QString& outFile, const Margins& margins);

// The command line's --print: reads the page file and exports it.
QString PrintPageFile(const QString& pageFile, const QString& outFile, const Margins& margins);

inline const QString kNoRoomForPage =
    QStringLiteral("Die Druckränder lassen keinen Platz für das Gleisbild.");

}  // namespace taviro::window
