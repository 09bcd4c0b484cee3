#pragma once
// The pictures of the icon library, painted on first use into 32 x 32 images that
// hold only the 16 colours of the standard palette and transparent pixels.
#include <array>

#include <QImage>
#include <QRgb>

namespace piktora {

// The standard 16-colour palette, in its usual index order.
const std::array<QRgb, 16>& StandardPalette();

// Icon number 1 to 165: a side view of a vehicle; any other number gives a null image.
QImage PaintIcon(int number);
// The spare picture that the library carries but no number reaches.
QImage PaintReserveIcon();

}  // namespace piktora
