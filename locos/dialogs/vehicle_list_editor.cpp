/*
 * Runs the edits of a vehicle list on clones and writes them into the program's list only through
 * Commit. The constructor links each clone and its vehicle through editCopy in both directions,
 * and Commit reads the outcome from these links: a vehicle without one was deleted, a clone
 * without one is new. New, Edit, Delete and the moves act on the working clones. Commit removes
 * the deleted vehicles, updates or inserts the rest, puts them in order and last tells the open
 * throttles. The destructor still walks the program's list, so that list must outlive the editor.
 */
#include "locos/dialogs/vehicle_list_editor.h"

#include <algorithm>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle_list.h"
#include "locos/throttle/throttle_host.h"
#include "locos/throttle/throttle_model.h"
#include "platform/codepages.h"
#include "platform/ui.h"
#include "shared/link/link_outputs.h"

namespace morant {
namespace {

const char kDeleteTitle[] = "Löschen";

// What a kept vehicle's throttle redraws after OK: all but the speed.
constexpr uint16_t kAllButSpeed = change::kAux | change::kPartnerAux | change::kFunction | change::kName |
                                  change::kSymbol | change::kAuxName | change::kFunctionName;

void Beep() {
  platform::CurrentUi().Beep(0);
}

}  // namespace

QString DisplayName(const Vehicle& vehicle) {
  QByteArray name = vehicle.name;
  while (name.endsWith(' '))
    name.chop(1);
  return platform::OemToUnicode(name);
}

// A wider name gets fewer tabs so that the addresses line up: 50 pixels give three tabs, 100 give
// two, 190 or more none. Without a width function the name counts as 0 pixels and gets three. The
// address is padded but not cut: 5 becomes 05, 120 stays 120.
QString EditorLine(const Vehicle& vehicle, const TextWidth& width) {
  const QString name = DisplayName(vehicle);
  const int pixels = width ? width(name) : 0;
  QString line = name;
  for (int limit : {62, 126, 190})
    if (pixels < limit) line += QLatin1Char('\t');
  line += QLatin1Char(' ') + QStringLiteral("%1").arg(vehicle.address, 2, 10, QLatin1Char('0'));
  line += QLatin1Char('\t') + vehicle.TypeName();
  return line;
}

const Vehicle* AddressOwner(const VehicleList& list, const Vehicle* self, int address) {
  for (int i = 0; i < list.Count(); ++i) {
    const Vehicle* v = list.At(i);
    if (v != self && v->address == address) return v;
  }
  return nullptr;
}

// The first match in list order wins. A null self excludes nothing, which Commit uses to ask about
// a vehicle that has no clone any more.
const Vehicle* AddressOwner(const std::vector<std::unique_ptr<Vehicle>>& list, const Vehicle* self,
                            int address) {
  for (const auto& v : list)
    if (v.get() != self && v->address == address) return v.get();
  return nullptr;
}

VehicleListEditor::VehicleListEditor(VehicleList& list, ParameterDialogs& dialogs, TypeChoice& types)
    : list_(list), dialogs_(dialogs), types_(types), listWasModified_(list.IsModified()) {
  work_.reserve(static_cast<size_t>(list.Count()) + 10);
  for (int i = 0; i < list.Count(); ++i) {
    Vehicle* vehicle = list.At(i);
    std::unique_ptr<Vehicle> copy = vehicle->Clone();
    copy->editCopy = vehicle;
    // The link back is what the clone's destructor clears, so a null editCopy later marks this
    // vehicle as deleted.
    vehicle->editCopy = copy.get();
    work_.push_back(std::move(copy));
  }
}

VehicleListEditor::~VehicleListEditor() {
  // A copy carries its vehicle's partner and throttle; after OK that partner may be
  // gone, so the copies let go of both before they die. Their destructors then
  // touch nothing of the vehicles' own pairs and windows.
  for (auto& copy : work_) {
    copy->partner = nullptr;
    copy->throttle = nullptr;
  }
  work_.clear();
  for (int i = 0; i < list_.Count(); ++i)
    list_.At(i)->editCopy = nullptr;
}

QString VehicleListEditor::Line(int index, const TextWidth& width) const {
  if (index < 0 || index >= Count()) return QString();
  return EditorLine(*At(index), width);
}

QString VehicleListEditor::CountText() const {
  return QString::number(Count()) + QStringLiteral(" Fahrzeuge enthalten");
}

// The upper bound is Count() and not Count() - 1 because the empty line behind the vehicles can be
// selected too: New appends there, Edit and the moves beep.
void VehicleListEditor::Select(int line) {
  selection_ = std::clamp(line, 0, Count());
}

bool ConfirmSharedAddress(int address, const Vehicle& owner) {
  const QString text = QStringLiteral(
                           "Die Adresse %1 ist bereits dem Fahrzeug\n\r\n\r%2\n\r\n\r"
                           "zugeordnet. Beide Fahrzeuge erhielten dieselben Befehle.\n\r"
                           "Adresse trotzdem übernehmen?")
                           .arg(address)
                           .arg(DisplayName(owner));
  return platform::CurrentUi().MessageBox(
             text, QStringLiteral("Adresse"),
             platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) == platform::IDYES;
}

// The returned check holds plain pointers to the editor and to self, so it must not be kept longer
// than either. An unchanged address passes without a question even if it is already shared. The -1
// of a new vehicle matches no stored address, since those are bytes.
VehicleDialogData::AddressCheck VehicleListEditor::ConflictCheck(const Vehicle* self, int unchanged) const {
  return [this, self, unchanged](int address) {
    if (address == unchanged) return true;
    const Vehicle* owner = AddressOwner(work_, self, address);
    return owner == nullptr || ConfirmSharedAddress(address, *owner);
  };
}

bool VehicleListEditor::New() {
  const uint16_t type = types_.Choose(kTypeFunctionLoco);
  if (type == 0) return false;
  std::unique_ptr<Vehicle> vehicle = CreateDefaultVehicle(type);
  if (vehicle == nullptr) return false;
  // Until OK the vehicle belongs to this function alone, so a cancelled dialog destroys it on
  // return.
  if (vehicle->EditParameters(dialogs_, ConflictCheck(vehicle.get(), -1)) != platform::IDOK) return false;
  // With three vehicles, selection 3 is the empty line and the new one goes to the end; selection
  // 0 puts it first.
  const int at = std::clamp(selection_, 0, Count());
  work_.insert(work_.begin() + at, std::move(vehicle));
  selection_ = at;
  modified_ = true;
  return true;
}

bool VehicleListEditor::Edit() {
  if (selection_ < 0 || selection_ >= Count()) {
    Beep();
    return false;
  }
  // modified_ stays as it is here: EditParameters marks the clone's own modified flag when
  // something changed, and Commit hands that on with the contents.
  Vehicle* copy = At(selection_);
  return copy->EditParameters(dialogs_, ConflictCheck(copy, copy->address)) == platform::IDOK;
}

bool VehicleListEditor::Delete() {
  if (work_.empty()) {
    platform::CurrentUi().MessageBox(QStringLiteral("Kein Fahrzeug zum Löschen da!"),
                                     QString::fromUtf8(kDeleteTitle),
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
    return false;
  }
  if (selection_ < 0 || selection_ >= Count()) {
    Beep();
    return false;
  }
  const QString text = QStringLiteral("Soll das Fahrzeug\n\r\n\r") + DisplayName(*At(selection_)) +
                       QStringLiteral("\n\r\n\r") + QStringLiteral("wirklich gelöscht werden?");
  if (platform::CurrentUi().MessageBox(text, QString::fromUtf8(kDeleteTitle),
                                       platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
    return false;
  // Erasing destroys the clone and thereby clears its vehicle's editCopy. The vehicle itself stays
  // in the program's list until Commit.
  work_.erase(work_.begin() + selection_);
  // Keeps the selection on a vehicle when the last one goes: deleting index 2 of three selects 1.
  // An emptied list selects 0, its empty line.
  if (selection_ >= Count()) selection_ = std::max(0, Count() - 1);
  modified_ = true;
  return true;
}

bool VehicleListEditor::MoveUp() {
  if (selection_ <= 0 || selection_ >= Count()) {
    Beep();
    return false;
  }
  // Only the owning pointers trade places. The clones keep their addresses in memory, so the
  // editCopy links stay valid.
  std::swap(work_[static_cast<size_t>(selection_)], work_[static_cast<size_t>(selection_ - 1)]);
  --selection_;
  modified_ = true;
  return true;
}

bool VehicleListEditor::MoveDown() {
  if (selection_ < 0 || selection_ + 1 >= Count()) {
    Beep();
    return false;
  }
  std::swap(work_[static_cast<size_t>(selection_)], work_[static_cast<size_t>(selection_ + 1)]);
  ++selection_;
  modified_ = true;
  return true;
}

void VehicleListEditor::Commit(ThrottleHost& host, DriveOutput* out) {
  // A second run would find the links already cut and take every vehicle for a deleted one.
  if (committed_) return;
  committed_ = true;
  // The vehicles whose copies were deleted go first, with their windows and their
  // queued steps, so that nothing of them is sent any more.
  for (int i = list_.Count() - 1; i >= 0; --i) {
    // Counting down keeps the indexes still to be visited right when an entry is deleted.
    Vehicle* vehicle = list_.At(i);
    if (vehicle->editCopy != nullptr) continue;
    if (auto* window = dynamic_cast<ThrottleModel*>(vehicle->throttle)) {
      if (&window->vehicle() == vehicle) {
        host.CloseThrottle(*window);
      } else {
        // A deleted partner leaves the pair's window, which drives on alone.
        window->Separate();
      }
    }
    vehicle->throttle = nullptr;
    host.Queue().RemoveAll(vehicle);
    // One direct command has to do, because the queued steps are already gone. auxBit alone means
    // speed 0 with the extra function left as it was. This must come before Delete, as loco is
    // still read here.
    auto* loco = dynamic_cast<DeltaLoco*>(vehicle);
    if (out != nullptr && loco != nullptr && loco->currentSpeed > 0 && !out->Busy() && !out->StopActive() &&
        AddressOwner(work_, nullptr, loco->address) == nullptr)
      out->SendDriveCommand(loco->auxBit, loco->address);
    list_.Delete(i);
  }
  // Every copy finds its vehicle; a new one enters the list at the copy's index.
  std::vector<Vehicle*> order;
  order.reserve(work_.size());
  for (int i = 0; i < Count(); ++i) {
    Vehicle* copy = At(i);
    Vehicle* vehicle = copy->editCopy;
    if (vehicle == nullptr) {
      // The list gets a clone of its own, because work_ keeps owning the working one and frees it
      // with the editor.
      std::unique_ptr<Vehicle> added = copy->Clone();
      vehicle = added.get();
      list_.Insert(i, std::move(added));
    } else {
      TakeContents(*vehicle, *copy);
    }
    // Cut on both sides, so that the clones can die later without touching the vehicles.
    vehicle->editCopy = nullptr;
    copy->editCopy = nullptr;
    order.push_back(vehicle);
  }
  // Places 0 to i - 1 are settled, and each pass fetches the vehicle for place i. With A B C in
  // the list and C A B wanted, the first pass brings C to the front and the others already fit.
  for (int i = 0; i < static_cast<int>(order.size()); ++i)
    list_.Move(list_.IndexOf(order[static_cast<size_t>(i)]), i);
  // Changes made before the editor opened and not yet saved still count.
  list_.SetModified(listWasModified_ || modified_);
  // Told last, when contents and order are final. The speed is left out because TakeContents kept
  // it.
  for (Vehicle* vehicle : order)
    if (vehicle->throttle != nullptr) vehicle->throttle->VehicleChanged(kAllButSpeed);
}

void VehicleListEditor::TakeContents(Vehicle& vehicle, const Vehicle& copy) {
  // The window, the pair and what the timer sent while the editor was open belong
  // to the vehicle, not to the snapshot the copy took when the editor opened.
  ThrottleView* throttle = vehicle.throttle;
  Vehicle* partner = vehicle.partner;
  auto* loco = dynamic_cast<DeltaLoco*>(&vehicle);
  struct Running {
    uint8_t currentSpeed, targetSpeed;
    bool stopPending, reversePending;
    int32_t lastSendTime;
  } running{};
  if (loco != nullptr)
    running = {loco->currentSpeed, loco->targetSpeed, loco->stopPending, loco->reversePending,
               loco->lastSendTime};
  // Assign overwrites the window, the pair and the running speeds too, so what was saved above has
  // to go back after it, not before.
  vehicle.Assign(copy);
  vehicle.throttle = throttle;
  vehicle.partner = partner;
  if (loco != nullptr) {
    loco->currentSpeed = running.currentSpeed;
    loco->targetSpeed = running.targetSpeed;
    loco->stopPending = running.stopPending;
    loco->reversePending = running.reversePending;
    loco->lastSendTime = running.lastSendTime;
  }
}

}  // namespace morant
