#pragma once
// DigitalTurntable: a turntable on a 7686 turntable decoder, which listens to the
// sixteen addresses of one keyboard (14 or 15). The element keeps which of the 48
// positions round the circle have a track, numbers the tracks from the home position,
// moves the bridge from its control dialog and shows the decoder's three check lamps
// (record type 2651).
#include <array>
#include <cstdint>
#include <utility>

#include "elements/turntables/turntable_base.h"

namespace taviro {

inline constexpr uint16_t kDigitalTurntableStreamType = 2651;
inline constexpr int kConnectionPositions = 48;
inline constexpr int kBridgePositions = 24;

// Which parts are drawn.
inline constexpr uint8_t kDrawCircle = 1;
inline constexpr uint8_t kDrawTicks = 2;
inline constexpr uint8_t kDrawNumbers = 4;
inline constexpr uint8_t kDrawBridge = 16;
inline constexpr uint8_t kDrawStubs = 32;
inline constexpr uint8_t kDrawDiagram = kDrawCircle | kDrawBridge | kDrawStubs;
inline constexpr uint8_t kDrawAll = kDrawDiagram | kDrawTicks | kDrawNumbers;

// The lamps: red, green, yellow.
inline constexpr int kLampRed = 0;
inline constexpr int kLampGreen = 1;
inline constexpr int kLampYellow = 2;

// The angle tables, cos and sin of i * pi / 24 for i from -2 to 25.
double PositionCos(int i);
double PositionSin(int i);

// A command of the decoder: (byte, address).
using DecoderCommand = std::pair<uint8_t, uint16_t>;

struct DigitalTurntableParameters {
  uint16_t keyboardNumber = 15;
  int16_t homePosition = 0;
  std::array<uint8_t, kConnectionPositions> trackConnected{};
  std::array<uint8_t, 6> lampContacts{};
  uint8_t bridgeDecoder = 0;
  uint8_t bridgeContact = 0;
  friend bool operator==(const DigitalTurntableParameters&, const DigitalTurntableParameters&) = default;
};

// The parameter dialog's picture. The left button on a bridge position with a track
// makes it track 1 (false: no track there); dragging track 1 turns the whole pattern
// with it; the right button turns a connection into a blind stub or back (false when
// it would take the last track from the home position).
bool ChooseHomePosition(DigitalTurntableParameters& p, int bridgePosition);
void RotateConnections(DigitalTurntableParameters& p, int bridgeSteps);
bool ToggleConnection(DigitalTurntableParameters& p, int connectionPosition);

class DigitalTurntable;

// The control dialog's behaviour: the buttons, pause, the lamps and going to a track
// by mouse on the dialog's picture.
class DigitalTurntableControl : public TurntableControl {
 public:
  explicit DigitalTurntableControl(DigitalTurntable& element);
  // A button released over itself: 241 to 247.
  void Button(int id);
  // The picture: the left button pressed, moved and released at bridge position p (0..23).
  void PicturePress(int p);
  void PictureMove(int p);
  void PictureRelease(int p);
  // A lamp's contact reported a state.
  void SetLamp(int lamp, bool on);

  bool paused = false;
  bool pauseEnabled = false;
  bool continueEnabled = false;
  std::array<bool, 3> lamps{};
  // The picture's bridge while the button is held, and the chosen way round.
  int pictureBridge = 0;
  bool dragging = false;
  bool increasing = true;
  bool arrowShown = false;

 private:
  DigitalTurntable& element_;
};

class DigitalTurntable : public TurntableBase {
 public:
  DigitalTurntable(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                   uint8_t kind = 0);

  QString DisplayName() const override { return QStringLiteral(" Digitale Drehscheibe"); }
  void OnInterfaceOpened() override;
  void ConfirmPosition() override;
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override;
  void RegisterContacts() override;
  void UnregisterContacts() override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override { return CloneOf(*this, owner); }
  std::unique_ptr<TurntableControl> CreateControlDialog() override;

  // --- operation added here ---
  virtual void DrawBridge(platform::DeviceContext& dc, platform::COLORREF colour, int rasterMode);

  uint16_t StreamType() const override { return kDigitalTurntableStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // --- the numbering and the decoder's addresses ---
  void RecomputeTrackNumbers();
  bool HasTrack(int bridgePosition) const;
  // A0: the address before the keyboard's first.
  uint16_t BaseAddress() const { return static_cast<uint16_t>((keyboardNumber - 1) * 16); }
  // The go-to command of track T (1..24).
  DecoderCommand GoToTrack(int track) const;
  // The next numbered position after p going up (or down), p itself when it is the only one.
  int NextNumbered(int p, bool up) const;
  // The numbered position nearest to p, searching forward and backward in turn.
  int NearestNumbered(int p) const;
  // True when the shorter way from `from` to `to` runs through increasing positions.
  static bool ShorterIsIncreasing(int from, int to);
  // The bridge position nearest to a point (angle from the centre).
  int PositionAt(platform::Point point) const;
  // The point at connection position i at distance r from the centre.
  platform::Point PointAt(int i, double r) const;

  // --- the dialog's part ---
  DigitalTurntableParameters Parameters() const;
  bool ApplyParameters(const DigitalTurntableParameters& parameters);
  DigitalTurntableControl* Control() const {
    return static_cast<DigitalTurntableControl*>(controlDialog.get());
  }
  DigitalTurntableControl& EnsureControl();

  uint16_t keyboardNumber = 15;
  int16_t targetPosition = 0;
  int16_t shownBridgePosition = 0;  // not stored
  int16_t homePosition = 0;
  uint8_t highlightTrackOne = 1;     // not stored
  uint8_t drawParts = kDrawDiagram;  // not stored
  std::array<uint8_t, kConnectionPositions> trackConnected{};
  std::array<int16_t, kBridgePositions> trackNumber{};  // computed
  std::array<uint8_t, 6> lampContacts{};                // decoder, contact of red, green, yellow
  double radius = 0;
  platform::Point centre;
  std::array<uint8_t, 4> DigitalReserved{255, 255, 255, 255};
  DigitalTurntableParameters Proposed;  // the open dialog's values (not stored)
};

}  // namespace taviro
