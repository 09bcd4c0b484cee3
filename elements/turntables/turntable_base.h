#pragma once
// TurntableBase: the common base of the turntables and the transfer table (record
// type 2649). They are three cells square (the transfer table longer), offer several
// connection points per side, keep a neighbour for each, draw track stubs towards
// their centre and are never passed by the route search. Each has a small modeless
// control dialog, created on first use; its behaviour is a model of its own here,
// shown by a window that the program registers.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "elements/solenoid/switch_queue.h"
#include "elements/tracks/track_element.h"

namespace taviro {

inline constexpr uint16_t kTurntableBaseStreamType = 2649;
inline constexpr int kMaxSidePoints = 5;

// The program settings the turntables read.
struct TurntableSettings {
  bool lrDauerkontakt = false;  // "D7186_LR_Dauerkontakt": the 7186 direction held by hand
  int stepTime = 2000;          // "D7686StepTime", ms
  int timerInterval = 110;      // "TimerIntervall", ms
};
const TurntableSettings& CurrentTurntableSettings();
void SetTurntableSettings(const TurntableSettings& settings);

class TurntableBase;

// What a control dialog does, without its window.
class TurntableControl {
 public:
  virtual ~TurntableControl() = default;
};

// Shows the control dialogs; the program's GUI registers one, tests fake it.
class TurntableControlService {
 public:
  virtual ~TurntableControlService() = default;
  // Shows the element's control dialog (its model is element.controlDialog) and focuses it.
  virtual void ShowControlDialog(TurntableBase& element) = 0;
  // The model is about to go away (a parameter change, the element is deleted).
  virtual void ForgetControlDialog(TurntableBase& element) = 0;
};
TurntableControlService* CurrentTurntableControlService();
void SetTurntableControlService(TurntableControlService* service);

// One command of a turntable: position 255, no redraw, due at once.
SwitchCommand TurntableCommand(uint8_t command, uint16_t address);
// Puts the command in front of every waiting one (sent next).
void QueueInFront(uint8_t command, uint16_t address);
// Appends the command behind every waiting one.
void QueueAtEnd(uint8_t command, uint16_t address);

class TurntableBase : public TrackElement {
 public:
  TurntableBase(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                uint8_t kind = 0);
  ~TurntableBase() override;

  // --- overrides of the element base ---
  Element* Link(int /*index*/) const override { return nullptr; }
  bool IsTrackEnd(int /*direction*/) const override { return true; }
  bool IsConnectable() const override { return false; }
  int16_t DrawOrder() const override { return 2; }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  void ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                 platform::Point otherPoint, int& pointsLeft) override;
  void SetLink(int index, Element* element, platform::Point point) override;
  void Unlink(const Element* element) override;
  void DetachAll() override;
  void ClearLinks() override;
  void Rescale(int16_t newScale) override;
  void Operate(unsigned keys) override;
  void Draw(platform::DeviceContext& dc, bool full) override;

  // --- operations added here ---
  // Makes the control dialog's model; the base has none.
  virtual std::unique_ptr<TurntableControl> CreateControlDialog() { return nullptr; }
  // Cells across and down for the kind.
  virtual int CellsAcross() const { return 3; }
  virtual int CellsDown() const { return 3; }

  uint16_t StreamType() const override { return kTurntableBaseStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The neighbour at the `slot`-th connection point of side `direction` (0..3).
  Element* SideLink(int direction, int slot) const;
  // Destroys the control dialog (the next Operate makes a new one).
  void DropControlDialog();
  // Sizes the element for its kind and scale.
  void Shape();

  std::unique_ptr<TurntableControl> controlDialog;
  std::array<uint8_t, 4> TurntableReserved{255, 255, 255, 255};

 protected:
  // The base's drawing: a stub for every linked off-centre point.
  void DrawStubs(platform::DeviceContext& dc);
  // A four-line stub from the side point p, `length` pixels inward along `inward`.
  static void DrawStub(platform::DeviceContext& dc, platform::Point p, platform::Point inward, int length);
  // Copies the base's fields for Clone.
  template <class T>
  static std::unique_ptr<Element> CloneOf(const T& self, ElementOwner* owner) {
    return CopyThroughRecord(self, owner);
  }

  std::array<std::array<Element*, kMaxSidePoints>, 4> sideLinks_{};
};

// The two hold buttons of the 7186 turntable and of the transfer table: 241 and 242
// report press and release; the element turns them into commands.
class HoldButtonElement;
class HoldButtonControl : public TurntableControl {
 public:
  explicit HoldButtonControl(HoldButtonElement& element) : element_(element) {}
  ~HoldButtonControl() override;
  // A press (also when the pointer comes back onto the held button).
  void Press(int button);
  // A release (also when the pointer leaves the held button).
  void Release(int button);
  // The direction last sent: 241, 242, or none.
  std::optional<int> lastDirection;
  // The button now held, if any.
  std::optional<int> held;

 private:
  HoldButtonElement& element_;
};

// What the hold buttons ask of their element.
class HoldButtonElement : public TurntableBase {
 public:
  using TurntableBase::TurntableBase;
  virtual void HoldPress(HoldButtonControl& control, int button) = 0;
  virtual void HoldRelease(HoldButtonControl& control, int button) = 0;
  std::unique_ptr<TurntableControl> CreateControlDialog() override {
    return std::make_unique<HoldButtonControl>(*this);
  }
  // The control model, made when missing (tests and the dialog use it).
  HoldButtonControl& Control();
};

void RegisterTurntableTypes(platform::TypeRegistry& registry);

}  // namespace taviro
