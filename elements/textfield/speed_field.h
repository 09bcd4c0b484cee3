#pragma once
// SpeedField: measures the time a train takes between two feedback contacts and
// shows the prototype's speed in a small box (record type 2661). Its text is the
// display; the box is sized for "8888 km/h" whatever it shows.
#include <cstdint>

#include <QString>

#include "elements/textfield/text_field.h"

namespace taviro {

inline constexpr uint16_t kSpeedFieldStreamType = 2661;
inline constexpr int16_t kDefaultScaleFactor = 87;
inline constexpr int16_t kDefaultStretchLength = 100;
inline constexpr int kMaxScaleFactor = 220;
inline constexpr int kMaxStretchLength = 999;

// Rounds to the nearest integer, exact halves away from zero.
int RoundHalfAway(double value);
// The prototype's speed in km/h of a speed in cm/ms at 1 : scaleFactor (1 cm/ms is 36 km/h).
int PrototypeSpeed(double cmPerMs, int scaleFactor);
// The speed in cm/ms of stretchLength centimetres in elapsedMs; 0 for no time.
double MeasuredSpeed(int stretchLength, uint32_t elapsedMs);
// The speed that stands for 100 km/h at a scale (a field that has not measured yet).
double InitialSpeed(int scaleFactor);
// The text of the accuracy message for a speed (cm/ms), a stretch and a scale. A
// speed of 0 (start and end reported in the same poll) has no time to speak of:
// the message says so instead of dividing by it.
QString AccuracyMessage(double cmPerMs, int stretchLength, int scaleFactor);
inline const QString kAccuracyCaption = QStringLiteral("Meßgenauigkeit");

class SpeedField : public TextField {
 public:
  SpeedField(ElementOwner* owner = nullptr, int16_t x = 0, int16_t y = 0, int16_t scale = 20,
             uint8_t kind = 0);
  ~SpeedField() override;

  void Draw(platform::DeviceContext& dc, bool full) override;
  void EditProperties(PropertyDialogService* window, bool& changed) override;
  QString DisplayName() const override { return QStringLiteral(" Geschwindigkeits-\n\r  messung"); }
  int16_t GetConnectionPoints(int /*direction*/, ConnectionPoints& /*points*/) const override { return 0; }
  void ContactChanged(uint16_t decoderContact, bool occupied, platform::DeviceContext* dc) override;
  std::unique_ptr<Element> Clone(ElementOwner* owner) const override;
  void Operate(unsigned keys) override;
  void RegisterContacts() override;
  void UnregisterContacts() override;
  void PlaceAt(int16_t x, int16_t y, int16_t scale) override;
  QString MeasuredText() const override { return QStringLiteral("8888 km/h"); }

  uint16_t StreamType() const override { return kSpeedFieldStreamType; }
  void Write(platform::OutStream& out) const override;
  bool Read(platform::InStream& in) override;

  bool Measuring() const { return startTick != 0; }
  bool Registered() const { return registered_; }

  // --- fields added here, in declaration order ---
  uint8_t endDecoder = 0;
  uint8_t endContact = 0;
  int16_t scaleFactor = kDefaultScaleFactor;
  int16_t stretchLength = kDefaultStretchLength;
  uint32_t startTick = 0;  // not stored
  double speed = 0;        // cm/ms, not stored

 private:
  // Which contacts are in the registry now, so that the same ones leave it.
  bool registered_ = false;
  uint8_t registeredStart[2] = {0, 0};
  uint8_t registeredEnd[2] = {0, 0};
};

}  // namespace taviro
