#include "diagrams/demo/demo_page.h"

#include <memory>

#include <QDir>
#include <QFileInfo>

#include "elements/feedback/switching_track.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/turnouts.h"
#include "elements/solenoid/uncoupler.h"
#include "elements/tracks/track.h"
#include "elements/turntables/digital_turntable.h"
#include "elements/turntables/transfer_table.h"
#include "elements/turntables/turntable_7186.h"

namespace taviro::demo {
namespace {

// Places elements by grid cell, so the plan below reads like the layout.
class Planner {
 public:
  explicit Planner(PageDocument& page) : page_(page) {}

  template <class T>
  T& Put(int col, int row, uint8_t kind) {
    auto element = std::make_unique<T>(nullptr, At(col), At(row), kDemoGrid, kind);
    T& placed = *element;
    page_.Elements().Insert(std::move(element));
    return placed;
  }
  Track& Piece(int col, int row, uint8_t shape) { return Put<Track>(col, row, shape); }
  void Row(int row, int fromCol, int toCol) {
    for (int c = fromCol; c <= toCol; ++c)
      Piece(c, row, kTrackHorizontal);
  }
  void Column(int col, int fromRow, int toRow) {
    for (int r = fromRow; r <= toRow; ++r)
      Piece(col, r, kTrackVertical);
  }
  // A track reporting its section on feedback module `decoder`, input `contact`,
  // with the direction of travel the contact-track dialog gives it ("nach rechts").
  Track& ContactTrack(int col, int row, uint8_t shape, uint8_t decoder, uint8_t contact) {
    Track& t = Piece(col, row, shape);
    t.Decoder = decoder;
    t.Contact = contact;
    t.UpdateTravelDirection();
    t.Layout();
    return t;
  }
  // A contact track at a block border: a train passing it in `travel` marks the
  // block ahead up to the next border and frees the block behind.
  void BorderTrack(int col, int row, uint8_t shape, uint8_t decoder, uint8_t contact, uint8_t travel) {
    Track& t = ContactTrack(col, row, shape, decoder, contact);
    t.BlockBorder = 1;
    t.TravelDirection = travel;
  }
  // A signal beside the track in this cell: kind 0 governs travel to the right, 1 to
  // the left, 2 upward, 3 downward; the style picks the class's picture.
  template <class T>
  T& SignalAt(int col, int row, uint8_t kind, uint8_t style) {
    auto element = std::make_unique<T>(nullptr, At(col), At(row), kDemoGrid, kind, style);
    T& placed = *element;
    page_.Elements().Insert(std::move(element));
    return placed;
  }

 private:
  static int16_t At(int cell) { return static_cast<int16_t>(cell * kDemoGrid); }
  PageDocument& page_;
};

template <class T>
void Address(T& article, uint16_t address) {
  article.decoderAddress = address;
  article.LabelShown = kTurnoutLabelGroup;
  article.Layout();
}

// A signal shows its address and clears only for the routes it governs: a train
// route in its direction (no train control, so a shunting route leaves it at stop).
void ShowSignal(taviro::Signal& signal, uint16_t address) {
  signal.decoderAddress = address;
  signal.trainControl = 0;
  signal.LabelShown = signal.LabelGroup();
  signal.Layout();
}

// The signals of the loop, which trains run clockwise (top line to the right, the
// station to the left): every class in both pictures, on addresses 21 to 35. Like the
// line's signals they clear for the routes they govern (no train control), but for the
// three the demo's train stops at.
template <class T>
T& LoopSignal(Planner& p, int col, int row, uint8_t kind, uint8_t style, uint16_t address) {
  T& s = p.SignalAt<T>(col, row, kind, style);
  ShowSignal(s, address);
  return s;
}

// The engine yard above the line: an uncoupler on the track into a digital turntable
// (keyboard 15, its check lamps on feedback module 4, contacts 1 to 3, which the demo's
// simulator plays), a 7186 turntable behind it and a transfer table with three sidings.
void PlaceEngineYard(Planner& p) {
  p.Piece(36, 5, kBufferFromRight);
  p.Row(5, 37, 39);
  auto& uncoupler = p.Put<Uncoupler>(37, 5, 0);
  uncoupler.decoderAddress = 46;
  uncoupler.socketCommand = kCommandRed;
  auto& digital = p.Put<DigitalTurntable>(40, 4, 0);
  digital.lampContacts = {4, 1, 4, 2, 4, 3};
  p.Row(5, 43, 45);
  auto& t7186 = p.Put<Turntable7186>(46, 4, 0);
  t7186.catchMagnetAddress = 41;
  t7186.directionAddress = 42;
  p.Piece(49, 5, kTrackHorizontal);
  auto& transfer = p.Put<TransferTable>(50, 3, 0);
  transfer.stepAddress = 43;
  transfer.polarityAddress1 = 44;
  transfer.polarityAddress2 = 45;
  transfer.platformPosition = 4;
  for (int row : {3, 5, 7}) {
    p.Row(row, 53, 54);
    p.Piece(55, row, kBufferFromLeft);
  }
}

void PlaceSignals(Planner& p) {
  // The top line and the two sides.
  LoopSignal<TwoAspectSignal>(p, 8, 3, 0, 0, 21);
  LoopSignal<TwoAspectSignal>(p, 2, 10, 2, 1, 22);
  LoopSignal<SlowSignal>(p, 28, 3, 1, 0, 23);
  // The right side's block signal has train control too: the demo's command file keeps
  // it at stop while turnout 9 leads from the line into the station.
  auto& rightSide = LoopSignal<ThreeAspectSignal>(p, 32, 6, 3, 0, 29);
  rightSide.slowAddress = 30;
  rightSide.trainControl = 1;
  // The station: the entry signal shows the slow aspect when turnout 2 leads into the
  // passing track; the passing track's exit always leaves over turnout 1's branch. The
  // two exit signals have train control: at stop they hold a train at the platform,
  // which is how the demo's command file lets its train wait there.
  LoopSignal<ThreeAspectSignal>(p, 28, 14, 1, 0, 25).slowAddress = 26;
  auto& passingExit = LoopSignal<ThreeAspectSignal>(p, 10, 12, 1, 1, 27);
  passingExit.slowAddress = 28;
  passingExit.trainControl = 1;
  LoopSignal<TwoAspectSignal>(p, 10, 14, 1, 1, 31).trainControl = 1;
  LoopSignal<SlowSignal>(p, 24, 12, 0, 1, 24);
  // The goods yard: blocking signals for shunting, and a relay on a siding.
  LoopSignal<BlockingSignal>(p, 12, 17, 1, 0, 32);
  LoopSignal<BlockingSignal>(p, 10, 17, 0, 1, 33);
  LoopSignal<Relay>(p, 20, 17, 0, 0, 34);
  LoopSignal<Relay>(p, 32, 11, 1, 0, 35);
}

}  // namespace

void BuildDemoPage(PageDocument& page) {
  page.title = kDemoTitle;
  page.gridSize = kDemoGrid;
  page.x = 0;
  page.y = 0;
  page.width = 1200;
  page.height = 440;
  Planner p(page);

  // The loop: top line on row 3, bottom line with the station on row 14.
  p.Piece(2, 3, kTrackDiagonalBottomRight);
  p.Row(3, 3, 11);
  Address(p.Put<DoubleSlip>(12, 3, 0), 6);
  p.Row(3, 14, 21);
  auto& slip2 = p.Put<DoubleSlipTwoDrives>(22, 3, 1);
  slip2.driveBAddress = 8;
  Address(slip2, 7);
  p.Row(3, 24, 26);
  auto& switching = p.Put<SwitchingTrack>(27, 3, 0);
  switching.Contacts[0] = SwitchContact{2, 3, 0, kContactFree};
  switching.Contacts[1] = SwitchContact{2, 4, 1, kContactFree};  // the border of the right side
  switching.Layout();
  p.Row(3, 28, 31);
  p.Piece(32, 3, kTrackDiagonalLeftBottom);

  // The crossovers on the top line lead to a track above and one below it.
  p.Piece(12, 2, kTrackDiagonalBottomRight);
  p.Row(2, 13, 16);
  p.ContactTrack(17, 2, kTrackHorizontal, 1, 5);
  p.Row(2, 18, 22);
  p.Piece(23, 2, kTrackDiagonalLeftBottom);
  p.Piece(13, 4, kTrackDiagonalTopRight);
  p.Row(4, 14, 21);
  p.Piece(22, 4, kTrackDiagonalLeftTop);

  // The two sides of the loop, each one block with its contact at the border. The
  // blocks: the right side from contact 2.4 to 2.2, the station from 2.2 to 1.1 or
  // 1.2, the left side from there to 2.1, the top line from 2.1 back to 2.4.
  p.Column(2, 4, 7);
  p.BorderTrack(2, 8, kTrackVertical, 2, 1, 0);
  p.Column(2, 9, 13);
  p.Column(32, 4, 7);
  p.BorderTrack(32, 8, kTrackVertical, 2, 2, 2);
  p.Column(32, 9, 13);

  // The station: main track on row 14, a passing track on row 12.
  p.Piece(2, 14, kTrackDiagonalTopRight);
  p.Row(14, 3, 5);
  Address(p.Put<TwoWayTurnout>(6, 14, 0), 1);
  p.Row(14, 7, 7);
  Address(p.Put<TwoWayTurnout>(8, 14, 1), 3);
  p.Row(14, 9, 15);
  p.BorderTrack(16, 14, kTrackHorizontal, 1, 2, 3);
  p.Row(14, 17, 25);
  Address(p.Put<TwoWayTurnout>(26, 14, 2), 2);
  p.Row(14, 27, 28);
  Address(p.Put<TwoWayTurnout>(29, 14, 1), 9);  // the line to the second station branches off
  p.Row(14, 30, 31);
  p.Piece(32, 14, kTrackDiagonalLeftTop);

  p.Column(6, 13, 13);
  p.Piece(6, 12, kTrackDiagonalBottomRight);
  p.Row(12, 7, 15);
  p.BorderTrack(16, 12, kTrackHorizontal, 1, 1, 3);
  p.Row(12, 17, 25);
  p.Piece(26, 12, kTrackDiagonalLeftBottom);
  p.Column(26, 13, 13);

  // The goods yard below the station: three sidings behind a three-way turnout.
  p.Column(8, 15, 16);
  p.Piece(8, 17, kTrackDiagonalTopRight);
  p.Row(17, 9, 14);
  auto& threeWay = p.Put<ThreeWayTurnout>(15, 17, 0);
  threeWay.secondAddress = 5;
  Address(threeWay, 4);
  p.Piece(15, 16, kTrackDiagonalBottomRight);
  p.Row(16, 16, 20);
  p.Piece(21, 16, kBufferFromLeft);
  p.Row(17, 16, 17);
  p.ContactTrack(18, 17, kTrackHorizontal, 1, 3);
  p.Row(17, 19, 22);
  p.Piece(23, 17, kBufferFromLeft);
  p.Piece(15, 18, kTrackDiagonalTopRight);
  p.Row(18, 16, 20);
  p.Piece(21, 18, kBufferFromLeft);

  // The line to the second station on row 15: two blocks on feedback module 3, an
  // exit signal, a block signal each way and a three-aspect entry signal.
  p.Piece(29, 15, kTrackDiagonalTopRight);
  p.Row(15, 30, 33);
  p.ContactTrack(34, 15, kTrackHorizontal, 3, 1);
  p.Row(15, 35, 39);
  p.ContactTrack(40, 15, kTrackHorizontal, 3, 2);
  p.Row(15, 41, 45);
  ShowSignal(p.Put<TwoAspectSignal>(31, 15, 0), 12);
  ShowSignal(p.Put<TwoAspectSignal>(37, 15, 0), 13);
  ShowSignal(p.Put<TwoAspectSignal>(38, 15, 1), 16);
  auto& entry = p.Put<ThreeAspectSignal>(44, 15, 0);
  entry.slowAddress = 15;
  ShowSignal(entry, 14);

  // The second station: a main track on row 15 and a passing track on row 13, both
  // with their platform contact and an exit signal toward the line.
  Address(p.Put<TwoWayTurnout>(46, 15, 0), 10);
  p.Row(15, 47, 49);
  p.ContactTrack(50, 15, kTrackHorizontal, 3, 3);
  p.Row(15, 51, 53);
  Address(p.Put<TwoWayTurnout>(54, 15, 2), 11);
  p.Row(15, 55, 57);
  p.Piece(58, 15, kBufferFromLeft);
  p.Column(46, 14, 14);
  p.Piece(46, 13, kTrackDiagonalBottomRight);
  p.Row(13, 47, 49);
  p.ContactTrack(50, 13, kTrackHorizontal, 3, 4);
  p.Row(13, 51, 53);
  p.Piece(54, 13, kTrackDiagonalLeftBottom);
  p.Column(54, 14, 14);
  ShowSignal(p.Put<TwoAspectSignal>(48, 15, 1), 17);
  ShowSignal(p.Put<TwoAspectSignal>(48, 13, 1), 18);

  PlaceSignals(p);
  PlaceEngineYard(p);
}

QString WriteDemoPage(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!QDir().mkpath(info.absolutePath()))
    return QStringLiteral("Verzeichnis ") + info.absolutePath() +
           QStringLiteral(" kann nicht angelegt werden");
  PageDocument page;
  BuildDemoPage(page);
  if (!page.SaveTo(fileName, QString()))
    return QStringLiteral("Datei ") + fileName + QStringLiteral(" kann nicht geschrieben werden");
  return QString();
}

}  // namespace taviro::demo
