#pragma once
// The signals and the relay of a track diagram (record types 2620 to 2624 and 2640).
// A signal stands beside a track piece, attached to it through a diagonal link, and
// governs one direction of travel: it shows stop or proceed (and, by class, the slow
// aspect), clears or stays at stop when a route is set through its track, and a
// three-aspect signal looks along the route ahead for a diverging turnout. A relay
// has the commands and labels of a signal but no route behaviour.
#include <array>
#include <cstdint>

#include <QString>

#include "elements/solenoid/signal_parameters.h"
#include "elements/solenoid/solenoid_article.h"

namespace taviro {

inline constexpr uint16_t kSignalStreamType = 2620;
inline constexpr uint16_t kTwoAspectSignalStreamType = 2621;
inline constexpr uint16_t kBlockingSignalStreamType = 2622;
inline constexpr uint16_t kThreeAspectSignalStreamType = 2623;
inline constexpr uint16_t kSlowSignalStreamType = 2624;
inline constexpr uint16_t kRelayStreamType = 2640;

// Positions ("ROT", "GRUEN", "GELB").
inline constexpr int8_t kSignalStop = 0;
inline constexpr int8_t kSignalProceed = 1;
inline constexpr int8_t kSignalSlow = 2;

// The label group of signals and relays (switched on and off together).
inline constexpr uint8_t kSignalLabelGroup = 2;

// The route modes of the route dialog.
inline constexpr int16_t kTrainRoute = 401;
inline constexpr int16_t kShuntingRoute = 402;

// The zero-terminated label text of at most five characters.
inline constexpr int kLabelTextBytes = 6;
inline constexpr int kLabelTextLength = 5;

// The program settings the signals read: the length of the slow-aspect search and
// whether the slow aspect sends the proceed command first.
struct SignalSettings {
  int hp2Search = 25;
  bool hp2Hp1Kombi = true;
};
const SignalSettings& CurrentSignalSettings();
void SetSignalSettings(const SignalSettings& settings);

class Signal : public SolenoidArticle {
 public:
  Signal(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20, uint8_t kind = 0,
         uint8_t style = 0);

  // --- element operations ---
  int16_t PositionCount() const override { return 2; }
  bool IsConnectable() const override { return false; }
  int16_t DrawOrder() const override { return 3; }
  uint8_t LabelGroup() const override { return kSignalLabelGroup; }
  QString DisplayName() const override { return QStringLiteral(" Signal"); }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  // Signals attach to track pieces only, never to each other.
  void ConnectTo(Element& other, int myIndex, int otherIndex, platform::Point myPoint,
                 platform::Point otherPoint, int& pointsLeft) override;
  void GetBounds(platform::Rect& rect) const override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void Rescale(int16_t newScale) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  void DrawLabels(platform::DeviceContext& dc) override;

  // --- solenoid-article operations ---
  int PositionFromKeyword(const QString& keyword, QString& errorText) const override;
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override;

  // --- added here (slots 70 to 72) ---
  virtual void DrawStyle0(platform::DeviceContext& /*dc*/) {}
  virtual void DrawStyle1(platform::DeviceContext& /*dc*/) {}
  virtual int HelpContext() const { return 0; }

  uint16_t StreamType() const override { return kSignalStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The direction of travel the signal governs (255 for an unknown kind).
  int16_t GovernedDirection() const;
  // The index of the link to the track piece the signal stands beside.
  int AttachmentIndex() const { return Kind % 2 == 0 ? -1 : -2; }
  // The track piece the signal stands beside.
  Element* AttachedTrack() const { return Link(AttachmentIndex()); }
  // A route in `entry` of `mode` clears the signal (trainControl, facing, train route).
  bool RouteClears(int16_t entry, int16_t mode) const;
  // The label text as shown (up to the terminating zero, at most five characters).
  QString LabelText() const;
  void SetLabelText(const QString& text);
  // Sets the rectangle of the half-cell geometry from the scale.
  void SetGeometry();
  // Whether the class has the position (stop and proceed; the slow aspect by class).
  virtual bool ValidPosition(int position) const { return position == 0 || position == 1; }

  // --- fields added here ---
  uint8_t trainControl = 1;
  uint8_t pictureStyle = 0;
  std::array<uint8_t, kLabelTextBytes> labelText{};
  std::array<uint8_t, 4> SignalReserved{255, 255, 255, 255};
  // What the open parameter dialog proposes (not stored).
  SignalParameters Proposed;

 protected:
  void SanitizePositions();
  // The route's aspect: taken as the set position and sent when it is a new one.
  void ShowRouteAspect(int8_t position);
  // The class's keyword table; -1 for a keyword it does not take.
  virtual int KeywordPosition(const QString& keyword) const;
  virtual QString KeywordErrorHead() const;
  // Places the label anchor: x, y relative to X, Y; alignment; dx, dy.
  void PlaceLabel(int x, int y, unsigned align, int dx, int dy = 0);
};

// The three main signals (two-aspect, slow, three-aspect) share their label anchors
// and their pictures: a light signal (style 0) or a signal screen (style 1).
class MainSignal : public Signal {
 public:
  using Signal::Signal;
  void Layout() override;
  void DrawStyle0(platform::DeviceContext& dc) override { DrawPicture(dc, 0); }
  void DrawStyle1(platform::DeviceContext& dc) override { DrawPicture(dc, 1); }

 private:
  void DrawPicture(platform::DeviceContext& dc, int style);
};

class TwoAspectSignal : public MainSignal {
 public:
  TwoAspectSignal(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                  uint8_t kind = 0, uint8_t style = 0);
  QString DisplayName() const override { return QStringLiteral(" Hauptsignal\n\r ( Hp0 / Hp1 )"); }
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  int HelpContext() const override { return 2118; }
  uint16_t StreamType() const override { return kTwoAspectSignalStreamType; }
};

class SlowSignal : public MainSignal {
 public:
  SlowSignal(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
             uint8_t kind = 0, uint8_t style = 0);
  QString DisplayName() const override { return QStringLiteral(" Hauptsignal\n\r ( Hp0 / Hp2 )"); }
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  void PositionForClick(int x, int y) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  int HelpContext() const override { return 2119; }
  uint16_t StreamType() const override { return kSlowSignalStreamType; }
  bool ValidPosition(int position) const override { return position >= 0 && position <= 2; }

 protected:
  int KeywordPosition(const QString& keyword) const override;
};

class BlockingSignal : public Signal {
 public:
  BlockingSignal(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                 uint8_t kind = 0, uint8_t style = 0);
  QString DisplayName() const override { return QStringLiteral(" Sperrsignal"); }
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  void Layout() override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void DrawStyle0(platform::DeviceContext& dc) override;
  void DrawStyle1(platform::DeviceContext& dc) override;
  int HelpContext() const override { return 2121; }
  uint16_t StreamType() const override { return kBlockingSignalStreamType; }

 protected:
  int KeywordPosition(const QString& keyword) const override;
};

class ThreeAspectSignal : public MainSignal {
 public:
  ThreeAspectSignal(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
                    uint8_t kind = 0, uint8_t style = 0);
  QString DisplayName() const override { return QStringLiteral(" Hauptsignal\n\r ( Hp0 / Hp1 / Hp2 )"); }
  void SetRoutePosition(int16_t entry, int16_t mode) override;
  void PositionForClick(int x, int y) override;
  void Switch(uint32_t dueTick, int position, uint8_t redrawMode) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  int HelpContext() const override { return 2120; }
  uint16_t StreamType() const override { return kThreeAspectSignalStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  // The slow-aspect search: a diverging way ahead before the next main signal,
  // within the setting's number of elements.
  bool SlowAspectAhead() const;

  // --- fields added here ---
  uint16_t slowAddress = 0;
  uint8_t slowCommand = kCommandGreen;
  bool ValidPosition(int position) const override { return position >= 0 && position <= 2; }

 protected:
  int KeywordPosition(const QString& keyword) const override;
};

class Relay : public Signal {
 public:
  Relay(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20, uint8_t kind = 0,
        uint8_t style = 0);
  QString DisplayName() const override { return QStringLiteral(" Relais oder\n\r  k84-Umschalter"); }
  int16_t GetConnectionPoints(int direction, ConnectionPoints& points) const override;
  void Draw(platform::DeviceContext& dc, bool full) override;
  void Layout() override;
  void Rescale(int16_t newScale) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  // The relay has no route behaviour: the solenoid base's.
  void SetRoutePosition(int16_t entry, int16_t mode) override {
    SolenoidArticle::SetRoutePosition(entry, mode);
  }
  uint16_t StreamType() const override { return kRelayStreamType; }

 protected:
  QString KeywordErrorHead() const override;
};

// Whether the element is a main signal (two-aspect, slow or three-aspect): the
// signals that end the slow-aspect search.
bool IsMainSignal(const Element* element);

// Registers the record types of the signals and the relay.
void RegisterSignalTypes(platform::TypeRegistry& registry);

}  // namespace taviro
