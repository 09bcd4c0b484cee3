#pragma once
// Track: a plain track or buffer stop on one grid cell, in one of 14 shapes
// (record type 2601). A track given a decoder and contact is a contact track: it
// shows both numbers and turns red while its section is occupied.
#include <array>
#include <cstdint>

#include "elements/tracks/track_element.h"

namespace taviro {

inline constexpr uint16_t kTrackStreamType = 2601;
inline constexpr int kTrackShapeCount = 14;

// The shapes of a track.
enum TrackKind : uint8_t {
  kTrackHorizontal = 0,
  kTrackVertical = 1,
  kTrackDiagonalBottomRight = 2,
  kTrackDiagonalLeftTop = 3,
  kTrackDiagonalTopRight = 4,
  kTrackDiagonalLeftBottom = 5,
  kBufferFromLeft = 6,
  kBufferFromRight = 7,
  kBufferFromTop = 8,
  kBufferFromBottom = 9,
  kStubBottomRight = 10,
  kStubTopLeft = 11,
  kStubTopRight = 12,
  kStubBottomLeft = 13,
};

struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const Point16&, const Point16&) = default;
};

class Track : public TrackElement {
 public:
  Track(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20, uint8_t kind = 0);

  void Draw(platform::DeviceContext& dc, bool full) override;
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  int16_t ExitDirection(int16_t entry) const override;
  bool IsBlockBorder(int direction) const override;
  bool IsTrackEnd(int /*direction*/) const override { return Shape() > 5; }
  void ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                 platform::Point otherPoint, int& pointsLeft) override;
  void DrawMark(platform::DeviceContext& dc) override;
  bool HitTest(platform::Point point) const override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  int16_t DrawOrder() const override { return 1; }
  uint8_t LabelGroup() const override { return 4; }
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  void UpdateTravelDirection() override;
  QString DisplayName() const override;
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override;
  void Layout() override;
  void Rescale(int16_t newScale) override;
  void PlaceAt(int16_t x, int16_t y, int16_t scale) override;
  void GetBounds(platform::Rect& rect) const override;

  void DrawLabels(platform::DeviceContext& dc) override;
  uint8_t EndDirection(int which) const override;

  // The shape the exits, line and marks follow; a family with shapes of its own maps
  // them onto these.
  virtual uint8_t Shape() const { return Kind; }
  // Sets LineStart and LineEnd from the shape (slot 64).
  virtual void ComputeLine();

  uint16_t StreamType() const override { return kTrackStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The pen colour the line is drawn in for the current state and mark; false = the
  // context's own pen.
  bool StatePenColour(platform::COLORREF& colour) const;

  // --- fields added here, in declaration order ---
  Point16 LineStart;  // relative to X, Y
  Point16 LineEnd;
  LabelLayout ContactLabelRecord;  // the contact number; LabelRecord holds the decoder's
  std::array<uint8_t, 4> Reserved3{255, 255, 255, 255};

 protected:
  void DrawLine(platform::DeviceContext& dc);
};

}  // namespace taviro
