#pragma once
// A signal-box frame with its page windows, and pages built from tracks placed
// on the grid, for the contact-track assignment tests.
#include <QMdiSubWindow>
#include <QTest>

#include <memory>

#include "diagrams/window/diagram_client.h"
#include "diagrams/window/diagram_window.h"
#include "elements/tracks/track.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/pages/page_windows.h"

namespace assignment {

// A horizontal track at grid cell (column, row) of the page, with its contact.
inline taviro::Track& AddTrack(taviro::window::DiagramWindow& page, int column, int row, uint8_t decoder = 0,
                               uint8_t contact = 0) {
  taviro::window::DiagramClient& client = page.Client();
  const int16_t grid = client.Page().gridSize;
  auto track = std::make_unique<taviro::Track>(&client, 0, 0, grid, taviro::kTrackHorizontal);
  track->PlaceAt(static_cast<int16_t>(column * grid), static_cast<int16_t>(row * grid), grid);
  track->Decoder = decoder;
  track->Contact = contact;
  return static_cast<taviro::Track&>(client.Editor().AddElement(std::move(track)));
}

// A left click in the middle of an element, as the user makes it on the page.
inline void Click(taviro::window::DiagramWindow& page, const taviro::Element& element) {
  const platform::Point scroll = page.Client().ScrollPosition();
  const QPoint at(element.X + element.Width / 2 - scroll.x, element.Y + element.Height / 2 - scroll.y);
  QTest::mouseClick(page.Client().viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The newest page window of the frame.
inline taviro::window::DiagramWindow* NewPage(taviro::PageWindows& pages) {
  if (!pages.NewPage()) return nullptr;
  const auto windows = pages.Windows();
  return windows.isEmpty() ? nullptr : windows.back();
}

}  // namespace assignment
