#pragma once
// TransferTable: a transfer table with five tracks on each long side, driven by a
// stepping switch that moves the platform while energised and two polarity switches
// that choose the direction (record type 2655). The platform's position is counted
// from the steps the control dialog sent.
#include <cstdint>

#include "elements/turntables/turntable_base.h"

namespace taviro {

inline constexpr uint16_t kTransferTableStreamType = 2655;
inline constexpr int16_t kMaxPlatformPosition = 8;

struct TransferTableParameters {
  uint16_t stepAddress = 0;
  uint16_t polarityAddress1 = 0;
  uint16_t polarityAddress2 = 0;
  friend bool operator==(const TransferTableParameters&, const TransferTableParameters&) = default;
};

class TransferTable : public HoldButtonElement {
 public:
  TransferTable(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                uint8_t kind = 0);
  // A button still held lets go while the element is whole.
  ~TransferTable() override { DropControlDialog(); }

  QString DisplayName() const override { return QStringLiteral(" Schiebebühne"); }
  int CellsAcross() const override { return Kind < 2 ? 3 : 5; }
  int CellsDown() const override { return Kind < 2 ? 5 : 3; }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  void OnInterfaceOpened() override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override { return CloneOf(*this, owner); }
  void HoldPress(HoldButtonControl& control, int button) override;
  void HoldRelease(HoldButtonControl& control, int button) override;

  uint16_t StreamType() const override { return kTransferTableStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  TransferTableParameters Parameters() const { return {stepAddress, polarityAddress1, polarityAddress2}; }
  bool ApplyParameters(const TransferTableParameters& parameters);
  // The track (0..4 along the pit) the platform lies at.
  int PlatformTrack() const { return (platformPosition + 1) / 2; }

  uint16_t stepAddress = 0;
  uint16_t polarityAddress1 = 0;
  uint16_t polarityAddress2 = 0;
  int16_t platformPosition = 0;
  TransferTableParameters Proposed;  // the open dialog's values (not stored)
};

}  // namespace taviro
