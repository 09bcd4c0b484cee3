#pragma once
// TrackElement: the base of every concrete element on the track. It adds the
// element's own occupancy contact, the block border and its travel direction, the
// partners of the block search, the entry of a set route, the label layout and the
// number labels, the manual occupancy toggle and the release of a route behind a
// train (record type 2602).
#include <array>
#include <cstdint>

#include "elements/element.h"

namespace taviro {

inline constexpr uint16_t kTrackElementStreamType = 2602;

class TrackElement : public Element {
 public:
  TrackElement(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
               uint8_t kind = 0);
  ~TrackElement() override;

  // --- overrides of the base ---
  void Draw(platform::DeviceContext& dc, bool full) override;
  void RestoreBlockLink() override;
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  bool CanRestartRoute() const override;
  void GetBounds(platform::Rect& rect) const override;
  bool IsConnectable() const override { return true; }
  void Layout() override;
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override;
  void Operate(unsigned keys) override;
  void RegisterContacts() override;
  void UnregisterContacts() override;
  void Rescale(int16_t newScale) override;
  void PlaceAt(int16_t x, int16_t y, int16_t scale) override;

  // --- operations added here (59-63) ---
  // Draws a number with the layout's alignment, measuring it into the layout; a zero
  // number or a hidden label draws nothing and leaves the measured extent 0.
  virtual void DrawNumber(platform::DeviceContext& dc, int number, LabelLayout& label);  // 59
  virtual void DrawLabels(platform::DeviceContext& /*dc*/) {}                            // 60
  virtual void ReleaseRouteBehind();                                                     // 61
  // The direction leaving the element at its first (which = 0) or second end; 255 = none.
  virtual uint8_t EndDirection(int /*which*/) const { return kNoDirection; }  // 62
  virtual QString EndDirectionName(int which) const;                          // 63

  uint16_t StreamType() const override { return kTrackElementStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // Walks the block ahead of this border in `direction` up to the next border and
  // makes the two partners; with `apply` every element of the block takes `state`.
  void BlockWalk(uint8_t direction, uint8_t state, bool apply);
  // Makes `next` the block border found from this element (and this its predecessor).
  void SetBlockNext(TrackElement* next, uint8_t direction);
  void DropBlockNext();

  // --- fields added here, in declaration order ---
  uint8_t Decoder = 0;
  uint8_t Contact = 0;
  uint8_t BlockBorder = 0;
  uint8_t TravelDirection = 0;
  LabelLayout LabelRecord;
  TrackElement* BlockPrev = nullptr;
  TrackElement* BlockNext = nullptr;
  uint8_t BlockDirection = kNoDirection;
  uint8_t StoredBlockDirection = kNoDirection;
  uint8_t RouteEntry = kNoDirection;
  std::array<uint8_t, 4> Reserved2{255, 255, 255, 255};

 protected:
  // Draws the element again: on dc when one is given, else through the owner.
  void RedrawOn(platform::DeviceContext* dc);
  // Redraws the element and its neighbour at link -3 (a piece drawn across it).
  void RedrawWithCrossing(platform::DeviceContext* dc);
  // Draws `text` at the label's anchor with its alignment, measuring it into the label.
  void DrawLabelText(platform::DeviceContext& dc, const QString& text, LabelLayout& label);
  bool SameContact(const TrackElement& other) const {
    return other.Decoder == Decoder && other.Contact == Contact;
  }
};

}  // namespace taviro
