// A sheet of the turntables, the transfer table and the uncoupler in every kind and
// state, painted on the drawing library, with the pixels that show each part.
#include <QDir>

#include <gtest/gtest.h>

#include "elements/line_routines.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"
#include "platform/image_dc.h"
#include "tests/elements/turntables/turntable_fixture.h"
#include "tests/support/gui_application.h"

namespace turntables {
namespace {

using namespace taviro;

class TurntableSheet : public TurntableTest {
 protected:
  static void SetUpTestSuite() { guitest::EnsureGuiApplication(); }
};

using guitest::RgbAt;

TEST_F(TurntableSheet, EveryClassInEveryKindPaintsItsParts) {
  if (!HaveDrawingLibrary()) GTEST_SKIP() << "the drawing library is not linked";
  constexpr int s = 30;
  // Row 0: the 7186 turntable, the digital turntable normal, locked, occupied and its
  // dialog copy with every part; row 1: the transfer tables of the four kinds; row 2:
  // the uncouplers of the four kinds released and held.
  platform::ImageDC dc(22 * s, 18 * s);
  dc.SetBkMode(platform::TRANSPARENT);  // as the page draws its labels
  Turntable7186 t7186(nullptr, s, s, s, 0);
  Element* neighbour = &t7186;  // any element: the stubs need a neighbour only
  ConnectionPoints points{};
  t7186.GetConnectionPoints(0, points);
  t7186.SetLink(0, neighbour, points[1]);
  t7186.Draw(dc, true);

  DigitalTurntable digital[4] = {{nullptr, static_cast<int16_t>(5 * s), s, s, 0},
                                 {nullptr, static_cast<int16_t>(9 * s), s, s, 0},
                                 {nullptr, static_cast<int16_t>(13 * s), s, s, 0},
                                 {nullptr, static_cast<int16_t>(17 * s), s, s, 0}};
  digital[1].State = kStateLocked;
  digital[1].shownBridgePosition = 6;
  digital[2].State = kStateOccupied;
  digital[2].shownBridgePosition = 20;
  digital[3].drawParts = kDrawAll;
  digital[3].highlightTrackOne = 0;
  digital[3].shownBridgePosition = 12;
  for (auto& d : digital)
    d.Draw(dc, true);

  std::vector<std::unique_ptr<TransferTable>> tables;
  int x = s;
  for (uint8_t kind = 0; kind < 4; ++kind) {
    tables.push_back(std::make_unique<TransferTable>(nullptr, static_cast<int16_t>(x), 5 * s, s, kind));
    tables.back()->platformPosition = static_cast<int16_t>(kind * 2 + 1);
    tables.back()->Draw(dc, true);
    x += tables.back()->Width + s;
  }

  std::vector<std::unique_ptr<Uncoupler>> uncouplers;
  for (uint8_t kind = 0; kind < 4; ++kind) {
    for (int held = 0; held < 2; ++held) {
      auto u = std::make_unique<Uncoupler>(nullptr, static_cast<int16_t>((1 + 2 * (kind * 2 + held)) * s),
                                           static_cast<int16_t>(14 * s), s, kind);
      u->decoderAddress = static_cast<uint16_t>(7 + kind);
      u->socketCommand = held ? 34 : 33;
      u->Captured = static_cast<uint8_t>(held);
      u->Draw(dc, true);
      u->DrawLabels(dc);
      uncouplers.push_back(std::move(u));
    }
  }
  const QImage& image = dc.Image();
  EXPECT_TRUE(image.save(QDir(TAVIRO_BIN_DIR).filePath("../turntable_sheet.png")));

  // The 7186: the track line across the middle is black, the circle's rim too.
  EXPECT_EQ(RgbAt(image, s + 3 * s / 2, s + 3 * s / 2), 0x000000u);
  // Its stub at the linked off-centre point of the top side.
  EXPECT_EQ(RgbAt(image, points[1].x - 1, points[1].y + 2), 0x000000u);
  // The digital turntable's bridge: black at position 0 (horizontal), green when
  // locked, red when occupied; the middle of the circle is on it.
  const int cx = 5 * s + 3 * s / 2;
  const int cy = s + 3 * s / 2;
  EXPECT_EQ(RgbAt(image, cx + s, cy), 0x000000u);
  EXPECT_EQ(RgbAt(image, cx + s, cy - s / 2), 0xFFFFFFu);  // the circle's inside
  const platform::Point locked = digital[1].PointAt(6, digital[1].radius / 2);
  EXPECT_EQ(image.pixelColor(locked.x, locked.y).green(), 255);
  EXPECT_EQ(image.pixelColor(locked.x, locked.y).red(), 0);
  const platform::Point occupied = digital[2].PointAt(20, digital[2].radius / 2);
  EXPECT_EQ(image.pixelColor(occupied.x, occupied.y).red(), 255);
  EXPECT_EQ(image.pixelColor(occupied.x, occupied.y).green(), 0);
  // The dialog copy shows the ticks outside the circle: a thick one at position 0.
  const platform::Point tick = digital[3].PointAt(0, digital[3].radius + 7);
  EXPECT_EQ(RgbAt(image, tick.x, tick.y), 0x000000u);
  // The uncouplers: magenta arrows.
  int magenta = 0;
  for (int yy = 14 * s; yy < 15 * s; ++yy)
    for (int xx = s; xx < 2 * s; ++xx)
      magenta += RgbAt(image, xx, yy) == 0xFF00FFu;
  EXPECT_GT(magenta, 10);
}

TEST_F(TurntableSheet, TheTransferTablesPlatformLiesOverItsTrack) {
  if (!HaveDrawingLibrary()) GTEST_SKIP() << "the drawing library is not linked";
  constexpr int s = 20;
  struct Row {
    uint8_t kind;
    int16_t position;
    int track;  // counted from the top (kinds 0, 1) or the left (2, 3)
  };
  const Row rows[] = {{0, 0, 0}, {0, 8, 4}, {0, 3, 2}, {1, 0, 4}, {2, 4, 2}, {3, 8, 0}};
  for (const Row& row : rows) {
    TransferTable table(nullptr, 0, 0, s, row.kind);
    table.platformPosition = row.position;
    platform::ImageDC dc(table.Width, table.Height);
    table.Draw(dc, true);
    const QImage& image = dc.Image();
    const int along = row.track * s + s / 2 + ((row.position % 2) ? ((row.kind % 2) ? -3 : 3) : 0);
    const int x = row.kind < 2 ? table.Width / 2 : along;
    const int y = row.kind < 2 ? along : table.Height / 2;
    EXPECT_EQ(RgbAt(image, x, y), 0x000000u) << "kind " << int(row.kind) << " position " << row.position;
  }
}

}  // namespace
}  // namespace turntables
