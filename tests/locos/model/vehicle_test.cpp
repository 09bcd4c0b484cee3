// The vehicle classes: defaults, the dialog round trip with its change flags and
// code pages, copies and the links between vehicles, list lines and stored state.
#include <gtest/gtest.h>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle.h"
#include "locos/model/vehicle_list.h"

namespace morant {
namespace {

// Stands in for a throttle and keeps the flags of each notice in order. The number of entries
// therefore also shows how often a vehicle has notified its throttle.
class RecordingThrottle : public ThrottleView {
 public:
  void VehicleChanged(uint16_t flags) override { changes.push_back(flags); }
  std::vector<uint16_t> changes;
};

// A dialog that applies an edit to the data and answers with a fixed result.
class ScriptedDialogs : public ParameterDialogs {
 public:
  // The copy in shown is taken before the edit, so a test can check separately what the vehicle
  // offered to the dialog and what it took over from it. The edit is made even if the result is 2;
  // it is up to the vehicle to ignore the data then.
  int Run(const char* resource, VehicleDialogData& data) override {
    shownResource = resource;
    shown = data;
    if (edit) edit(data);
    return result;
  }
  // May stay empty, in which case the data go back unchanged, like an OK without any input.
  std::function<void(VehicleDialogData&)> edit;
  // 1 stands for OK, and 2 makes the vehicle discard the data.
  int result = 1;
  std::string shownResource;
  VehicleDialogData shown;
};

TEST(VehicleTest, ClassesNameTheirTypeDialogAndStreamType) {
  // One row for each class that can be stored in a file. DialogResource of the plain vehicle is
  // empty, since it has no parameter dialog.
  struct Row {
    uint16_t type;
    const char* typeName;
    const char* dialog;
    bool aux;
    const char* defaultName;
    int16_t symbol;
  };
  const Row rows[] = {
      {kTypeVehicle, "Abstrakter Decoder", "", false, "", 1},
      {kTypeDeltaLoco, "Lok ohne Zusatzfunktion (DELTA)", "LOKDELTA_PARAM", false, "DELTA-Lok       ", 1},
      {kTypeFunctionLoco, "Lok mit 1 Zusatzfunktion", "LOK_PARAM", true, "Standardlok     ", 1},
      {kTypeFunctionCar, "Funktionswagen (4 Funktionen)", "FW_Param", false, "Funktionswagen  ", 57},
      {kTypeMultiFunctionLoco, "Lok mit 1+4 Zusatzfunktionen", "LOKI_Param", true, "Spur-I-Lok      ", 1},
  };
  for (const Row& row : rows) {
    auto v = CreateDefaultVehicle(row.type);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->StreamType(), row.type);
    EXPECT_EQ(v->TypeName(), QString::fromUtf8(row.typeName));
    EXPECT_STREQ(v->DialogResource(), row.dialog);
    EXPECT_EQ(v->HasAuxFunction(), row.aux);
    EXPECT_EQ(v->name, QByteArray(row.defaultName));
    EXPECT_EQ(v->symbol, row.symbol);
    EXPECT_EQ(v->address, 1);
    // Clone must return the same class even when it is called through the base class. A copy cut
    // down to Vehicle would show up as another stream type.
    EXPECT_EQ(v->Clone()->StreamType(), row.type);
  }
  // An unknown type gives a null pointer. Callers have to check for it before they use the
  // vehicle.
  EXPECT_EQ(CreateVehicle(3004), nullptr);
  FunctionLoco loco;
  EXPECT_EQ(loco.auxName, "Licht   ");
  EXPECT_EQ(loco.lastSendTime, -2000);
  EXPECT_EQ(loco.acceleration, 1);
  MultiFunctionLoco multi;
  // The names of the functions are stored at their full width of 8 characters, here with the
  // blanks on both sides.
  EXPECT_EQ(multi.functions.names[1], "   f2   ");
}

TEST(VehicleTest, DialogRoundTripPadsConvertsAndFlagsChanges) {
  MultiFunctionLoco loco;
  // PadOem turns the text into the stored form: code page 850, filled with blanks to the given
  // length.
  loco.name = PadOem("BR 01", kNameLength);
  RecordingThrottle throttle;
  loco.throttle = &throttle;
  ScriptedDialogs dialogs;
  dialogs.edit = [](VehicleDialogData& d) {
    d.name = QStringLiteral("Köf");
    d.symbol = 30;
    d.auxOn = true;
    d.functions[2] = true;
    // Shorter than the field; the vehicle has to fill it up to 8 characters itself.
    d.functionNames[0] = QStringLiteral("Horn");
  };
  EXPECT_EQ(loco.EditParameters(dialogs), 1);
  EXPECT_EQ(dialogs.shownResource, "LOKI_Param");
  EXPECT_EQ(dialogs.shown.name, QStringLiteral("BR 01"));  // trailing blanks stripped
  EXPECT_EQ(dialogs.shown.auxName, QStringLiteral("Licht"));
  // The literal is split because the f after \x94 would otherwise be read as part of the hex
  // escape.
  EXPECT_EQ(loco.name, QByteArray("K\x94"
                                  "f             "));  // CP850, 16 characters
  EXPECT_EQ(loco.functions.names[0], "Horn    ");
  EXPECT_EQ(loco.functions.states[2], 1);
  // The dialog knows on and off; the vehicle keeps the bit that goes into the command, 16 for on.
  EXPECT_EQ(loco.auxBit, 16);
  EXPECT_TRUE(loco.modified);
  // The flags of all changes are joined in one value. The 3 is the number of the changed function
  // counted from 1, for functions[2].
  const uint16_t expected =
      change::kName | change::kSymbol | change::kAux | change::kFunction | 3 | change::kFunctionName;
  // Exactly one notice for the whole dialog, although five fields have changed.
  EXPECT_EQ(throttle.changes, std::vector<uint16_t>{expected});
}

TEST(VehicleTest, UnchangedOrCancelledDialogKeepsTheVehicle) {
  FunctionLoco loco;
  loco.name = PadOem("BR 01", kNameLength);
  loco.acceleration = 4;
  ScriptedDialogs dialogs;
  // The name goes to the dialog without its blanks and is padded again on the way back. If the
  // padded forms weren't compared, an untouched name would count as changed.
  EXPECT_EQ(loco.EditParameters(dialogs), 1);
  EXPECT_FALSE(loco.modified);

  dialogs.edit = [](VehicleDialogData& d) {
    d.acceleration = 9;
    d.hardwareDelay = true;
  };
  // Now the dialog is cancelled: the edited data come back but must not reach the loco.
  dialogs.result = 2;
  EXPECT_EQ(loco.EditParameters(dialogs), 2);
  EXPECT_EQ(loco.acceleration, 4);
  EXPECT_FALSE(loco.hardwareDelay);

  // An OK without changes must not hide earlier unsaved changes.
  loco.modified = true;
  dialogs.edit = nullptr;
  dialogs.result = 1;
  loco.EditParameters(dialogs);
  EXPECT_TRUE(loco.modified);

  Vehicle abstract;
  // The dialog would answer 1, but a plain vehicle has no dialog to show and returns 2 by itself.
  EXPECT_EQ(abstract.EditParameters(dialogs), 2);
  // FromDialog returns the flags of what has changed. Against a new loco with address 1 and
  // acceleration 1 both numbers differ, and the name left empty differs from its name. "Licht" is
  // the default auxiliary name once padded and adds no flag.
  EXPECT_EQ(FunctionLoco().FromDialog([] {
    VehicleDialogData d;
    d.acceleration = 4;
    d.address = 2;
    d.auxName = QStringLiteral("Licht");
    return d;
  }()),
            change::kAddress | change::kAcceleration | change::kName);
}

TEST(VehicleTest, CloneCopiesEveryFieldAndLeavesTheDoubleHeadingAlone) {
  FunctionLoco a;
  FunctionLoco b;
  RecordingThrottle throttle;
  // Couples the two locos in both directions, as a double heading is kept.
  a.partner = &b;
  b.partner = &a;
  a.throttle = &throttle;
  a.name = "Zug";
  a.address = 33;
  a.targetSpeed = 7;
  a.hardwareDelay = true;
  a.auxName = "Fernl.  ";
  {
    std::unique_ptr<Vehicle> copy = a.Clone();
    auto* c = dynamic_cast<FunctionLoco*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "Zug");
    EXPECT_EQ(c->address, 33);
    EXPECT_EQ(c->targetSpeed, 7);
    EXPECT_TRUE(c->hardwareDelay);
    EXPECT_EQ(c->auxName, "Fernl.  ");
    // The copy points to the partner, but the partner still points to the original. Destroying the
    // copy at the end of this block must therefore leave b's link alone.
    EXPECT_EQ(c->partner, &b);
    EXPECT_EQ(c->throttle, &throttle);
  }
  EXPECT_EQ(b.partner, &a);
  EXPECT_FALSE(DeltaLoco().Assign(a));  // another class copies nothing
}

TEST(VehicleTest, DestroyingAVehicleClearsTheLinksThatPointBack) {
  DeltaLoco partner;
  // These two are declared outside the block and outlive the vehicles inside it, so they can show
  // whether a pointer to a destroyed vehicle is left behind.
  FunctionCar original;
  {
    DeltaLoco loco;
    FunctionCar copy;
    loco.partner = &partner;
    partner.partner = &loco;
    // The second kind of link, between a vehicle and its copy being edited, needs the same care as
    // the partner link.
    copy.editCopy = &original;
    original.editCopy = &copy;
  }
  EXPECT_EQ(partner.partner, nullptr);
  EXPECT_EQ(original.editCopy, nullptr);
}

TEST(VehicleTest, ListLineRightAlignsTheAddress) {
  FunctionCar car;
  car.address = 5;
  car.name = "Kran";
  // The address fills 7 places and is followed by two blanks. The name is padded to 16 here even
  // though it was set without padding, which keeps the last column in line.
  EXPECT_EQ(car.ListLine(), QByteArray("      5  Kran              Funktionswagen (4 Funktionen)"));
  car.address = 80;
  EXPECT_TRUE(car.ListLine().startsWith("     80  "));
}

TEST(VehicleTest, SendStateQueuesTheWayUpToTheStoredSpeed) {
  SendQueue queue;
  DeltaLoco loco;
  loco.targetSpeed = 6;
  loco.SendState(queue);
  // Speed 6 gives the steps 1 to 6 and the last one again, 7 entries.
  EXPECT_EQ(queue.Size(), 7);
  FunctionCar car;
  car.SendState(queue);
  MultiFunctionLoco multi;
  multi.SendState(queue);
  // One entry for the car and one for the standing loco are added to the 7.
  EXPECT_EQ(queue.Size(), 9);
  // An emergency stop of a standing loco queues nothing.
  DeltaLoco standing;
  standing.EmergencyStop(queue);
  EXPECT_EQ(queue.CountOf(&standing), 0);
}

TEST(VehicleListTest, ModifiedByItsOwnFlagOrAnyVehicle) {
  VehicleList list;
  EXPECT_FALSE(list.IsModified());
  list.Append(std::make_unique<DeltaLoco>());
  list.Append(std::make_unique<FunctionCar>());
  EXPECT_TRUE(list.IsModified());
  list.SetModified(false);
  // The list's own flag is off now, so this one vehicle alone has to make the list count as
  // modified.
  list.At(1)->modified = true;
  EXPECT_TRUE(list.IsModified());
  list.ClearVehicleFlags();
  EXPECT_FALSE(list.IsModified());
  // Remembered to follow the vehicle while its index changes.
  Vehicle* car = list.At(1);
  list.Move(1, 0);
  EXPECT_EQ(list.At(0), car);
  EXPECT_TRUE(list.IsModified());
  list.SetModified(false);
  // The list has 2 vehicles, so there is no place 5. The call changes nothing and doesn't set the
  // flag either.
  list.Move(0, 5);  // out of range: nothing
  EXPECT_FALSE(list.IsModified());
  // Deletes the car, which the move has put in front. From here on its pointer may be compared, as
  // IndexOf does, but not followed.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.IndexOf(car), -1);
}

}  // namespace
}  // namespace morant
