#pragma once
// The vehicles of the loco control program: the abstract decoder and its four
// kinds, what they keep, and the commands they turn their state into.
//
// Names are held as the file holds them, in the OEM (DOS) code page; dialogs see
// Unicode. A vehicle never sends on its own: entries in the send queue ask it to
// take one step, and the queue is served one step per timer tick.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "shared/link/link_outputs.h"
#include "shared/link/protocol.h"

namespace platform {
class InStream;
class OutStream;
}  // namespace platform

namespace morant {

using comlink::DriveOutput;  // the interface link, or a recorder in tests
class SendQueue;

// Stream type numbers of the vehicle file.
inline constexpr uint16_t kTypeVehicle = 3000;
inline constexpr uint16_t kTypeDeltaLoco = 3010;
inline constexpr uint16_t kTypeFunctionLoco = 3001;
inline constexpr uint16_t kTypeFunctionCar = 3002;
inline constexpr uint16_t kTypeMultiFunctionLoco = 3003;

// Drive command values (the interface's own bytes are in shared/link/protocol.h).
inline constexpr uint8_t kAuxBit = comlink::protocol::kLightBit;  // added to a speed: light on
inline constexpr uint8_t kMaxSpeed = 14;                          // speed steps 0 (stand) to 14
inline constexpr uint8_t kMinAcceleration = 1;  // the acceleration factors the dialog offers
inline constexpr uint8_t kMaxAcceleration = 10;
inline constexpr uint8_t kDirectionChange = comlink::protocol::kDirectionChange;  // auxBit + 15 reverses
inline constexpr uint8_t kFunctionBase = comlink::protocol::kFunctionBase;  // 64 + f1 + 2 f2 + 4 f3 + 8 f4

// Change flags of FromDialog and Notify.
namespace change {
inline constexpr uint16_t kAux = 0x0001;
inline constexpr uint16_t kPartnerAux = 0x0002;
inline constexpr uint16_t kSpeed = 0x0004;
inline constexpr uint16_t kHardwareDelay = 0x0008;
inline constexpr uint16_t kAcceleration = 0x0010;
inline constexpr uint16_t kFunction = 0x0080;  // low byte: which function, 0 = all
inline constexpr uint16_t kName = 0x0100;
inline constexpr uint16_t kAddress = 0x0200;
inline constexpr uint16_t kSymbol = 0x0400;
inline constexpr uint16_t kAuxName = 0x0800;
inline constexpr uint16_t kFunctionName = 0x8000;
}  // namespace change

// Field widths of the stored texts.
inline constexpr int kNameLength = 16;
inline constexpr int kLabelLength = 8;

// Which version of the vehicle file a record comes from; it decides the fields.
enum class FileVersion { Moravel11, Moravel12, Moravel13, Morant13 };

// The open throttle window of a vehicle, as the model sees it.
class ThrottleView {
 public:
  virtual ~ThrottleView() = default;
  virtual void VehicleChanged(uint16_t flags) = 0;
};

// Which throttle window a vehicle opens.
enum class ThrottleKind { Generic, Loco, FunctionCar, MultiFunction };

// What the parameter dialogs show and edit, in Unicode without the padding.
struct VehicleDialogData {
  QString name;
  int address = 1;
  int symbol = 1;
  int acceleration = 1;
  QString auxName;
  bool auxOn = false;
  bool hardwareDelay = false;
  std::array<bool, 4> functions = {};
  std::array<QString, 4> functionNames;

  // Asked on OK with the address entered, before the dialog closes: false keeps it
  // open on the address (another vehicle uses that decoder address and the user
  // chose not to share it). Empty: every address is taken as it is.
  using AddressCheck = std::function<bool(int address)>;
  AddressCheck addressCheck;
};

// Runs a parameter dialog by its resource name ("LOK_PARAM" ...) over the data;
// returns the dialog result (1 OK, 2 cancel). The windows register one.
class ParameterDialogs {
 public:
  virtual ~ParameterDialogs() = default;
  virtual int Run(const char* resource, VehicleDialogData& data) = 0;
};

// Pads (or cuts) an OEM text with blanks to width.
QByteArray PadOem(const QByteArray& text, int width);

// The four special functions of a function decoder.
struct FunctionSet {
  std::array<uint8_t, 4> states = {};  // 0 or 1, f1 to f4
  std::array<QByteArray, 4> names = {"   f1   ", "   f2   ", "   f3   ", "   f4   "};
  uint8_t CommandValue() const;
  bool operator==(const FunctionSet&) const = default;
};

class Vehicle {
 public:
  Vehicle() = default;
  Vehicle(const Vehicle&) = delete;
  // Clears the back links of partner and edit copy that point here.
  virtual ~Vehicle();

  virtual bool IsDue(uint32_t now) const;
  virtual void Step(DriveOutput& out);
  // Copies every field (references included) of a vehicle of the same class;
  // false and nothing copied for another class.
  virtual bool Assign(const Vehicle& other);
  virtual QString TypeName() const;
  virtual void EmergencyStop(SendQueue& queue);
  virtual void Resume(SendQueue& queue);
  virtual bool HasAuxFunction() const { return false; }
  virtual std::unique_ptr<Vehicle> Clone() const;
  virtual ThrottleKind ThrottleType() const { return ThrottleKind::Generic; }
  // ToDialog, the dialog, and on OK FromDialog and Notify; returns the dialog result.
  int EditParameters(ParameterDialogs& dialogs, VehicleDialogData::AddressCheck addressCheck = {});
  virtual uint16_t FromDialog(const VehicleDialogData& data);
  virtual void ToDialog(VehicleDialogData& data) const;
  QByteArray ListLine() const;
  virtual void SendState(SendQueue& queue);
  void Notify(uint16_t flags);
  virtual uint16_t StreamType() const { return kTypeVehicle; }
  // The parameter dialog's resource name; empty when the class has none.
  virtual const char* DialogResource() const { return ""; }
  // The special functions, for the classes that have them.
  virtual FunctionSet* Functions() { return nullptr; }
  const FunctionSet* Functions() const { return const_cast<Vehicle*>(this)->Functions(); }

  // The record behind the type number, as the given version stores it. A record
  // cut short keeps the fields read so far; the stream is then failed.
  virtual void ReadBody(platform::InStream& in, FileVersion version);
  // Type number and record as this program writes it; storeSpeed writes the
  // target speed instead of 0 (locos only).
  virtual void Write(platform::OutStream& out, bool storeSpeed) const;

  QByteArray name;  // OEM, at most 16 characters
  uint8_t address = 1;
  int16_t symbol = 1;
  ThrottleView* throttle = nullptr;  // not owned
  Vehicle* partner = nullptr;        // double heading, mutual, not owned
  Vehicle* editCopy = nullptr;       // vehicle list editor, mutual, not owned
  bool modified = false;

 protected:
  void ReadVehiclePart(platform::InStream& in, FileVersion version);
  void WriteVehiclePart(platform::OutStream& out) const;
  // Assign copies through the compiler's field-by-field assignment of its own class,
  // which copies every field of every class on the way: a new field is never missed.
  // Not public: a vehicle is copied only as a whole and as its own class.
  Vehicle& operator=(const Vehicle&) = default;
};

class DeltaLoco : public Vehicle {
 public:
  bool IsDue(uint32_t now) const override;
  void Step(DriveOutput& out) override;
  bool Assign(const Vehicle& other) override;
  QString TypeName() const override;
  void EmergencyStop(SendQueue& queue) override;
  void Resume(SendQueue& queue) override;
  std::unique_ptr<Vehicle> Clone() const override;
  ThrottleKind ThrottleType() const override { return ThrottleKind::Loco; }
  uint16_t FromDialog(const VehicleDialogData& data) override;
  void ToDialog(VehicleDialogData& data) const override;
  void SendState(SendQueue& queue) override;
  uint16_t StreamType() const override { return kTypeDeltaLoco; }
  const char* DialogResource() const override { return "LOKDELTA_PARAM"; }
  void ReadBody(platform::InStream& in, FileVersion version) override;
  void Write(platform::OutStream& out, bool storeSpeed) const override;

  // The throttle's stop button: everything queued for this loco is dropped and
  // one step at the head of the queue stops it.
  void StopNow(SendQueue& queue);

  uint8_t auxBit = 0;  // 0 or 16; always 0 for a loco without functions
  uint8_t currentSpeed = 0;
  uint8_t targetSpeed = 0;
  uint8_t acceleration = 1;
  bool stopPending = false;
  bool reversePending = false;
  int32_t lastSendTime = -2000;

 protected:
  void LocoStep(DriveOutput& out);
  DeltaLoco& operator=(const DeltaLoco&) = default;
};

// Reverses a loco (and its double-heading partner): both brake to a stand, then
// each sends its direction change.
void Reverse(DeltaLoco& loco, DeltaLoco* partner, SendQueue& queue);

class FunctionLoco : public DeltaLoco {
 public:
  FunctionLoco() = default;
  void Step(DriveOutput& out) override;
  bool Assign(const Vehicle& other) override;
  QString TypeName() const override;
  bool HasAuxFunction() const override { return true; }
  std::unique_ptr<Vehicle> Clone() const override;
  uint16_t FromDialog(const VehicleDialogData& data) override;
  void ToDialog(VehicleDialogData& data) const override;
  uint16_t StreamType() const override { return kTypeFunctionLoco; }
  const char* DialogResource() const override { return "LOK_PARAM"; }
  void ReadBody(platform::InStream& in, FileVersion version) override;
  void Write(platform::OutStream& out, bool storeSpeed) const override;

  // Light on or off; the step goes to the head of the queue.
  void ToggleAuxFunction(SendQueue& queue);

  QByteArray auxName = "Licht   ";
  bool hardwareDelay = false;

 protected:
  void FunctionLocoStep(DriveOutput& out);
  FunctionLoco& operator=(const FunctionLoco&) = default;
};

class FunctionCar : public Vehicle {
 public:
  FunctionCar() { symbol = 57; }
  void Step(DriveOutput& out) override;
  bool Assign(const Vehicle& other) override;
  QString TypeName() const override;
  void Resume(SendQueue& queue) override;
  std::unique_ptr<Vehicle> Clone() const override;
  ThrottleKind ThrottleType() const override { return ThrottleKind::FunctionCar; }
  uint16_t FromDialog(const VehicleDialogData& data) override;
  void ToDialog(VehicleDialogData& data) const override;
  uint16_t StreamType() const override { return kTypeFunctionCar; }
  const char* DialogResource() const override { return "FW_Param"; }
  FunctionSet* Functions() override { return &functions; }
  void ReadBody(platform::InStream& in, FileVersion version) override;
  void Write(platform::OutStream& out, bool storeSpeed) const override;

  FunctionSet functions;

 protected:
  FunctionCar& operator=(const FunctionCar&) = default;
};

class MultiFunctionLoco : public FunctionLoco {
 public:
  void Step(DriveOutput& out) override;
  bool Assign(const Vehicle& other) override;
  QString TypeName() const override;
  std::unique_ptr<Vehicle> Clone() const override;
  ThrottleKind ThrottleType() const override { return ThrottleKind::MultiFunction; }
  uint16_t FromDialog(const VehicleDialogData& data) override;
  void ToDialog(VehicleDialogData& data) const override;
  uint16_t StreamType() const override { return kTypeMultiFunctionLoco; }
  const char* DialogResource() const override { return "LOKI_Param"; }
  FunctionSet* Functions() override { return &functions; }
  void ReadBody(platform::InStream& in, FileVersion version) override;
  void Write(platform::OutStream& out, bool storeSpeed) const override;

  FunctionSet functions;

 protected:
  MultiFunctionLoco& operator=(const MultiFunctionLoco&) = default;
};

// Switches function i (1 to 4) of a function car or multi-function loco and
// queues its step; false for other vehicles or another i.
bool ToggleFunction(Vehicle& vehicle, int i, SendQueue& queue);

// A new vehicle of a stream type (3000, 3010, 3001, 3002, 3003), or null.
std::unique_ptr<Vehicle> CreateVehicle(uint16_t type);

// A new vehicle as the type choice offers it, with its default name and labels.
std::unique_ptr<Vehicle> CreateDefaultVehicle(uint16_t type);

}  // namespace morant
