/*
 * Keeps the state of each kind of vehicle, turns it into command bytes and carries it to and from
 * the parameter dialogs and the vehicle file. Controls change the wanted state and put entries
 * into a SendQueue; each served entry calls Step, which moves a loco's speed by at most one and
 * sends the result. The loco classes build on one another, so a derived step or dialog method
 * extends that of its base. Reading and writing are spelled out per class and must agree field by
 * field. Changes reach an open window through Notify.
 */
#include "locos/model/vehicle.h"

#include <algorithm>
#include <typeinfo>

#include "libs/utility/haldo.h"
#include "locos/model/send_queue.h"
#include "platform/clock.h"
#include "platform/codepages.h"
#include "platform/stream.h"
#include "shared/link/link_outputs.h"

namespace morant {
namespace {

// Field readers that leave the field untouched when the record is cut short, so a
// damaged record keeps what could be read and its defaults for the rest.
bool ReadByte(platform::InStream& in, uint8_t& value) {
  if (in.Remaining() < 1) {
    in.Fail();
    return false;
  }
  value = in.GetByte();
  return true;
}

bool ReadInt16(platform::InStream& in, int16_t& value) {
  if (in.Remaining() < 2) {
    in.Fail();
    return false;
  }
  value = in.GetInt16();
  return true;
}

bool ReadText(platform::InStream& in, int width, QByteArray& value) {
  // A text takes width + 1 bytes in the record, so a width of 8 needs 9 bytes left.
  if (in.Remaining() < width + 1) {
    in.Fail();
    return false;
  }
  value = in.GetFixedString(width);
  return true;
}

// Values outside the command ranges would turn a speed into a direction change or
// a function command: a damaged file must not make a loco do either.
void ReadAuxBit(platform::InStream& in, uint8_t& auxBit) {
  uint8_t v = 0;
  // auxBit is added to the speed in the drive command, so it may only be 0 or kAuxBit. A stored 1
  // or 200 both count as on.
  if (ReadByte(in, v)) auxBit = v != 0 ? kAuxBit : 0;
}

void ReadSpeed(platform::InStream& in, uint8_t& speed) {
  uint8_t v = 0;
  if (ReadByte(in, v)) speed = std::min(v, kMaxSpeed);
}

// The dialog offers 1 to 10: 0 would take all pacing away, 255 make every step 25 s.
void ReadAcceleration(platform::InStream& in, uint8_t& acceleration) {
  uint8_t v = 0;
  if (ReadByte(in, v)) acceleration = std::clamp<uint8_t>(v, kMinAcceleration, kMaxAcceleration);
}

void ReadFlag(platform::InStream& in, bool& flag) {
  uint8_t v = 0;
  if (ReadByte(in, v)) flag = v != 0;
}

// State and label alternate four times, in the order WriteFunctions uses. The states are forced to
// 0 or 1 because CommandValue weights them: a 2 in the first would count as the second function.
void ReadFunctions(platform::InStream& in, FunctionSet& set) {
  for (int i = 0; i < 4; ++i) {
    uint8_t v = 0;
    if (ReadByte(in, v)) set.states[i] = v != 0 ? 1 : 0;
    ReadText(in, kLabelLength, set.names[i]);
  }
}

void WriteFunctions(platform::OutStream& out, const FunctionSet& set) {
  for (int i = 0; i < 4; ++i) {
    out.PutByte(set.states[i]);
    out.PutFixedString(set.names[i], kLabelLength);
  }
}

QString ToDialogText(const QByteArray& oem) {
  QByteArray text = oem;
  while (text.endsWith(' '))
    text.chop(1);
  return platform::OemToUnicode(text);
}

// Brings the text back into the stored form, converted, cut and padded. The FromDialog methods can
// then compare it directly with the field, and the blanks that ToDialogText removed do not count
// as a change.
QByteArray FromDialogText(const QString& text, int width) {
  return PadOem(platform::UnicodeToOem(text), width);
}

// These three tell which fields a file version holds. The records carry no field marks, so a wrong
// answer would shift every field read after it.
bool HasSymbol(FileVersion v) {
  return v != FileVersion::Moravel11;
}
bool HasSpeed(FileVersion v) {
  return v == FileVersion::Morant13;
}
bool HasHardwareDelay(FileVersion v) {
  return v == FileVersion::Moravel13 || v == FileVersion::Morant13;
}

uint16_t FunctionsFromDialog(FunctionSet& set, const VehicleDialogData& data) {
  uint16_t flags = 0;
  int changed = 0;
  int which = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t state = data.functions[i] ? 1 : 0;
    if (state != set.states[i]) {
      set.states[i] = state;
      ++changed;
      which = i + 1;
    }
    const QByteArray label = FromDialogText(data.functionNames[i], kLabelLength);
    if (label != set.names[i]) {
      set.names[i] = label;
      flags |= change::kFunctionName;
    }
  }
  // The number of the function, 1 to 4, goes into the flags only when exactly one changed: the
  // third alone gives kFunction | 3. If the first and third both changed, the number stays 0.
  if (changed > 0) flags |= change::kFunction | (changed == 1 ? which : 0);
  return flags;
}

void FunctionsToDialog(const FunctionSet& set, VehicleDialogData& data) {
  for (int i = 0; i < 4; ++i) {
    data.functions[i] = set.states[i] != 0;
    data.functionNames[i] = ToDialogText(set.names[i]);
  }
}

}  // namespace

// The result is exactly width bytes long. Cutting first keeps the count of blanks from going
// negative: five letters at width 8 get three blanks, ten letters lose two.
QByteArray PadOem(const QByteArray& text, int width) {
  QByteArray padded = text.left(width);
  padded.append(width - padded.size(), ' ');
  return padded;
}

// Each function has its own bit above the base: with the first and third on, the value is
// kFunctionBase + 5. This holds only while every state is 0 or 1.
uint8_t FunctionSet::CommandValue() const {
  return static_cast<uint8_t>(kFunctionBase + states[0] + 2 * states[1] + 4 * states[2] + 8 * states[3]);
}

// --- Vehicle -------------------------------------------------------------------

Vehicle::~Vehicle() {
  // Only a link that points back is cut. An editor's clone carries its vehicle's partner, but that
  // partner points to the vehicle, so the clone's end does not break the pair.
  if (partner != nullptr && partner->partner == this) partner->partner = nullptr;
  // This is how the list editor learns of a deletion: the erased clone leaves its vehicle with a
  // null editCopy.
  if (editCopy != nullptr && editCopy->editCopy == this) editCopy->editCopy = nullptr;
  // Queue entries are plain pointers, and one left behind would be followed at the next tick.
  SendQueue::VehicleGone(this);
}

bool Vehicle::IsDue(uint32_t) const {
  return true;
}

void Vehicle::Step(DriveOutput&) {}

// Refuses another class and then changes nothing, because a plain assignment would copy just the
// Vehicle part. The partner and throttle come along as well, so a caller who wants to keep its own
// has to save them first.
bool Vehicle::Assign(const Vehicle& other) {
  if (typeid(other) != typeid(*this)) return false;
  *this = other;
  return true;
}

QString Vehicle::TypeName() const {
  return QStringLiteral("Abstrakter Decoder");
}

void Vehicle::EmergencyStop(SendQueue&) {}

void Vehicle::Resume(SendQueue&) {}

// Each class needs its own Clone and Assign. Inheriting this one would create a plain Vehicle,
// Assign would refuse it for its type, and the copy would hold nothing but defaults.
std::unique_ptr<Vehicle> Vehicle::Clone() const {
  auto copy = std::make_unique<Vehicle>();
  copy->Assign(*this);
  return copy;
}

// The dialog works on a separate data block, so a cancelled one leaves the vehicle untouched. On
// OK, FromDialog takes over the fields and reports what really changed.
int Vehicle::EditParameters(ParameterDialogs& dialogs, VehicleDialogData::AddressCheck addressCheck) {
  const char* resource = DialogResource();
  // 2 is the cancel result and 1 below is OK, so a class without a dialog acts as if the user had
  // cancelled.
  if (resource[0] == '\0') return 2;
  VehicleDialogData data;
  ToDialog(data);
  data.addressCheck = std::move(addressCheck);
  const int result = dialogs.Run(resource, data);
  if (result == 1) {
    const uint16_t flags = FromDialog(data);
    // An unchanged OK must not hide earlier, unsaved changes.
    if (flags != 0) modified = true;
    Notify(flags);
  }
  return result;
}

// Writes only fields that differ and returns one flag for each. Derived classes call this first
// and add their own flags; a result of 0 means nothing changed.
uint16_t Vehicle::FromDialog(const VehicleDialogData& data) {
  uint16_t flags = 0;
  const QByteArray newName = FromDialogText(data.name, kNameLength);
  if (newName != name) {
    name = newName;
    flags |= change::kName;
  }
  // Clamped before narrowing: 300 becomes 255, where a bare cast would give 44.
  const auto newAddress = static_cast<uint8_t>(std::clamp(data.address, 0, 255));
  if (newAddress != address) {
    address = newAddress;
    flags |= change::kAddress;
  }
  const auto newSymbol = static_cast<int16_t>(std::clamp(data.symbol, -32768, 32767));
  if (newSymbol != symbol) {
    symbol = newSymbol;
    flags |= change::kSymbol;
  }
  return flags;
}

void Vehicle::ToDialog(VehicleDialogData& data) const {
  data.name = ToDialogText(name);
  data.address = address;
  data.symbol = symbol;
}

// The fixed widths keep the columns aligned: address 24 gets five blanks before it, and the name
// is padded to its full length.
QByteArray Vehicle::ListLine() const {
  return QByteArray::number(address).rightJustified(7, ' ') + "  " + PadOem(name, kNameLength) + "  " +
         TypeName().toLatin1();
}

void Vehicle::SendState(SendQueue& queue) {
  queue.Append(this);
}

void Vehicle::Notify(uint16_t flags) {
  if (throttle != nullptr) throttle->VehicleChanged(flags);
}

// The type word that WriteVehiclePart puts first is not read here. It must have been consumed
// already, since it decides which class to create. Files without a symbol field get symbol 1.
void Vehicle::ReadVehiclePart(platform::InStream& in, FileVersion version) {
  ReadText(in, kNameLength, name);
  ReadByte(in, address);
  if (HasSymbol(version)) {
    ReadInt16(in, symbol);
  } else {
    symbol = 1;
  }
}

// The symbol is written unconditionally, so a record written here cannot be read back as
// Moravel11, which has no such field.
void Vehicle::WriteVehiclePart(platform::OutStream& out) const {
  out.PutWord(StreamType());
  out.PutFixedString(name, kNameLength);
  out.PutByte(address);
  out.PutInt16(symbol);
}

void Vehicle::ReadBody(platform::InStream& in, FileVersion version) {
  ReadVehiclePart(in, version);
}

void Vehicle::Write(platform::OutStream& out, bool) const {
  WriteVehiclePart(out);
}

// --- DeltaLoco -----------------------------------------------------------------

bool DeltaLoco::IsDue(uint32_t now) const {
  // The pause grows with the acceleration value and is longer when speeding up: a value of 5 waits
  // more than 600 ms before a faster step and more than 500 ms before a slower or equal one.
  const int32_t delay = acceleration * (targetSpeed > currentSpeed ? 120 : 100);
  // Signed difference of the wrapping tick count.
  return static_cast<int32_t>(now - static_cast<uint32_t>(lastSendTime)) > delay;
}

void DeltaLoco::LocoStep(DriveOutput& out) {
  // A reversal waits until the loco stands. While it still moves, the flag survives this step and
  // the next ones try again.
  if (reversePending && currentSpeed == 0) {
    out.SendDriveCommand(static_cast<uint8_t>(auxBit + kDirectionChange), address);
    reversePending = false;
  }
  // One step changes the speed by one, so a change from 2 to 6 needs four queue entries. The drive
  // command below goes out even at an unchanged speed, which lets an extra entry repeat the state
  // or carry a new auxBit.
  if (targetSpeed != currentSpeed) {
    currentSpeed = targetSpeed > currentSpeed ? currentSpeed + 1 : currentSpeed - 1;
    Notify(change::kSpeed);
  }
  out.SendDriveCommand(static_cast<uint8_t>(auxBit + currentSpeed), address);
  // Taken after sending, so the pause counts from the end of this step and not from its start.
  lastSendTime = static_cast<int32_t>(platform::GetTickCount());
}

void DeltaLoco::Step(DriveOutput& out) {
  LocoStep(out);
}

bool DeltaLoco::Assign(const Vehicle& other) {
  if (typeid(other) != typeid(*this)) return false;
  *this = static_cast<const DeltaLoco&>(other);
  return true;
}

QString DeltaLoco::TypeName() const {
  return QStringLiteral("Lok ohne Zusatzfunktion (DELTA)");
}

void DeltaLoco::EmergencyStop(SendQueue& queue) {
  // Must be tested before the speed is set to 0. targetSpeed is kept on purpose, as Resume climbs
  // back to it, and the entry waits because the queue serves nothing while the stop is active.
  if (currentSpeed > 0) queue.Append(this);
  currentSpeed = 0;
  Notify(change::kSpeed);
}

// The speed starts again at 0, so a single loco needs one entry per speed level: a target of 6
// queues six. In a pair each call queues half, rounded up, for both: with a target of 5 on each,
// two calls of three rounds give either loco six entries. Taking turns makes them speed up
// together.
void DeltaLoco::Resume(SendQueue& queue) {
  if (partner == nullptr) {
    for (int i = 0; i < targetSpeed; ++i)
      queue.Append(this);
    return;
  }
  // Both partners run this, so each ends up with about targetSpeed entries.
  for (int i = 0; i < (targetSpeed + 1) / 2; ++i) {
    queue.Append(this);
    queue.Append(partner);
  }
}

std::unique_ptr<Vehicle> DeltaLoco::Clone() const {
  auto copy = std::make_unique<DeltaLoco>();
  copy->Assign(*this);
  return copy;
}

uint16_t DeltaLoco::FromDialog(const VehicleDialogData& data) {
  uint16_t flags = Vehicle::FromDialog(data);
  const auto value =
      static_cast<uint8_t>(std::clamp<int>(data.acceleration, kMinAcceleration, kMaxAcceleration));
  if (value != acceleration) {
    acceleration = value;
    flags |= change::kAcceleration;
  }
  return flags;
}

void DeltaLoco::ToDialog(VehicleDialogData& data) const {
  Vehicle::ToDialog(data);
  data.acceleration = acceleration;
}

// One entry more than the target, so that a standing loco with target 0 still sends its state
// once. With target 3 from a standstill the steps send 1, 2, 3 and 3 again.
void DeltaLoco::SendState(SendQueue& queue) {
  for (int i = 0; i <= targetSpeed; ++i)
    queue.Append(this);
}

// Drops the steps still waiting and puts a single one ahead of all other vehicles. With both
// speeds at 0 that step sends speed 0, and stopPending makes FunctionLocoStep send its stop
// sequence first.
void DeltaLoco::StopNow(SendQueue& queue) {
  queue.RemoveAll(this);
  currentSpeed = 0;
  targetSpeed = 0;
  Notify(change::kSpeed);
  stopPending = true;
  queue.InsertAtHead(this);
}

void DeltaLoco::ReadBody(platform::InStream& in, FileVersion version) {
  ReadVehiclePart(in, version);
  if (HasSpeed(version)) ReadSpeed(in, targetSpeed);
  ReadAcceleration(in, acceleration);
}

// The speed byte is written even when the speed is not to be stored, as 0, because leaving it out
// would shift the acceleration.
void DeltaLoco::Write(platform::OutStream& out, bool storeSpeed) const {
  WriteVehiclePart(out);
  out.PutByte(storeSpeed ? targetSpeed : 0);
  out.PutByte(acceleration);
}

// Queues the way down to 0 and then one more step for the change of direction. From speed 3, three
// entries send 2, 1 and 0, and the fourth finds the loco standing and reverses it. A partner gets
// as many entries, in turn with the loco.
void Reverse(DeltaLoco& loco, DeltaLoco* partner, SendQueue& queue) {
  if (loco.targetSpeed > 0) {
    // Read before targetSpeed is cleared below.
    const int steps = loco.targetSpeed;
    for (int i = 0; i < steps; ++i) {
      queue.Append(&loco);
      if (partner != nullptr) queue.Append(partner);
    }
    loco.targetSpeed = 0;
    loco.Notify(change::kSpeed);
    if (partner != nullptr) {
      partner->targetSpeed = 0;
      partner->Notify(change::kSpeed);
    }
  }
  loco.reversePending = true;
  queue.Append(&loco);
  if (partner != nullptr) {
    partner->reversePending = true;
    queue.Append(partner);
  }
}

// --- FunctionLoco --------------------------------------------------------------

void FunctionLoco::FunctionLocoStep(DriveOutput& out) {
  if (stopPending) {
    if (hardwareDelay) {
      // Two direction changes stop a decoder with its own acceleration delay at once.
      out.SendDriveCommand(static_cast<uint8_t>(auxBit + 0), address);
      HDELAY(comlink::protocol::kDelayedDecoderStopPause);
      // The second change undoes the first, so the direction stays as it was. These three commands
      // leave auxBit out; LocoStep below sends it again, so the extra function does not stay off.
      out.SendDriveCommand(kDirectionChange, address);
      out.SendDriveCommand(0, address);
      out.SendDriveCommand(kDirectionChange, address);
    }
    // Served either way: a stop left pending would fire later, when hardwareDelay is
    // switched on.
    stopPending = false;
  }
  LocoStep(out);
}

void FunctionLoco::Step(DriveOutput& out) {
  FunctionLocoStep(out);
}

bool FunctionLoco::Assign(const Vehicle& other) {
  if (typeid(other) != typeid(*this)) return false;
  *this = static_cast<const FunctionLoco&>(other);
  return true;
}

QString FunctionLoco::TypeName() const {
  return QStringLiteral("Lok mit 1 Zusatzfunktion");
}

std::unique_ptr<Vehicle> FunctionLoco::Clone() const {
  auto copy = std::make_unique<FunctionLoco>();
  copy->Assign(*this);
  return copy;
}

uint16_t FunctionLoco::FromDialog(const VehicleDialogData& data) {
  uint16_t flags = DeltaLoco::FromDialog(data);
  const QByteArray label = FromDialogText(data.auxName, kLabelLength);
  if (label != auxName) {
    auxName = label;
    flags |= change::kAuxName;
  }
  // Stored as the value that is added to the speed, not as 0 or 1.
  const uint8_t bit = data.auxOn ? kAuxBit : 0;
  if (bit != auxBit) {
    auxBit = bit;
    flags |= change::kAux;
  }
  if (data.hardwareDelay != hardwareDelay) {
    hardwareDelay = data.hardwareDelay;
    flags |= change::kHardwareDelay;
  }
  return flags;
}

void FunctionLoco::ToDialog(VehicleDialogData& data) const {
  DeltaLoco::ToDialog(data);
  data.auxName = ToDialogText(auxName);
  data.auxOn = auxBit != 0;
  data.hardwareDelay = hardwareDelay;
}

void FunctionLoco::ToggleAuxFunction(SendQueue& queue) {
  // Adding kAuxBit twice wraps to 0 at 32, which makes this a toggle. The entry goes to the head
  // so that the switch does not wait behind queued speed steps. Its step may also move the speed
  // by one if the target is not reached yet.
  auxBit = static_cast<uint8_t>((auxBit + kAuxBit) % 32);
  queue.InsertAtHead(this);
}

// The order must match Write: speed, aux bit, label, acceleration, hardware delay. Versions
// without a speed or delay leave that field at its default.
void FunctionLoco::ReadBody(platform::InStream& in, FileVersion version) {
  ReadVehiclePart(in, version);
  if (HasSpeed(version)) ReadSpeed(in, targetSpeed);
  ReadAuxBit(in, auxBit);
  ReadText(in, kLabelLength, auxName);
  ReadAcceleration(in, acceleration);
  if (HasHardwareDelay(version)) ReadFlag(in, hardwareDelay);
}

void FunctionLoco::Write(platform::OutStream& out, bool storeSpeed) const {
  WriteVehiclePart(out);
  out.PutByte(storeSpeed ? targetSpeed : 0);
  out.PutByte(auxBit);
  out.PutFixedString(auxName, kLabelLength);
  out.PutByte(acceleration);
  out.PutByte(hardwareDelay ? 1 : 0);
}

// --- FunctionCar ---------------------------------------------------------------

void FunctionCar::Step(DriveOutput& out) {
  // One command carries all four functions, so a single queue entry is enough however many of them
  // changed.
  out.SendDriveCommand(functions.CommandValue(), address);
}

bool FunctionCar::Assign(const Vehicle& other) {
  if (typeid(other) != typeid(*this)) return false;
  *this = static_cast<const FunctionCar&>(other);
  return true;
}

QString FunctionCar::TypeName() const {
  return QStringLiteral("Funktionswagen (4 Funktionen)");
}

void FunctionCar::Resume(SendQueue& queue) {
  queue.Append(this);
}

std::unique_ptr<Vehicle> FunctionCar::Clone() const {
  auto copy = std::make_unique<FunctionCar>();
  copy->Assign(*this);
  return copy;
}

uint16_t FunctionCar::FromDialog(const VehicleDialogData& data) {
  // Both calls store into the vehicle and touch different fields, so the order in which they run
  // does not matter.
  return Vehicle::FromDialog(data) | FunctionsFromDialog(functions, data);
}

void FunctionCar::ToDialog(VehicleDialogData& data) const {
  Vehicle::ToDialog(data);
  FunctionsToDialog(functions, data);
}

void FunctionCar::ReadBody(platform::InStream& in, FileVersion version) {
  ReadVehiclePart(in, version);
  ReadFunctions(in, functions);
}

void FunctionCar::Write(platform::OutStream& out, bool) const {
  WriteVehiclePart(out);
  WriteFunctions(out, functions);
}

// --- MultiFunctionLoco ---------------------------------------------------------

void MultiFunctionLoco::Step(DriveOutput& out) {
  // The functions travel in a command of their own, so each step sends them before the drive
  // command, even when only the speed changes.
  out.SendDriveCommand(functions.CommandValue(), address);
  FunctionLocoStep(out);
}

bool MultiFunctionLoco::Assign(const Vehicle& other) {
  if (typeid(other) != typeid(*this)) return false;
  *this = static_cast<const MultiFunctionLoco&>(other);
  return true;
}

QString MultiFunctionLoco::TypeName() const {
  return QStringLiteral("Lok mit 1+4 Zusatzfunktionen");
}

std::unique_ptr<Vehicle> MultiFunctionLoco::Clone() const {
  auto copy = std::make_unique<MultiFunctionLoco>();
  copy->Assign(*this);
  return copy;
}

uint16_t MultiFunctionLoco::FromDialog(const VehicleDialogData& data) {
  return FunctionLoco::FromDialog(data) | FunctionsFromDialog(functions, data);
}

void MultiFunctionLoco::ToDialog(VehicleDialogData& data) const {
  FunctionLoco::ToDialog(data);
  FunctionsToDialog(functions, data);
}

// Not built on FunctionLoco's reader, because this record has no speed field in any version and
// holds the four functions between the aux label and the acceleration. Write below keeps the same
// order.
void MultiFunctionLoco::ReadBody(platform::InStream& in, FileVersion version) {
  ReadVehiclePart(in, version);
  ReadAuxBit(in, auxBit);
  ReadText(in, kLabelLength, auxName);
  ReadFunctions(in, functions);
  ReadAcceleration(in, acceleration);
  if (HasHardwareDelay(version)) ReadFlag(in, hardwareDelay);
}

void MultiFunctionLoco::Write(platform::OutStream& out, bool) const {
  WriteVehiclePart(out);
  out.PutByte(auxBit);
  out.PutFixedString(auxName, kLabelLength);
  WriteFunctions(out, functions);
  out.PutByte(acceleration);
  out.PutByte(hardwareDelay ? 1 : 0);
}

// --- Free functions ------------------------------------------------------------

bool ToggleFunction(Vehicle& vehicle, int i, SendQueue& queue) {
  // i counts from 1 while states counts from 0. A vehicle without functions, or a number outside 1
  // to 4, returns false with nothing changed or queued.
  FunctionSet* set = vehicle.Functions();
  if (set == nullptr || i < 1 || i > 4) return false;
  set->states[i - 1] = static_cast<uint8_t>((set->states[i - 1] + 1) % 2);
  queue.Append(&vehicle);
  return true;
}

// An unknown type gives null, which the caller has to check before use, as CreateDefaultVehicle
// does.
std::unique_ptr<Vehicle> CreateVehicle(uint16_t type) {
  switch (type) {
    case kTypeVehicle:
      return std::make_unique<Vehicle>();
    case kTypeDeltaLoco:
      return std::make_unique<DeltaLoco>();
    case kTypeFunctionLoco:
      return std::make_unique<FunctionLoco>();
    case kTypeFunctionCar:
      return std::make_unique<FunctionCar>();
    case kTypeMultiFunctionLoco:
      return std::make_unique<MultiFunctionLoco>();
    default:
      return nullptr;
  }
}

std::unique_ptr<Vehicle> CreateDefaultVehicle(uint16_t type) {
  std::unique_ptr<Vehicle> vehicle = CreateVehicle(type);
  if (vehicle == nullptr) return nullptr;
  // The names are already padded to 16 characters, the form FromDialog compares with. An unpadded
  // one would count as changed at the first OK.
  switch (type) {
    case kTypeDeltaLoco:
      vehicle->name = "DELTA-Lok       ";
      break;
    case kTypeFunctionLoco:
      vehicle->name = "Standardlok     ";
      break;
    case kTypeFunctionCar:
      vehicle->name = "Funktionswagen  ";
      break;
    case kTypeMultiFunctionLoco:
      vehicle->name = "Spur-I-Lok      ";
      break;
    default:
      break;
  }
  return vehicle;
}

}  // namespace morant
