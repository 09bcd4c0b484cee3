#pragma once
// The vehicle list editor without its window. Every edit acts on a working list of
// clones, each linked to its vehicle through editCopy; OK carries the working list
// back into the program's list (closing the throttles of deleted vehicles, whose
// queued steps go with them), Cancel throws it away and leaves everything as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "locos/model/vehicle.h"

namespace morant {

class ThrottleHost;
class VehicleList;

// "TYPDIALOG": the stream type of the chosen class (3010, 3001, 3002, 3003), or 0
// when the choice was cancelled.
class TypeChoice {
 public:
  virtual ~TypeChoice() = default;
  virtual uint16_t Choose(uint16_t preselected) = 0;
};

// The pixel width of a text in the list box's font.
using TextWidth = std::function<int(const QString&)>;

// One line of the list: the name, tabs by its width (below 62, 126 and 190 pixels
// one more each), a blank, the address in two digits, a tab and the type.
QString EditorLine(const Vehicle& vehicle, const TextWidth& width);
// The name as the dialogs show it: trailing blanks removed, in Unicode.
QString DisplayName(const Vehicle& vehicle);

// The vehicle of list other than self that uses address; null when none does.
const Vehicle* AddressOwner(const VehicleList& list, const Vehicle* self, int address);
const Vehicle* AddressOwner(const std::vector<std::unique_ptr<Vehicle>>& list, const Vehicle* self,
                            int address);

// Two vehicles on one decoder both obey every command of either: asks whether the
// address is to be shared with owner anyway (No is the default).
bool ConfirmSharedAddress(int address, const Vehicle& owner);

class VehicleListEditor {
 public:
  VehicleListEditor(VehicleList& list, ParameterDialogs& dialogs, TypeChoice& types);
  // Frees the working copies (a Cancel unless Commit ran); the vehicles keep their
  // double heading and throttles.
  ~VehicleListEditor();
  VehicleListEditor(const VehicleListEditor&) = delete;
  VehicleListEditor& operator=(const VehicleListEditor&) = delete;

  int Count() const { return static_cast<int>(work_.size()); }
  Vehicle* At(int index) const { return work_[static_cast<size_t>(index)].get(); }
  // The vehicles' lines and the empty line behind them.
  int LineCount() const { return Count() + 1; }
  QString Line(int index, const TextWidth& width) const;
  // "n Fahrzeuge enthalten".
  QString CountText() const;

  int Selection() const { return selection_; }
  void Select(int line);
  bool Modified() const { return modified_; }

  // "&Neues Fahrzeug": type choice, then the new vehicle's parameters; on OK it
  // goes before the selected line and is selected. False when nothing was added.
  bool New();
  // "&Bearbeiten": the selected vehicle's parameters; a beep on the empty line.
  bool Edit();
  // "&Löschen": asks first; false when nothing was deleted.
  bool Delete();
  // Swaps the selected vehicle with its neighbour; a beep where it cannot move.
  bool MoveUp();
  bool MoveDown();

  // OK: the program's list takes the working list. Throttles of deleted vehicles
  // close (a deleted partner leaves its pair's window), and every queued step of
  // theirs is gone. A deleted loco that is moving gets one speed 0 through out first
  // (unless a kept vehicle drives the same decoder): nothing could stop it later.
  void Commit(ThrottleHost& host, DriveOutput* out = nullptr);

 private:
  // Asks whether the new address may be shared with another vehicle; while the user
  // says no the dialog stays open.
  // A vehicle keeping the address it had is not asked again (unchanged = -1 for a new one).
  VehicleDialogData::AddressCheck ConflictCheck(const Vehicle* self, int unchanged) const;
  static void TakeContents(Vehicle& vehicle, const Vehicle& copy);

  VehicleList& list_;
  ParameterDialogs& dialogs_;
  TypeChoice& types_;
  std::vector<std::unique_ptr<Vehicle>> work_;
  int selection_ = 0;
  bool listWasModified_ = false;
  bool modified_ = false;
  bool committed_ = false;
};

}  // namespace morant
