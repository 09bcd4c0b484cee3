#pragma once
// SwitchingTrack: a track piece with two contacts of its own, a at its first end
// and b at its second (record type 2603). Each contact can be a block border; its
// state is drawn as a small triangle that is filled red while the contact is occupied.
#include <array>
#include <cstdint>

#include "elements/tracks/track.h"

namespace taviro {

inline constexpr uint16_t kSwitchingTrackStreamType = 2603;
inline constexpr int kSwitchingTrackShapeCount = 4;
inline constexpr uint8_t kContactFree = 0;
inline constexpr uint8_t kContactOccupied = 12;

struct SwitchContact {
  uint8_t decoder = 0;
  uint8_t contact = 0;
  uint8_t blockBorder = 0;
  uint8_t state = kContactFree;
  bool Registrable() const { return decoder != 0 && contact != 0; }
  // Equal numbers and border flag; the state is not a setting.
  bool SameSettings(const SwitchContact& o) const {
    return decoder == o.decoder && contact == o.contact && blockBorder == o.blockBorder;
  }
  friend bool operator==(const SwitchContact&, const SwitchContact&) = default;
};

class SwitchingTrack : public Track {
 public:
  SwitchingTrack(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                 uint8_t kind = 0);
  ~SwitchingTrack() override;

  // Kinds 0 and 1 are straight, 2 and 3 diagonal; 3 follows the track shape 4.
  uint8_t Shape() const override { return Kind == 3 ? static_cast<uint8_t>(kTrackDiagonalTopRight) : Kind; }
  void Draw(platform::DeviceContext& dc, bool full) override;
  void ComputeLine() override;
  // The contact marks stand where the element stands: they move with it.
  void MoveTo(int16_t x, int16_t y) override;
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override;
  bool IsBlockBorder(int direction) const override;
  void Operate(unsigned keys) override;
  void RegisterContacts() override;
  void UnregisterContacts() override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  QString DisplayName() const override { return QStringLiteral(" Schaltgleis"); }

  uint16_t StreamType() const override { return kSwitchingTrackStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // Takes the settings of the "Schaltgleis" dialog: when anything differs the
  // contacts are unregistered, stored and registered again. True when it changed.
  bool ApplyContacts(const std::array<SwitchContact, 2>& values);
  // Where the dialog opens: at the element's X, two cell heights above it.
  platform::Point DialogPosition() const;
  // Draws contact a (0) or b (1) as its triangle.
  void DrawContactMark(platform::DeviceContext& dc, int index) const;
  // The three corners of a contact's triangle, tip first.
  std::array<platform::Point, 3> ContactTriangle(int index) const;

  // --- fields added here, in declaration order ---
  std::array<SwitchContact, 2> Contacts{};
  std::array<Point16, 2> ContactMarks{};  // absolute, computed from the shape
  std::array<uint8_t, 4> Reserved4{255, 255, 255, 255};
  // What the open "Schaltgleis" dialog edits; taken by EditProperties on OK.
  std::array<SwitchContact, 2> ProposedContacts{};

 private:
  void RegisterSwitchContacts();
  void UnregisterSwitchContacts();
  void ComputeMarks();
  void RedrawContactMark(platform::DeviceContext* dc, int index);
  // The end point of the line at end `which`, absolute.
  platform::Point EndPoint(int which) const;
};

}  // namespace taviro
