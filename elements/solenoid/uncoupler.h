#pragma once
// Uncoupler: an electric uncoupling track on one decoder output. It has no
// positions: the output is energised while the right mouse button is held on it
// and switched off at the release; the switch queue waits meanwhile so that
// nothing else goes out on the line (record type 2630).
#include <array>
#include <cstdint>

#include "elements/solenoid/solenoid_article.h"

namespace taviro {

inline constexpr uint16_t kUncouplerStreamType = 2630;
inline constexpr uint8_t kUncouplerLabelGroup = 3;

// What the parameter dialog "EPARAM" edits.
struct UncouplerParameters {
  uint16_t decoderAddress = 0;
  uint8_t socketCommand = kCommandGreen;
  bool labelShown = true;
  friend bool operator==(const UncouplerParameters&, const UncouplerParameters&) = default;
};

class Uncoupler : public SolenoidArticle {
 public:
  Uncoupler(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
            uint8_t kind = 0);
  // An output still held when the element goes away is released.
  ~Uncoupler() override;

  QString DisplayName() const override { return QStringLiteral(" Entkuppler"); }
  int16_t DrawOrder() const override { return 8; }
  uint8_t LabelGroup() const override { return kUncouplerLabelGroup; }
  void OnInterfaceOpened() override {}
  void SyncPosition() override {}
  void Switch(uint32_t /*dueTick*/, int /*position*/, uint8_t /*redrawMode*/) override {}
  int PositionFromKeyword(const QString& keyword, QString& errorText) const override;
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void DrawMark(platform::DeviceContext& dc) override;
  void DrawLabels(platform::DeviceContext& dc) override;
  void Layout() override;
  void Rescale(int16_t newScale) override;
  void MouseDown(unsigned keys) override;
  void Operate(unsigned keys) override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;

  uint16_t StreamType() const override { return kUncouplerStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The label text: the address and the socket's letter ("12r"); empty without address.
  QString LabelText() const;
  // The dialog's part: the values, and taking them over (true when something changed).
  UncouplerParameters Parameters() const;
  bool ApplyParameters(const UncouplerParameters& parameters);

  uint8_t socketCommand = kCommandGreen;
  std::array<uint8_t, 4> UncouplerReserved{255, 255, 255, 255};
  // What the open dialog holds; taken over when it closes with OK (not stored).
  UncouplerParameters Proposed;

 private:
  // Switches the held output off and lets the queue go on.
  void Release();
};

}  // namespace taviro
