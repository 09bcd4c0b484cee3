// The vehicle list editor's working list: its lines, the edits, and what OK and
// Cancel do to the program's list, the open throttles, the pairs and the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "locos/dialogs/vehicle_list_editor.h"
#include "locos/model/send_queue.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/locos/model/recording_output.h"
#include "tests/locos/throttle/throttle_fakes.h"

namespace morant {
namespace {

// A host whose windows really close: the throttle model dies with its window.
class ClosingHost : public test::FakeHost {
 public:
  // The surface has to stay declared before the model, which is built on it: members are destroyed
  // in reverse order, so the model goes first.
  struct Window {
    test::FakeSurface surface;
    std::unique_ptr<ThrottleModel> model;
  };
  // Each window sits on the heap and enters the vector before its model is built, so the surface
  // already has its final address. The returned reference stays valid when a later Open makes the
  // vector grow.
  Window& Open(Vehicle& v) {
    windows.push_back(std::make_unique<Window>());
    windows.back()->model = std::make_unique<ThrottleModel>(v, *this, windows.back()->surface);
    return *windows.back();
  }
  // The base class gets the call while the throttle still exists; only then is the model
  // destroyed. The window itself stays in the list with a null model, so a test can still look at
  // its surface and see that the model is gone. The passed reference must not be used afterwards.
  void CloseThrottle(ThrottleModel& throttle) override {
    FakeHost::CloseThrottle(throttle);
    for (auto& w : windows)
      if (w->model.get() == &throttle) w->model.reset();
  }
  // Members of this class are destroyed before the FakeHost base, so models still open at the end
  // of a test go before the base's vehicle list.
  std::vector<std::unique_ptr<Window>> windows;
};

// Parameter dialogs that answer from a script: each Run applies the next change
// and ends with OK, unless the address check refuses (then it ends as cancelled).
class ScriptedParameters : public ParameterDialogs {
 public:
  // One entry is used up per Run. An empty function stands for a dialog the user cancels, and so
  // does a script that has run out.
  std::vector<std::function<void(VehicleDialogData&)>> script;
  // Resource name of each dialog asked for, noted even when that dialog ends as cancelled.
  std::vector<QString> asked;
  int Run(const char* resource, VehicleDialogData& data) override {
    asked.push_back(QString::fromLatin1(resource));
    if (script.empty()) return platform::IDCANCEL;
    // Copied before the erase, which destroys the stored function.
    auto change = script.front();
    script.erase(script.begin());
    if (!change) return platform::IDCANCEL;
    change(data);
    // The data has already been changed when the check refuses, so only the return value tells the
    // caller not to use it. Without a check any address passes.
    if (data.addressCheck && !data.addressCheck(data.address)) return platform::IDCANCEL;
    return platform::IDOK;
  }
};

class ScriptedTypes : public TypeChoice {
 public:
  // An answer of 0 stands for a cancelled choice; preselected keeps the type the editor last
  // offered.
  uint16_t answer = kTypeDeltaLoco;
  uint16_t preselected = 0;
  uint16_t Choose(uint16_t pre) override {
    preselected = pre;
    return answer;
  }
};

class VehicleListEditorTest : public ::testing::Test {
 protected:
  // The tests rely on this order: a, b, c and car have the indexes 0 to 3 in the list. The
  // modified flag is cleared at the end so that a test sees only changes made after the setup.
  void SetUp() override {
    a = Add<FunctionLoco>("Ae 6/6", 5);
    b = Add<FunctionLoco>("Re 4/4", 6);
    c = Add<DeltaLoco>("Krokodil", 7);
    car = Add<FunctionCar>("Kranwagen", 20);
    host.vehicles.SetModified(false);
  }
  // The list takes ownership, so the raw pointer is read out before the move. It stays usable only
  // as long as the vehicle is in the list.
  template <class V>
  V* Add(const char* name, int address) {
    auto v = std::make_unique<V>();
    v->name = PadOem(name, kNameLength);
    v->address = static_cast<uint8_t>(address);
    V* raw = v.get();
    host.vehicles.Append(std::move(v));
    return raw;
  }
  // Held by pointer so that a test can close the editor with reset(). Without a Commit before it,
  // that is Cancel.
  std::unique_ptr<VehicleListEditor> Editor() {
    return std::make_unique<VehicleListEditor>(host.vehicles, dialogs, types);
  }
  // Collects the pointers themselves, so comparing two results checks the identity of the vehicles
  // as well as their order.
  std::vector<Vehicle*> Order() const {
    std::vector<Vehicle*> order;
    for (int i = 0; i < host.vehicles.Count(); ++i)
      order.push_back(host.vehicles.At(i));
    return order;
  }

  ClosingHost host;
  ScriptedParameters dialogs;
  ScriptedTypes types;
  platform::ScriptedUi ui;
  // Declared after ui, so the scripted interface is put in place once it exists and is taken out
  // before it is destroyed.
  platform::ScopedUi scopedUi{ui};
  FunctionLoco* a = nullptr;
  FunctionLoco* b = nullptr;
  DeltaLoco* c = nullptr;
  FunctionCar* car = nullptr;
};

TEST(VehicleListLines, TabsFollowTheNameWidthAndTheAddressHasTwoDigits) {
  struct Case {
    int width;
    QString tabs;
  };
  // The pairs 61/62 and 189/190 sit on both sides of a change in the number of tabs: three up to
  // 61, none from 190 on.
  const Case cases[] = {{0, "\t\t\t"}, {50, "\t\t\t"}, {61, "\t\t\t"}, {62, "\t\t"},
                        {125, "\t\t"}, {130, "\t"},    {189, "\t"},    {190, ""}};
  DeltaLoco loco;
  loco.name = PadOem("BR 01", kNameLength);
  loco.address = 7;
  for (const Case& c : cases) {
    const QString line = EditorLine(loco, [&](const QString& text) {
      EXPECT_EQ(text, QStringLiteral("BR 01"));  // measured without its padding
      return c.width;
    });
    EXPECT_EQ(line, QStringLiteral("BR 01") + c.tabs + QStringLiteral(" 07\tLok ohne Zusatzfunktion (DELTA)"))
        << c.width;
  }
  // Only the address part is compared here, because no measuring function is passed and the tabs
  // are not the point.
  loco.address = 80;
  EXPECT_TRUE(EditorLine(loco, {}).contains(QStringLiteral(" 80\t")));
}

TEST_F(VehicleListEditorTest, WorkingListIsOfClonesLinkedToTheirVehicles) {
  auto editor = Editor();
  ASSERT_EQ(editor->Count(), 4);
  // One line more than there are vehicles: the last line is empty and can be selected, for
  // instance to add at the end.
  EXPECT_EQ(editor->LineCount(), 5);
  EXPECT_EQ(editor->CountText(), QStringLiteral("4 Fahrzeuge enthalten"));
  for (int i = 0; i < 4; ++i) {
    Vehicle* copy = editor->At(i);
    EXPECT_NE(copy, host.vehicles.At(i));
    EXPECT_EQ(copy->editCopy, host.vehicles.At(i));
    EXPECT_EQ(host.vehicles.At(i)->editCopy, copy);
    EXPECT_EQ(copy->name, host.vehicles.At(i)->name);
  }
  // The links in the program's vehicles must go with the editor, or they would point at destroyed
  // clones.
  editor.reset();
  for (Vehicle* v : Order())
    EXPECT_EQ(v->editCopy, nullptr);
}

TEST_F(VehicleListEditorTest, CancelAfterDeletingAndAddingLeavesEverythingAsItWas) {
  ClosingHost::Window& pair = host.Open(*a);
  ASSERT_TRUE(pair.model->CoupleWith(b));
  ClosingHost::Window& single = host.Open(*c);
  host.queue.Append(c);
  host.queue.Append(a);
  const std::vector<Vehicle*> before = Order();

  auto editor = Editor();
  // One answer for each of the two deletions below, in that order.
  ui.Answer({platform::IDYES, platform::IDYES});
  editor->Select(0);
  ASSERT_TRUE(editor->Delete());  // a, the pair's own loco
  // The selection stays at 0 after the first deletion, and b has moved up to that index.
  ASSERT_TRUE(editor->Delete());  // b, its partner
  dialogs.script = {[](VehicleDialogData& d) { d.address = 33; }};
  // The new vehicle goes in before the selected line, so the working list is now the new one, c
  // and car. That is why index 2 below is the car.
  ASSERT_TRUE(editor->New());
  dialogs.script = {[](VehicleDialogData& d) { d.name = QStringLiteral("Umbenannt"); }};
  editor->Select(2);
  ASSERT_TRUE(editor->Edit());
  ASSERT_TRUE(editor->MoveUp());
  EXPECT_TRUE(editor->Modified());
  editor.reset();  // Cancel

  // The same pointers in the same order: the deletions, the move and the new vehicle touched only
  // the working list.
  EXPECT_EQ(Order(), before);
  EXPECT_FALSE(host.vehicles.IsModified());
  EXPECT_EQ(a->partner, b);
  EXPECT_EQ(b->partner, a);
  EXPECT_EQ(a->throttle, pair.model.get());
  EXPECT_EQ(b->throttle, pair.model.get());
  EXPECT_EQ(pair.model->partner(), b);
  EXPECT_EQ(c->throttle, single.model.get());
  EXPECT_EQ(car->name, PadOem("Kranwagen", kNameLength));
  EXPECT_TRUE(host.closed.empty());
  EXPECT_EQ(host.queue.CountOf(c), 1);
  EXPECT_EQ(host.queue.CountOf(a), 1);
  for (Vehicle* v : Order())
    EXPECT_EQ(v->editCopy, nullptr);
}

TEST_F(VehicleListEditorTest, OkClosesTheThrottleOfADeletedVehicleAndNothingOfItIsSentAnyMore) {
  ClosingHost::Window& window = host.Open(*c);
  c->currentSpeed = 2;
  c->targetSpeed = 5;
  // Three steps for the loco to be deleted and one for a, so the queue holds both entries that
  // must vanish and one that must survive.
  for (int i = 0; i < 3; ++i)
    host.queue.Append(c);
  host.queue.Append(a);

  auto editor = Editor();
  ui.Answer(platform::IDYES);
  editor->Select(2);
  ASSERT_TRUE(editor->Delete());
  ASSERT_TRUE(ui.Boxes().size() == 1);
  EXPECT_EQ(ui.Boxes()[0].text,
            QStringLiteral("Soll das Fahrzeug\n\r\n\rKrokodil\n\r\n\rwirklich gelöscht werden?"));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Löschen"));
  EXPECT_EQ(ui.Boxes()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
  // The selection keeps its index, which now belongs to the car that followed the deleted loco.
  EXPECT_EQ(editor->Selection(), 2);
  test::RecordingOutput out;
  // Here the throttle is closed, the vehicle leaves the program's list and the stop goes out
  // through the given output. Deleting in the editor did none of this.
  editor->Commit(host, &out);
  editor.reset();
  // The loco was moving: it is stopped once, since nothing could stop it later.
  EXPECT_EQ(out.sent, (std::vector<test::Sent>{{0, 7, 0}}));
  out.sent.clear();

  EXPECT_EQ(window.model, nullptr);
  ASSERT_EQ(host.closed.size(), 1u);
  EXPECT_EQ(host.vehicles.Count(), 3);
  // By now c serves only as a pointer value to search for; the vehicle behind it must not be read.
  EXPECT_EQ(host.vehicles.IndexOf(c), -1);
  EXPECT_TRUE(host.vehicles.IsModified());
  platform::ManualClock clock;
  clock.Set(100000);
  platform::ScopedClock scoped(clock);
  // The 5000 ms between calls give a remaining entry time to become due, so that the queue is
  // worked off until Serve has nothing more to send.
  while (host.queue.Serve(out, platform::GetTickCount()))
    clock.Advance(5000);
  for (const test::Sent& sent : out.sent)
    EXPECT_NE(sent.address, 7) << "a step of the deleted loco reached the line";
  // The step of a must still go out; without this the loop above would also pass on an empty list.
  EXPECT_FALSE(out.sent.empty());
}

TEST_F(VehicleListEditorTest, OnlyAMovingLocoOnAnAddressOfItsOwnIsStoppedWhenDeleted) {
  a->currentSpeed = 3;  // moving, its address 5 shared with the car below: not stopped
  car->address = 5;
  b->currentSpeed = 0;  // standing: nothing to stop
  c->currentSpeed = 1;  // moving, but the layout is stopped
  auto editor = Editor();
  ui.Answer({platform::IDYES, platform::IDYES, platform::IDYES});
  // The selection stays at 0 while the list moves up, so the three deletions take a, b and c and
  // leave the car.
  editor->Select(0);
  ASSERT_TRUE(editor->Delete());
  ASSERT_TRUE(editor->Delete());
  ASSERT_TRUE(editor->Delete());
  test::RecordingOutput out;
  out.stopActive = true;
  editor->Commit(host, &out);
  EXPECT_TRUE(out.sent.empty());
  EXPECT_EQ(host.vehicles.Count(), 1);
}

TEST_F(VehicleListEditorTest, OkWithADeletedPartnerSeparatesThePairsWindow) {
  ClosingHost::Window& pair = host.Open(*a);
  ASSERT_TRUE(pair.model->CoupleWith(b));
  auto editor = Editor();
  ui.Answer(platform::IDYES);
  editor->Select(1);
  ASSERT_TRUE(editor->Delete());
  // Committing without an output is allowed; this test looks only at the pair and its window.
  editor->Commit(host);
  editor.reset();
  // The window belongs to a, which stays in the list, so it loses the partner but is not closed.
  ASSERT_NE(pair.model, nullptr);
  EXPECT_EQ(pair.model->partner(), nullptr);
  EXPECT_EQ(a->partner, nullptr);
  EXPECT_EQ(a->throttle, pair.model.get());
  EXPECT_EQ(pair.surface.frame.Width(), 280);
  EXPECT_TRUE(host.closed.empty());
}

TEST_F(VehicleListEditorTest, OkTakesEditsNewVehiclesAndTheOrderAndKeepsWhatRanMeanwhile) {
  ClosingHost::Window& pair = host.Open(*a);
  ASSERT_TRUE(pair.model->CoupleWith(b));
  auto editor = Editor();
  // The script changes only the two names; the other values go back to the editor as the dialog
  // received them.
  dialogs.script = {[](VehicleDialogData& d) {
    d.name = QStringLiteral("Ae 8/14");
    d.auxName = QStringLiteral("Fernlicht");
  }};
  editor->Select(0);
  ASSERT_TRUE(editor->Edit());
  types.answer = kTypeMultiFunctionLoco;
  dialogs.script = {[](VehicleDialogData& d) { d.address = 44; }};
  editor->Select(4);  // the empty line: the new vehicle goes to the end
  ASSERT_TRUE(editor->New());
  EXPECT_EQ(types.preselected, kTypeFunctionLoco);
  EXPECT_EQ(dialogs.asked.back(), QStringLiteral("LOKI_Param"));
  EXPECT_EQ(editor->Selection(), 4);
  // The working list is a, b, c, car and the new loco at this point, so index 3 is the car and
  // moving it up gives a, b, car, c, new.
  editor->Select(3);
  ASSERT_TRUE(editor->MoveUp());  // the car before the DELTA loco
  // The timer kept the pair running while the editor was open.
  a->currentSpeed = 4;
  a->targetSpeed = 6;
  // The speeds above were set after the clones were made. Commit must take over the edited values
  // without writing the clones' older speeds back.
  editor->Commit(host);
  editor.reset();

  ASSERT_EQ(host.vehicles.Count(), 5);
  // The edited vehicle is still the same object, so pointers held by throttles and partners remain
  // valid.
  EXPECT_EQ(host.vehicles.At(0), a);
  EXPECT_EQ(host.vehicles.At(1), b);
  EXPECT_EQ(host.vehicles.At(2), car);
  EXPECT_EQ(host.vehicles.At(3), c);
  auto* added = dynamic_cast<MultiFunctionLoco*>(host.vehicles.At(4));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->address, 44);
  // The script set only the address, so the new loco keeps the name it was offered with.
  EXPECT_EQ(added->name, PadOem("Spur-I-Lok", kNameLength));
  EXPECT_EQ(added->editCopy, nullptr);
  EXPECT_EQ(a->name, PadOem("Ae 8/14", kNameLength));
  EXPECT_EQ(a->auxName, "Fernlich");  // cut to its 8 characters
  EXPECT_EQ(a->currentSpeed, 4);
  EXPECT_EQ(a->targetSpeed, 6);
  EXPECT_EQ(a->partner, b);
  EXPECT_EQ(a->throttle, pair.model.get());
  // Both names appear padded to 16 characters, 7 + 9 spaces and 6 + 10 spaces, and the open window
  // shows the new name without being reopened.
  EXPECT_EQ(pair.surface.caption, QStringLiteral("Ae 8/14         +Re 4/4          "));
  EXPECT_TRUE(host.vehicles.IsModified());
}

TEST_F(VehicleListEditorTest, EdgesBeepOrRefuse) {
  auto editor = Editor();
  editor->Select(0);
  EXPECT_FALSE(editor->MoveUp());
  editor->Select(3);
  // Below index 3 there is only the empty line, which is no place to move a vehicle to.
  EXPECT_FALSE(editor->MoveDown());
  editor->Select(4);  // the empty line
  EXPECT_FALSE(editor->MoveUp());
  EXPECT_FALSE(editor->Edit());
  EXPECT_FALSE(editor->Delete());
  // One beep for each of the five refused calls above, and no message box.
  EXPECT_EQ(ui.Beeps(), 5);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_FALSE(editor->Modified());

  // Declining the question deletes nothing; deleting the last vehicle selects the one above.
  ui.Answer({platform::IDNO, platform::IDYES});
  editor->Select(3);
  EXPECT_FALSE(editor->Delete());
  EXPECT_EQ(editor->Count(), 4);
  // The answer IDYES is used here. Index 3 was the last vehicle, so the selection goes to 2 and
  // not to the empty line.
  EXPECT_TRUE(editor->Delete());
  EXPECT_EQ(editor->Selection(), 2);
  // A cancelled type choice or parameter dialog adds nothing.
  types.answer = 0;
  EXPECT_FALSE(editor->New());
  types.answer = kTypeFunctionCar;
  // The empty function reaches Run as a script entry and makes it return IDCANCEL, so the type is
  // chosen but no vehicle is made.
  dialogs.script = {nullptr};
  EXPECT_FALSE(editor->New());
  EXPECT_EQ(editor->Count(), 3);
}

TEST_F(VehicleListEditorTest, DeletingTheOnlyVehicleLeavesTheEmptyLineAndThenSaysSo) {
  // Index 1 is deleted until only a is left at index 0.
  while (host.vehicles.Count() > 1)
    host.vehicles.Delete(1);
  auto editor = Editor();
  ui.Answer(platform::IDYES);
  editor->Select(0);
  ASSERT_TRUE(editor->Delete());
  // Index 0 is now the empty line, the only one left.
  EXPECT_EQ(editor->Selection(), 0);
  EXPECT_EQ(editor->LineCount(), 1);
  EXPECT_EQ(editor->CountText(), QStringLiteral("0 Fahrzeuge enthalten"));
  // Drops the recorded question so that the count below covers only the next box.
  ui.Clear();
  // With no vehicle at all, Delete explains itself in a box, whereas on the empty line below
  // existing vehicles it only beeps.
  EXPECT_FALSE(editor->Delete());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Kein Fahrzeug zum Löschen da!"));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Löschen"));
  EXPECT_EQ(ui.Boxes()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
}

TEST_F(VehicleListEditorTest, AnAddressOfAnotherVehicleIsTakenOnlyWhenTheUserSaysSo) {
  auto editor = Editor();
  // A new vehicle on the Krokodil's address: No keeps the dialog (here: it is cancelled).
  dialogs.script = {[](VehicleDialogData& d) { d.address = 7; }};
  ui.Answer(platform::IDNO);
  // The question comes from the address check inside Run: No makes the check fail, the scripted
  // dialog then returns IDCANCEL, and New adds nothing.
  EXPECT_FALSE(editor->New());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text,
            QStringLiteral("Die Adresse 7 ist bereits dem Fahrzeug\n\r\n\rKrokodil\n\r\n\r"
                           "zugeordnet. Beide Fahrzeuge erhielten dieselben Befehle.\n\r"
                           "Adresse trotzdem übernehmen?"));
  // MB_DEFBUTTON2 makes No the default, so a hasty Enter does not share the address.
  EXPECT_EQ(ui.Boxes()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
  // Yes shares it.
  dialogs.script = {[](VehicleDialogData& d) { d.address = 7; }};
  ui.Answer(platform::IDYES);
  EXPECT_TRUE(editor->New());
  // Keeping one's own address asks nothing, even when it is shared.
  ui.Clear();
  dialogs.script = {[](VehicleDialogData& d) { d.name = QStringLiteral("Neu"); }};
  // The vehicle just added went in at index 0 and shares address 7 with the Krokodil. Its address
  // is unchanged by this edit, so no question may come.
  editor->Select(0);
  EXPECT_TRUE(editor->Edit());
  EXPECT_TRUE(ui.Boxes().empty());
  // Moving onto another vehicle's address asks.
  dialogs.script = {[](VehicleDialogData& d) { d.address = 6; }};
  editor->Select(1);  // Ae 6/6 (5) onto the Re 4/4's 6
  ui.Answer(platform::IDYES);
  EXPECT_TRUE(editor->Edit());
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_TRUE(ui.Boxes()[0].text.contains(QStringLiteral("Re 4/4")));
  // At gives the clone; nothing is committed in this test, so the program's vehicle is not
  // involved.
  EXPECT_EQ(editor->At(1)->address, 6);
}

}  // namespace
}  // namespace morant
