#pragma once
// The turnouts of a track diagram: the two-way turnout, the three-way turnout with
// two decoder addresses, the double slip with one drive and the double slip with a
// drive at each end (record types 2612 to 2615). Each knows its symbol on the grid,
// which ends its positions join (what route search and route display rely on), the
// commands it queues, its picture with the joined ways drawn thick, its address
// labels and its record.
#include <array>
#include <cstdint>

#include <QString>

#include "elements/solenoid/solenoid_article.h"
#include "elements/solenoid/turnout_parameters.h"

namespace taviro {

inline constexpr uint16_t kTwoWayTurnoutStreamType = 2612;
inline constexpr uint16_t kThreeWayTurnoutStreamType = 2613;
inline constexpr uint16_t kDoubleSlipStreamType = 2614;
inline constexpr uint16_t kDoubleSlipTwoDrivesStreamType = 2615;

// Positions and their automation keywords.
inline constexpr int8_t kTurnoutLeft = 0;    // "LINKS"
inline constexpr int8_t kTurnoutRight = 1;   // "RECHTS"
inline constexpr int8_t kTurnoutMiddle = 2;  // "MITTE" (three-way turnout)
inline constexpr int8_t kSlipDiverging = 0;  // "ABZWEIG"
inline constexpr int8_t kSlipCrossing = 1;   // "KREUZEN"

// The label group of the address labels (switched on and off together).
inline constexpr uint8_t kTurnoutLabelGroup = 1;

// One end of a way through a turnout: its point in pixels relative to X, Y and the
// side of the rectangle it lies on (0 up .. 3 left; -1 for the centre of a crossing).
struct WayEnd {
  platform::Point at;
  int side = -1;
};

class TwoWayTurnout : public SolenoidArticle {
 public:
  TwoWayTurnout(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                uint8_t kind = 0);

  // --- element operations ---
  int16_t PositionCount() const override { return 2; }
  int16_t PathCount(int16_t direction) const override;
  bool IsConnectable() const override { return true; }
  QString DisplayName() const override { return QStringLiteral(" Weiche"); }
  uint8_t LabelGroup() const override { return kTurnoutLabelGroup; }
  int16_t DrawOrder() const override { return 2; }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  bool HitTest(platform::Point point) const override;
  int16_t ExitDirection(int16_t direction) const override;
  bool IsTrackEnd(int direction) const override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void Rescale(int16_t newScale) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;

  // --- solenoid-article operations ---
  int PositionFromKeyword(const QString& keyword, QString& errorText) const override;
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override;

  // --- added here (slots 70, 71) ---
  // Travelling in `direction` enters the turnout at its points.
  virtual bool EntersAtPoints(int16_t direction) const;
  // Travelling in `direction` enters the turnout at its diverging end.
  virtual bool EntersAtBranch(int16_t direction) const;

  uint16_t StreamType() const override { return kTwoWayTurnoutStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The direction of travel on leaving when entered travelling in `direction` with
  // the turnout in `position` (ExitDirection asks with the set position, the picture
  // with the shown one).
  virtual int16_t ExitFor(int16_t direction, int position) const;
  // The side of the points, of the straight leg and of the branch (-1: unknown kind).
  int PointsSide() const;
  int StraightSide() const;
  int BranchSide() const;
  // The position in which the symbol leads from the points into its branch.
  int8_t SymbolDivergingPosition() const;
  // The command byte that puts the turnout into `position`.
  uint8_t CommandFor(int position) const;

  // --- fields added here ---
  uint8_t rightHand = 0;
  std::array<uint8_t, 4> TurnoutReserved{255, 255, 255, 255};
  // What the open parameter dialog proposes (not stored).
  TurnoutParameters Proposed;

 protected:
  // Draws the ways from the points to the legs, thick where `position` joins them.
  void DrawWays(platform::DeviceContext& dc, int position);
  // Keeps a loaded position inside the positions the class has.
  void SanitizePositions();
};

class ThreeWayTurnout : public TwoWayTurnout {
 public:
  ThreeWayTurnout(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                  uint8_t kind = 0);

  int16_t PositionCount() const override { return 3; }
  QString DisplayName() const override { return QStringLiteral(" Dreiwegweiche"); }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  bool HitTest(platform::Point point) const override { return Element::HitTest(point); }
  bool IsTrackEnd(int direction) const override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void GetBounds(platform::Rect& rect) const override;
  void Rescale(int16_t newScale) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  void DrawLabels(platform::DeviceContext& dc) override;

  int PositionFromKeyword(const QString& keyword, QString& errorText) const override;
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override;
  bool EntersAtPoints(int16_t direction) const override;
  bool EntersAtBranch(int16_t direction) const override;
  int16_t ExitFor(int16_t direction, int position) const override;

  uint16_t StreamType() const override { return kThreeWayTurnoutStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The side of the points for kinds 0 to 3 (-1: unknown kind).
  int ThreeWayPointsSide() const;
  // The command bytes of a position on the first ("links/mitte") and the second
  // ("mitte/rechts") address.
  static uint8_t FirstCommandFor(int position) {
    return position == kTurnoutLeft ? kCommandRed : kCommandGreen;
  }
  static uint8_t SecondCommandFor(int position) {
    return position == kTurnoutRight ? kCommandRed : kCommandGreen;
  }

  // --- fields added here ---
  uint16_t secondAddress = 0;
  LabelLayout SecondLabelRecord;  // where secondAddress is written
};

class DoubleSlip : public SolenoidArticle {
 public:
  DoubleSlip(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
             uint8_t kind = 0);

  int16_t PositionCount() const override { return 2; }
  int16_t PathCount(int16_t /*direction*/) const override { return 2; }
  bool IsConnectable() const override { return true; }
  QString DisplayName() const override { return QStringLiteral(" DKW"); }
  uint8_t LabelGroup() const override { return kTurnoutLabelGroup; }
  int16_t DrawOrder() const override { return 2; }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  int16_t ExitDirection(int16_t direction) const override;
  bool IsTrackEnd(int direction) const override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void Rescale(int16_t newScale) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;

  int PositionFromKeyword(const QString& keyword, QString& errorText) const override;
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override;

  uint16_t StreamType() const override { return kDoubleSlipStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The end of the slip on side `side` (0 up .. 3 left), relative to X, Y.
  WayEnd EndAt(int side) const;
  // Whether the end on `side` lies in the left (kinds 0, 1) or upper (kinds 2, 3) cell.
  bool EndInFirstCell(int side) const;
  // The two sides joined, when the slip diverges, to the left or upper end of the
  // straight line (the other diverging way joins the two remaining sides).
  int DivergingPartnerOfSide(int side) const;
  static uint8_t CommandFor(int position) { return position == kSlipDiverging ? kCommandRed : kCommandGreen; }

  // --- fields added here ---
  std::array<uint8_t, 4> SlipReserved{255, 255, 255, 255};
  // What the open parameter dialog proposes (not stored).
  TurnoutParameters Proposed;

 protected:
  int16_t ExitForPosition(int16_t direction, int position) const;
  // Keeps a loaded position inside the positions the class has.
  void SanitizePositions();
  // Draws the four ways; `joined(from, to)` tells whether the ways joins the end on
  // side `from` to the end on side `to` (asked once for each end of each way).
  template <class Joined>
  void DrawSlipWays(platform::DeviceContext& dc, bool halves, Joined joined);
};

class DoubleSlipTwoDrives : public DoubleSlip {
 public:
  DoubleSlipTwoDrives(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                      uint8_t kind = 0);

  QString DisplayName() const override { return QStringLiteral(" DKW (2 Antriebe)"); }
  int16_t ExitDirection(int16_t direction) const override;
  bool IsTrackEnd(int direction) const override {
    return ExitDirection(static_cast<int16_t>(direction)) != direction;
  }
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void GetBounds(platform::Rect& rect) const override;
  void Rescale(int16_t newScale) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  void DrawLabels(platform::DeviceContext& dc) override;
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  void ShowState(platform::DeviceContext* dc, uint8_t state) override;
  void UndoTrialPosition() override;
  void BeginTrials(int16_t entry) override;
  // As the base, and drive b's set position is put back too (the trials step it
  // when drive b serves the entry).
  bool AllPathsTried() override;
  void SyncPosition() override;
  // As the base; when only drive b's article is shown elsewhere too, those pictures follow.
  void Operate(unsigned keys) override;
  void RegisterContacts() override;
  void UnregisterContacts() override;
  void SetStoredPosition(char which, uint16_t address, int8_t value) override;
  void ConfirmPosition() override;
  void ConfirmPositionForAddress() override;

  int PositionFromKeyword(const QString& keyword, QString& errorText) const override;
  void SetPosition(uint16_t address, int position, uint32_t dueTick, bool sendNow) override;
  void AdvancePosition(int16_t direction) override;
  bool IsInPosition(uint16_t address, int position) const override;
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override;
  void PositionForClick(int x, int y) override;

  // --- added here (slot 70) ---
  // Travelling in `direction` enters the slip at an end served by drive a.
  virtual bool DriveAServes(int16_t direction) const;

  uint16_t StreamType() const override { return kDoubleSlipTwoDrivesStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The exit for drive a in position a and drive b in position b.
  int16_t ExitForDrives(int16_t direction, int a, int b) const;
  // Whether (x, y) lies in drive a's cell.
  bool InDriveACell(int x, int y) const;
  static uint8_t DriveCommandFor(int position) {
    return position == kTurnoutLeft ? kCommandRed : kCommandGreen;
  }

  // --- fields added here ---
  uint16_t driveBAddress = 0;
  int8_t driveBSetPosition = 0;
  int8_t driveBBasicPosition = 0;
  int8_t driveBShownPosition = 0;  // not stored
  int8_t driveBSentPosition = 0;   // not stored
  LabelLayout DriveBLabelRecord;   // where driveBAddress is written

 private:
  void DriveBSanitize();
};

}  // namespace taviro
