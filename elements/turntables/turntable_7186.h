#pragma once
// Turntable7186: a turntable driven by two decoder outputs, a catch magnet that
// lets the bridge go while energised and a left/right switch for the direction of
// rotation (record type 2650). It has no position tracking: the user holds a
// direction button until the bridge has passed the tracks it should pass.
#include <array>
#include <cstdint>

#include "elements/turntables/turntable_base.h"

namespace taviro {

inline constexpr uint16_t kTurntable7186StreamType = 2650;

struct Turntable7186Parameters {
  uint16_t catchMagnetAddress = 0;
  uint16_t directionAddress = 0;
  friend bool operator==(const Turntable7186Parameters&, const Turntable7186Parameters&) = default;
};

class Turntable7186 : public HoldButtonElement {
 public:
  Turntable7186(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                uint8_t kind = 0);
  // A button still held lets go while the element is whole.
  ~Turntable7186() override { DropControlDialog(); }

  QString DisplayName() const override { return QStringLiteral(" Drehscheibe 7186"); }
  void OnInterfaceOpened() override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override { return CloneOf(*this, owner); }
  void HoldPress(HoldButtonControl& control, int button) override;
  void HoldRelease(HoldButtonControl& control, int button) override;

  uint16_t StreamType() const override { return kTurntable7186StreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  Turntable7186Parameters Parameters() const { return {catchMagnetAddress, directionAddress}; }
  bool ApplyParameters(const Turntable7186Parameters& parameters);

  uint16_t catchMagnetAddress = 0;
  uint16_t directionAddress = 0;
  std::array<uint8_t, 4> Reserved7186{255, 255, 255, 255};
  Turntable7186Parameters Proposed;  // the open dialog's values (not stored)

 private:
  // The press with the setting "D7186_LR_Dauerkontakt" on took the line.
  bool holdingDirection_ = false;
};

}  // namespace taviro
