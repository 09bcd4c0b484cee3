// The throttle's behaviour without a window: clicks, keys, buttons, help mode,
// redraw requests, painting, saved state and double heading.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "locos/throttle/throttle_geometry.h"
#include "locos/throttle/throttle_state_text.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "tests/locos/model/recording_output.h"
#include "tests/support/recording_dc.h"
#include "throttle_fakes.h"

namespace morant {
namespace {

using test::FakeHost;
using test::FakeSurface;

// A window over a vehicle that the host's list owns.
struct Window {
  // Declared before the model, so the model is destroyed first and its surface is still there
  // while its destructor runs.
  FakeSurface surface;
  std::unique_ptr<ThrottleModel> model;
};

// Holds a host, the open windows and a scripted user interface for one test. Tests add vehicles,
// open throttles over them, call the models directly and then look at the vehicles, the queue and
// what the fakes recorded.
class ThrottleModelTest : public ::testing::Test {
 protected:
  // Pads the name to the fixed length a vehicle carries and hands ownership to the host's list.
  // The raw pointer is taken before the move and stays good until the list is cleared or
  // destroyed.
  template <class V>
  V* AddVehicle(const char* name) {
    auto v = std::make_unique<V>();
    v->name = PadOem(name, kNameLength);
    V* raw = v.get();
    host.vehicles.Append(std::move(v));
    return raw;
  }
  // Each Window has its own allocation, so a returned reference stays valid when a later Open
  // makes the vector grow. The frame is set before the model is built, so the constructor already
  // sees the right position.
  Window& Open(Vehicle& v, platform::Rect frame = {0, 0, 280, 110}) {
    windows.push_back(std::make_unique<Window>());
    Window& w = *windows.back();
    w.surface.frame = frame;
    w.model = std::make_unique<ThrottleModel>(v, host, w.surface);
    return w;
  }

  // Members are destroyed in reverse order: the windows go before the host, because the models
  // refer to the host and to vehicles in its list.
  FakeHost host;
  std::vector<std::unique_ptr<Window>> windows;
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi{ui};
};

// A step is 18 pixels wide, counted from x = 0: 35 is still step 1 and 36 is step 2. Step 14
// starts at 14 * 18 = 252, and anything further right stays at 14.
TEST(ThrottleGeometry, ClickPositionGivesSpeedStep) {
  const struct {
    int x;
    int step;
  } cases[] = {{0, 0},  {5, 0},    {6, 0},    {17, 0},   {18, 1},  {35, 1},
               {36, 2}, {251, 13}, {252, 14}, {267, 14}, {900, 14}};
  for (const auto& c : cases)
    EXPECT_EQ(SpeedStepAt(c.x), c.step) << "x = " << c.x;
}

// In these cases the low layout takes 10 pixels off a function car and 9 off a multi-function
// loco, while a loco keeps 110.
TEST(ThrottleGeometry, DefaultHeightsAndHelpContextsByClass) {
  const struct {
    ThrottleKind kind;
    bool low;
    int height;
  } cases[] = {{ThrottleKind::Generic, false, 110},       {ThrottleKind::Loco, true, 110},
               {ThrottleKind::FunctionCar, false, 108},   {ThrottleKind::FunctionCar, true, 98},
               {ThrottleKind::MultiFunction, false, 155}, {ThrottleKind::MultiFunction, true, 146}};
  for (const auto& c : cases)
    EXPECT_EQ(DefaultHeight({c.kind, c.low}), c.height);
  EXPECT_EQ(ClassHelpContext(ThrottleKind::Loco, false), 502u);
  EXPECT_EQ(ClassHelpContext(ThrottleKind::Loco, true), 501u);
  EXPECT_EQ(ClassHelpContext(ThrottleKind::MultiFunction, true), 504u);
}

// The mark goes before the first letter of a button's own label but before the second letter of
// the partner's, so two locos with the same label get different keys (L and I). Mnemonic returns
// the marked letter in upper case, and a null character when there is no mark or nothing follows
// it.
TEST(ThrottleGeometry, LabelsLoseTheirPaddingAndGiveMnemonics) {
  EXPECT_EQ(ButtonLabel("   f1   "), QStringLiteral("&f1"));
  EXPECT_EQ(Mnemonic(ButtonLabel("   f1   ")), QLatin1Char('F'));
  EXPECT_EQ(ButtonLabel("Licht   "), QStringLiteral("&Licht"));
  EXPECT_EQ(PartnerAuxLabel("  Licht "), QStringLiteral("L&icht"));
  EXPECT_EQ(Mnemonic(QStringLiteral("L&icht")), QLatin1Char('I'));
  EXPECT_TRUE(Mnemonic(QStringLiteral("<->")).isNull());
  EXPECT_TRUE(Mnemonic(QStringLiteral("Ende&")).isNull());
}

// Leading spaces belong to the name and stay. A name made of spaces alone gives an empty caption.
TEST(ThrottleGeometry, CaptionDropsOnlyThePaddingAtTheEnd) {
  Vehicle v;
  v.name = "  BR 01 \x81     ";  // a u-umlaut in the OEM code page
  EXPECT_EQ(ThrottleCaption(v, nullptr), QStringLiteral("  BR 01 \u00fc"));
  v.name = "                ";
  EXPECT_EQ(ThrottleCaption(v, nullptr), QString());
}

TEST_F(ThrottleModelTest, ButtonsDependOnClassAndScreen) {
  auto* delta = AddVehicle<DeltaLoco>("Delta");
  auto* light = AddVehicle<FunctionLoco>("Licht");
  auto* multi = AddVehicle<MultiFunctionLoco>("Multi");
  Window& d = Open(*delta);
  EXPECT_EQ(d.model->helpContext, 502);
  std::vector<ButtonSpec> b = d.model->Buttons();
  ASSERT_EQ(b.size(), 2u);  // no auxiliary button without a function
  // With no auxiliary button the list starts at Stop, so positions in the list shift with the
  // class. Code that looks for a button should go by its id.
  EXPECT_EQ(b[0], (ButtonSpec{kStopButtonId, QStringLiteral("&Stop"), {218, 3, 268, 23}}));
  EXPECT_EQ(b[1], (ButtonSpec{kReverseButtonId, QStringLiteral("<->"), {218, 25, 268, 45}}));
  b = Open(*light).model->Buttons();
  EXPECT_EQ(b[0], (ButtonSpec{kAuxButtonId, QStringLiteral("&Licht"), {44, 3, 114, 23}}));
  // Set before the multi-function throttle opens, so it is laid out for the low screen. The four
  // function buttons follow the three loco buttons: f1 at index 3 starts at x = 2 and f4 at index
  // 6 at 206, which is 68 pixels per button.
  host.lowScreen = true;
  b = Open(*multi).model->Buttons();
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ(b[3], (ButtonSpec{kFunctionButtonId, QStringLiteral("&f1"), {2, 88, 67, 104}}));
  EXPECT_EQ(b[6].rect, (platform::Rect{206, 88, 271, 104}));
  EXPECT_EQ(FunctionStateRect({ThrottleKind::MultiFunction, true}, 2), (platform::Rect{73, 106, 113, 122}));
  EXPECT_EQ(FunctionStateRect({ThrottleKind::FunctionCar, false}, 1), (platform::Rect{5, 62, 45, 78}));
}

// Follows one mouse press through capture, drag and release. A change of several steps must put
// one entry in the queue for each step, since the loco is driven through them one by one.
TEST_F(ThrottleModelTest, SpeedClickAndDragQueueOneEntryPerStep) {
  auto* loco = AddVehicle<FunctionLoco>("Lok");
  Window& w = Open(*loco);
  loco->targetSpeed = 2;
  w.model->LeftDown({40, 60});  // step 2: nothing to do
  EXPECT_EQ(host.queue.Size(), 0);
  // The loop ends at x = 160, which is still step 8, so the move to 162 after it is what reaches
  // step 9. From 2 to 9 makes the seven entries expected below.
  for (int x = 40; x < 9 * 18; x += 5)
    w.model->LeftMove({x, 300});  // far below the area: still captured
  w.model->LeftMove({9 * 18, 300});
  w.model->LeftUp();
  EXPECT_EQ(loco->targetSpeed, 9);
  EXPECT_EQ(host.queue.CountOf(loco), 7);
  w.model->LeftMove({252, 60});  // no longer captured
  EXPECT_EQ(loco->targetSpeed, 9);

  // Going from 9 to 14 adds five entries to the seven still waiting, as nothing serves the queue
  // in this test.
  w.model->LeftDown({252, 70});
  EXPECT_EQ(loco->targetSpeed, 14);
  EXPECT_EQ(host.queue.CountOf(loco), 12);
  EXPECT_EQ(w.surface.invalid.back(), kSpeedArea);
  EXPECT_GT(w.surface.updates, 0);
  w.model->LeftUp();

  w.model->LeftDown({100, 30});  // above the speed area
  EXPECT_EQ(loco->targetSpeed, 14);

  host.stopActive = true;  // the emergency stop keeps the queue empty
  host.queue.Clear();
  // The vehicle's target still follows the click to step 0 during the stop; just the queue entries
  // are left out.
  w.model->LeftDown({6, 50});
  EXPECT_EQ(loco->targetSpeed, 0);
  EXPECT_EQ(host.queue.Size(), 0);
}

TEST_F(ThrottleModelTest, KeysOfALocoThrottle) {
  auto* loco = AddVehicle<FunctionLoco>("Lok");
  Window& w = Open(*loco);
  // The key counts as handled even though the speed is already at its lower limit. True means the
  // key belongs to the throttle, not that something changed.
  EXPECT_TRUE(w.model->Key(ThrottleKey::Left));  // at 0: nothing
  EXPECT_EQ(loco->targetSpeed, 0);
  EXPECT_EQ(host.queue.Size(), 0);
  w.model->Key(ThrottleKey::Right);
  EXPECT_EQ(loco->targetSpeed, 1);
  EXPECT_EQ(host.queue.Size(), 1);
  // Written directly to the vehicle, past the model, so the queue keeps its one entry and the next
  // key press tests the upper limit alone.
  loco->targetSpeed = 14;
  w.model->Key(ThrottleKey::Right);
  EXPECT_EQ(loco->targetSpeed, 14);
  EXPECT_EQ(host.queue.Size(), 1);

  // The letter is given in lower case while Mnemonic yields upper case, so the comparison must
  // ignore case.
  w.model->Key(ThrottleKey::Letter, QLatin1Char('l'));  // the aux button's mnemonic
  EXPECT_EQ(loco->auxBit, kAuxBit);
  EXPECT_EQ(w.surface.pressed.back(), kAuxButtonId);
  EXPECT_EQ(w.surface.invalid.back(), kAuxDisplay);

  w.model->Key(ThrottleKey::Letter, QLatin1Char('s'));
  EXPECT_EQ(w.surface.pressed.back(), kStopButtonId);
  EXPECT_EQ(loco->targetSpeed, 0);
  EXPECT_TRUE(loco->stopPending);
  EXPECT_EQ(host.queue.Size(), 1);  // StopNow leaves one entry at the head

  // The label "<->" has no mnemonic, so the reverse button is reached through a key of its own.
  w.model->Key(ThrottleKey::Minus);
  EXPECT_EQ(w.surface.pressed.back(), kReverseButtonId);
  EXPECT_TRUE(loco->reversePending);

  // The letter e marks the separate button, which exists only while two locos are coupled. The key
  // is therefore reported as not handled.
  EXPECT_FALSE(w.model->Key(ThrottleKey::Letter, QLatin1Char('e')));  // not coupled
  EXPECT_FALSE(w.model->Key(ThrottleKey::Escape));                    // not in help mode
}

// The four function labels share the mnemonic F, so the letter key reaches the first of them.
// Function numbers passed to FunctionStateRect count from 1, while the states array counts from 0:
// function 1 is states[0].
TEST_F(ThrottleModelTest, FunctionCarKeysAndTheEmergencyStopKey) {
  auto* car = AddVehicle<FunctionCar>("Wagen");
  Window& w = Open(*car);
  const std::vector<ButtonSpec> b = w.model->Buttons();
  ASSERT_EQ(b.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Mnemonic(b[static_cast<size_t>(i)].label), QLatin1Char('F'));
  EXPECT_TRUE(w.model->Key(ThrottleKey::Letter, QLatin1Char('f')));
  EXPECT_EQ(car->functions.states, (std::array<uint8_t, 4>{1, 0, 0, 0}));
  EXPECT_EQ(w.surface.invalid.back(), FunctionStateRect({ThrottleKind::FunctionCar, false}, 1));

  platform::LocalBus bus;
  // The space key does not touch a vehicle here but broadcasts a registered message, so a local
  // bus has to be current before the key is pressed for the test to receive it.
  platform::SetCurrentBus(&bus);
  std::vector<int> received;
  const unsigned message = platform::RegisterWindowMessage(QStringLiteral("Notbremse_Msg"));
  bus.Subscribe([&](unsigned m, uint16_t wParam, int32_t) {
    // Other messages may use the same bus, so the id is compared before the parameter is kept.
    if (m == message) received.push_back(wParam);
  });
  EXPECT_TRUE(w.model->Key(ThrottleKey::Space));
  host.stopActive = true;
  w.model->Key(ThrottleKey::Space);
  // The bus is a local object, so it is withdrawn before it goes out of scope and no pointer to it
  // is left behind. The values received are 0 and 1: the message carries whether the stop was
  // active when the key was pressed.
  platform::SetCurrentBus(nullptr);
  EXPECT_EQ(received, (std::vector<int>{0, 1}));
}

// With firstClick off, the click that brings a throttle forward must not also drive the loco.
// Activate sets justActivated, the next click clears it without acting, and the one after that
// works: x = 100 is step 5.
TEST_F(ThrottleModelTest, WithoutFirstClickTheActivatingClickOnlyActivates) {
  auto* loco = AddVehicle<FunctionLoco>("Lok");
  auto* other = AddVehicle<DeltaLoco>("Andere");
  Window& w = Open(*loco);
  Window& o = Open(*other);
  host.firstClick = false;
  w.model->Activate();
  EXPECT_TRUE(w.model->justActivated);
  EXPECT_EQ(host.registry.Active(), w.model.get());
  // Activation hands out a rising serial. The other throttle was opened but never activated, so
  // its number stays lower.
  EXPECT_GT(w.model->activationSerial, o.model->activationSerial);
  w.model->LeftDown({100, 60});
  EXPECT_EQ(loco->targetSpeed, 0);
  EXPECT_FALSE(w.model->justActivated);
  w.model->LeftDown({100, 60});
  EXPECT_EQ(loco->targetSpeed, 5);

  // Activating a throttle that is already the active one arms the flag again, and a button click
  // is swallowed just like a click on the speed area.
  w.model->Activate();
  w.model->ButtonClicked(kAuxButtonId);
  EXPECT_EQ(loco->auxBit, 0);
  w.model->ButtonClicked(kAuxButtonId);
  EXPECT_EQ(loco->auxBit, kAuxBit);

  // Middle and right buttons act on the active throttle only.
  host.firstClick = true;
  o.model->MiddleDown();
  o.model->RightDown();
  EXPECT_FALSE(other->reversePending);
  w.model->RightDown();
  EXPECT_TRUE(loco->reversePending);
  w.model->MiddleDown();
  EXPECT_TRUE(loco->stopPending);
}

// The windows are opened in the order top, bottom, middle, and their vehicles' indexes differ from
// that again, so only sorting by position gives the expected sequence. Both directions wrap: down
// from the lowest window leads to the top one, and up from the top leads to the lowest.
TEST_F(ThrottleModelTest, CursorUpAndDownFollowTheWindowsTopToBottom) {
  auto* a = AddVehicle<DeltaLoco>("A");
  auto* b = AddVehicle<DeltaLoco>("B");
  auto* c = AddVehicle<DeltaLoco>("C");
  Window& top = Open(*b, {0, 0, 280, 110});
  Window& low = Open(*a, {0, 84, 280, 194});
  Window& mid = Open(*c, {0, 42, 280, 152});
  // Cursor keys need an active throttle as a starting point. Without one no throttle is activated.
  low.model->Key(ThrottleKey::Down);  // nothing active yet
  EXPECT_TRUE(host.activated.empty());
  low.model->Activate();
  low.model->Key(ThrottleKey::Down);
  EXPECT_EQ(host.registry.Active(), top.model.get());
  top.model->Key(ThrottleKey::Down);
  EXPECT_EQ(host.registry.Active(), mid.model.get());
  mid.model->Key(ThrottleKey::Up);
  top.model->Key(ThrottleKey::Up);
  EXPECT_EQ(host.registry.Active(), low.model.get());

  // Same place: the vehicle's index decides.
  EXPECT_LT(ThrottleSortKey({5, 5, 0, 0}, 1), ThrottleSortKey({5, 5, 0, 0}, 2));
  // No throttles gives -1, which callers must not use as an index. A single throttle is its own
  // neighbour, because the step wraps round.
  EXPECT_EQ(NeighbourThrottle({}, 0, false), -1);
  EXPECT_EQ(NeighbourThrottle({7}, 0, true), 0);
}

TEST_F(ThrottleModelTest, HelpModeClicksOpenHelpInsteadOfActing) {
  auto* loco = AddVehicle<FunctionLoco>("Lok");
  Window& w = Open(*loco);
  w.model->Activate();
  // A row with a button id clicks that button and its point is unused; id 0 means a click at the
  // point. The first four points lie in the speed area, the icon box, the auxiliary display and
  // the bare background, where the context of the throttle's class (501) is opened.
  const struct {
    platform::Point p;
    int button;
    uint32_t context;
  } cases[] = {{{100, 60}, 0, 514},    {{10, 10}, 0, 452},       {{50, 30}, 0, 512},
               {{150, 30}, 0, 501},    {{}, kStopButtonId, 511}, {{}, kReverseButtonId, 510},
               {{}, kAuxButtonId, 512}};
  for (const auto& c : cases) {
    // One click ends help mode, so it is switched on again for each row, and the recorded calls
    // are emptied so that exactly one is expected.
    host.helpMode = true;
    ui.Clear();
    if (c.button != 0) {
      w.model->ButtonClicked(c.button);
    } else {
      w.model->LeftDown(c.p);
      w.model->LeftUp();
    }
    EXPECT_FALSE(host.helpMode);
    ASSERT_EQ(ui.HelpCalls().size(), 1u);
    EXPECT_EQ(ui.HelpCalls()[0], std::make_pair(QStringLiteral("MORANT.HLP"), c.context));
  }
  EXPECT_EQ(loco->targetSpeed, 0);
  EXPECT_EQ(loco->auxBit, 0);
  EXPECT_TRUE(host.queue.IsEmpty());

  host.helpMode = true;
  ui.Clear();
  // The right button would normally reverse the active loco. In help mode it just ends the mode.
  w.model->RightDown();  // leaves help mode, no help, no reverse
  EXPECT_FALSE(host.helpMode);
  EXPECT_TRUE(ui.HelpCalls().empty());
  EXPECT_FALSE(loco->reversePending);
  host.helpMode = true;
  // Escape is handled here because there is a mode to leave; outside help mode the same key
  // returns false.
  EXPECT_TRUE(w.model->Key(ThrottleKey::Escape));
  EXPECT_FALSE(host.helpMode);
}

// A change code combines flags, and for kFunction the low bits may name one function, counted from
// 1. With a number one state field is redrawn, without one all four are. The speed flag causes no
// redraw on a throttle without a speed area.
TEST_F(ThrottleModelTest, NotifyRedrawsWhatChanged) {
  auto* car = AddVehicle<FunctionCar>("Wagen");
  Window& w = Open(*car);
  const ThrottleStyle style{ThrottleKind::FunctionCar, false};
  w.surface.invalid.clear();
  car->Notify(change::kFunction | 3);
  EXPECT_EQ(w.surface.invalid, (std::vector<platform::Rect>{FunctionStateRect(style, 3)}));
  w.surface.invalid.clear();
  car->Notify(change::kFunction);
  EXPECT_EQ(w.surface.invalid.size(), 4u);
  w.surface.invalid.clear();
  car->Notify(change::kSpeed);  // no speed area here
  EXPECT_TRUE(w.surface.invalid.empty());
  car->name = PadOem("Neu", kNameLength);
  // Two flags in one call are both obeyed: the new name goes to the window caption and the symbol
  // invalidates the icon box, with no other area redrawn.
  car->Notify(change::kName | change::kSymbol);
  EXPECT_EQ(w.surface.caption, QStringLiteral("Neu"));
  EXPECT_EQ(w.surface.invalid, (std::vector<platform::Rect>{kIconBox}));
  // The button list may have been announced before, so the increase is checked rather than the
  // total.
  const int before = w.surface.buttonChanges;
  car->Notify(change::kFunctionName);
  EXPECT_EQ(w.surface.buttonChanges, before + 1);
}

TEST_F(ThrottleModelTest, PaintsBarsScaleAndStateTexts) {
  auto* loco = AddVehicle<FunctionLoco>("Lok");
  loco->currentSpeed = 3;
  loco->targetSpeed = 5;
  loco->auxBit = kAuxBit;
  Window& w = Open(*loco);
  platform::RecordingDC dc;
  w.model->Paint(dc, platform::RGB(240, 240, 240));
  // Splits the recorded drawing calls by kind: filled rectangles with their brush colour, whose
  // two points are opposite corners, and text calls in drawing order.
  std::vector<std::pair<platform::Rect, platform::COLORREF>> fills;
  std::vector<const platform::RecordingDC::Call*> texts;
  for (const auto& call : dc.Calls()) {
    if (call.kind == platform::RecordingDC::Kind::FillRect)
      fills.push_back(
          {{call.points[0].x, call.points[0].y, call.points[1].x, call.points[1].y}, call.brush.color});
    if (call.kind == platform::RecordingDC::Kind::TextOut) texts.push_back(&call);
  }
  auto has = [&](platform::Rect r, platform::COLORREF c) {
    return std::find(fills.begin(), fills.end(), std::make_pair(r, c)) != fills.end();
  };
  // Two bars lie one above the other, the current speed on top and the target below. Each is red
  // up to 18 * step + 14 and grey from there to 268: step 3 ends at 68 and step 5 at 104.
  EXPECT_TRUE(has({6, 48, 68, 56}, platform::RGB(255, 0, 0)));
  EXPECT_TRUE(has({68, 48, 268, 56}, platform::RGB(127, 127, 127)));
  EXPECT_TRUE(has({6, 56, 104, 64}, platform::RGB(255, 0, 0)));
  EXPECT_TRUE(has({104, 56, 268, 64}, platform::RGB(127, 127, 127)));
  EXPECT_TRUE(has(kAuxDisplay, platform::RGB(0, 255, 255)));
  EXPECT_TRUE(has(kIconBox, platform::RGB(240, 240, 240)));
  ASSERT_EQ(texts.size(), 16u);  // 15 numbers and the aux state
  // The checks rely on drawing order: the numbers 0 to 14 come first and the auxiliary state last.
  // Each number is right-aligned at 18 * i + 12, so one- and two-digit numbers end at the same
  // place within their step.
  for (int i = 0; i <= 14; ++i) {
    const auto& t = *texts[static_cast<size_t>(i)];
    EXPECT_EQ(t.text, QString::number(i));
    EXPECT_EQ(t.points[0], (platform::Point{18 * i + 12, 68}));
    EXPECT_EQ(t.textAlign & platform::TA_RIGHT, platform::TA_RIGHT);
  }
  EXPECT_EQ(texts[15]->text, QStringLiteral(" an   "));
  EXPECT_EQ(texts[15]->points[0], (platform::Point{44, 25}));
  bool icon = false;
  for (const auto& call : dc.Calls())
    icon =
        icon || (call.kind == platform::RecordingDC::Kind::BitBlt && call.points[0] == platform::Point{5, 5});
  EXPECT_TRUE(icon);
}

// The text holds vehicle index, left, top, right, bottom, partner index and window state. A
// partner of -1 means none, and coordinates may be negative, but a vehicle index may not. Spaces
// around a field and the case of the last word do not matter.
TEST(ThrottleStateText, RoundTripAndDamagedTexts) {
  const auto parsed = ParseThrottleState(QStringLiteral("3,10,20,290,130,-1,Window"));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, (ThrottleSavedState{3, {10, 20, 290, 130}, -1, false}));
  const ThrottleSavedState icon{0, {-5, 7, 275, 117}, 4, true};
  EXPECT_EQ(FormatThrottleState(icon), QStringLiteral("0,-5,7,275,117,4,Icon"));
  EXPECT_EQ(ParseThrottleState(FormatThrottleState(icon)), icon);
  EXPECT_EQ(ParseThrottleState(QStringLiteral(" 1, 2,3,4,5 ,-1, icon ")),
            (ThrottleSavedState{1, {2, 3, 4, 5}, -1, true}));
  // Each text breaks one rule: too few or too many fields, a field that is not a number or is
  // empty, an unknown state word, a negative vehicle or the wrong separator. Parsing then yields
  // no value at all, not a partly filled state.
  for (const char* damaged :
       {"", "3,10,20,290,130,-1", "3,10,20,290,130,-1,Window,7", "x,10,20,290,130,-1,Window",
        "3,10,20,290,130,-1,Fenster", "3,10,,290,130,-1,Window", "-2,10,20,290,130,-1,Window",
        "3;10;20;290;130;-1;Window"})
    EXPECT_FALSE(ParseThrottleState(QString::fromLatin1(damaged)).has_value()) << damaged;
}

TEST_F(ThrottleModelTest, StateTextNamesVehicleWindowAndPartner) {
  // Takes index 0, so that A is 1 and B is 2 and an index left at zero would show up.
  AddVehicle<DeltaLoco>("Null");
  auto* a = AddVehicle<FunctionLoco>("A");
  auto* b = AddVehicle<FunctionLoco>("B");
  Window& w = Open(*a, {0, 0, 280, 110});
  // The rectangle is the one on the screen, not the frame: the fake adds 10 and 20, so 280 x 110
  // at the origin is saved as 10, 20, 290, 130. Once coupled, the larger window of 290 x 133 gives
  // 300 and 153.
  EXPECT_EQ(w.model->StateText(), QStringLiteral("1,10,20,290,130,-1,Window"));
  ASSERT_TRUE(w.model->CoupleWith(b));
  w.surface.minimised = true;
  EXPECT_EQ(w.model->StateText(), QStringLiteral("1,10,20,300,153,2,Icon"));
}

TEST_F(ThrottleModelTest, DoubleHeadingCouplesDrivesAndSeparates) {
  auto* a = AddVehicle<FunctionLoco>("A");
  auto* b = AddVehicle<FunctionLoco>("B");
  auto* car = AddVehicle<FunctionCar>("Wagen");
  a->acceleration = 7;
  b->acceleration = 2;
  Window& wa = Open(*a);
  Window& wb = Open(*b);
  EXPECT_FALSE(wa.model->CoupleWith(a));
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Fahrzeug kann nicht sich selbst vorgespannt werden!"));
  EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Fehler"));

  ASSERT_TRUE(wa.model->CoupleWith(b));
  EXPECT_EQ(host.closed, (std::vector<ThrottleModel*>{wb.model.get()}));
  // Destroying the second throttle must not clear b->throttle, which by now belongs to the first
  // one. The next check depends on that.
  wb.model.reset();  // the frame closes it
  EXPECT_EQ(b->throttle, wa.model.get());
  EXPECT_EQ(a->partner, b);
  EXPECT_EQ(b->partner, a);
  // The partner takes over the acceleration of the loco it is coupled to, so that both change
  // speed at the same rate.
  EXPECT_EQ(b->acceleration, 7);
  // A pair's caption keeps the padding of both names, unlike that of a single vehicle.
  EXPECT_EQ(wa.surface.caption, QStringLiteral("A               +B               "));
  EXPECT_EQ(wa.surface.frame.Width(), 290);
  EXPECT_EQ(wa.surface.frame.Height(), 133);
  const std::vector<ButtonSpec> buttons = wa.model->Buttons();
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_EQ(buttons[1], (ButtonSpec{kPartnerAuxButtonId, QStringLiteral("L&icht"), {158, 3, 228, 23}}));
  // The second auxiliary button takes the space from 158 to 228, and the button after it moves
  // from 218 to 231.
  EXPECT_EQ(buttons[2].rect.left, 231);
  EXPECT_EQ(buttons[4], (ButtonSpec{kSeparateButtonId, QStringLiteral("Tr&ennen"), {211, 83, 281, 103}}));

  ui.Clear();
  // A function car could not be coupled anyway, but the throttle already has a partner and that
  // message comes first.
  EXPECT_FALSE(wa.model->CoupleWith(car));
  EXPECT_EQ(ui.Boxes()[0].text, QStringLiteral("Der aktive Tacho befindet sich bereits im Vorspannmodus !"));

  wa.model->LeftDown({3 * 18, 60});
  wa.model->LeftUp();
  EXPECT_EQ(b->targetSpeed, 3);
  EXPECT_EQ(host.queue.CountOf(a), 3);
  EXPECT_EQ(host.queue.CountOf(b), 3);
  wa.model->ButtonClicked(kPartnerAuxButtonId);
  EXPECT_EQ(b->auxBit, kAuxBit);
  EXPECT_EQ(a->auxBit, 0);

  // Separating undoes the links on both vehicles, shrinks the window to its single size and asks
  // for a throttle for b at y = 110, directly below the restored window.
  wa.model->Key(ThrottleKey::Letter, QLatin1Char('E'));
  EXPECT_EQ(a->partner, nullptr);
  EXPECT_EQ(b->partner, nullptr);
  EXPECT_EQ(b->throttle, nullptr);
  EXPECT_EQ(wa.surface.frame, (platform::Rect{0, 0, 280, 110}));
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].vehicle, b);
  EXPECT_EQ(host.opened[0].y, 110);
}

// Every refusal of CoupleWith, in the order they are tested: the first that applies
// is shown (title "Fehler", exclamation icon) and nothing changes.
TEST_F(ThrottleModelTest, CoupleWithRefusesInItsOrder) {
  // One situation with its expected message. The set-up is a function because the vehicles it uses
  // are made anew for each row and do not exist when the table is built.
  struct Row {
    const char* what;
    // Builds the situation; returns the throttle asked and the vehicle offered.
    std::function<std::pair<ThrottleModel*, Vehicle*>()> setUp;
    const char* message;  // null: refused without a message
  };
  DeltaLoco* a = nullptr;
  DeltaLoco* b = nullptr;
  DeltaLoco* c = nullptr;
  DeltaLoco* d = nullptr;
  FunctionCar* car = nullptr;
  Vehicle* plain = nullptr;
  auto fresh = [&] {
    // Windows go before vehicles, since a model still refers to its vehicle while it is destroyed.
    windows.clear();
    host.vehicles.Clear();
    a = AddVehicle<FunctionLoco>("A");
    b = AddVehicle<FunctionLoco>("B");
    c = AddVehicle<DeltaLoco>("C");
    d = AddVehicle<MultiFunctionLoco>("D");
    car = AddVehicle<FunctionCar>("Wagen");
    plain = AddVehicle<Vehicle>("Decoder");
  };
  // The returned pointer is owned by the windows vector and is good until the next call of fresh.
  auto open = [&](Vehicle& v) { return Open(v).model.get(); };
  const Row rows[] = {
      {"a function car's throttle",
       [&] {
         return std::pair{open(*car), static_cast<Vehicle*>(a)};
       },
       "Vorspann zu dem aktuell aktiven Fahrzeugtyp nicht möglich!"},
      {"a plain decoder's throttle",
       [&] {
         return std::pair{open(*plain), static_cast<Vehicle*>(a)};
       },
       "Vorspann zu dem aktuell aktiven Fahrzeugtyp nicht möglich!"},
      {"no vehicle",
       [&] {
         return std::pair{open(*a), static_cast<Vehicle*>(nullptr)};
       },
       nullptr},
      {"no vehicle while coupled",
       [&] {
         // The throttle is coupled and no vehicle is offered. The silent refusal wins over the
         // message about an existing pair.
         ThrottleModel* t = open(*a);
         t->CoupleWith(b);
         return std::pair{t, static_cast<Vehicle*>(nullptr)};
       },
       nullptr},
      {"itself",
       [&] {
         return std::pair{open(*a), static_cast<Vehicle*>(a)};
       },
       "Fahrzeug kann nicht sich selbst vorgespannt werden!"},
      {"itself while coupled",
       [&] {
         // Two refusals apply here, and being offered itself is tested before being already
         // coupled.
         ThrottleModel* t = open(*a);
         t->CoupleWith(b);
         return std::pair{t, static_cast<Vehicle*>(a)};
       },
       "Fahrzeug kann nicht sich selbst vorgespannt werden!"},
      {"already coupled",
       [&] {
         ThrottleModel* t = open(*a);
         t->CoupleWith(b);
         return std::pair{t, static_cast<Vehicle*>(c)};
       },
       "Der aktive Tacho befindet sich bereits im Vorspannmodus !"},
      {"already coupled, offered a coupled loco",
       [&] {
         // Both sides have partners. The state of the asking throttle is tested first, so its
         // message appears and not the one about the offered loco.
         ThrottleModel* t = open(*a);
         t->CoupleWith(b);
         open(*c)->CoupleWith(d);
         return std::pair{t, static_cast<Vehicle*>(c)};
       },
       "Der aktive Tacho befindet sich bereits im Vorspannmodus !"},
      {"the offered loco's throttle has a partner",
       [&] {
         // D has no window of its own: coupling made C's throttle the throttle of D, and that
         // throttle has a partner.
         open(*c)->CoupleWith(d);
         return std::pair{open(*a), static_cast<Vehicle*>(d)};
       },
       "Gewünschte Vorspannlok bereits mit anderer Lok zusammengespannt !"},
      {"a function car offered",
       [&] {
         return std::pair{open(*a), static_cast<Vehicle*>(car)};
       },
       "Vorspann mit Funktionsmodellen nicht möglich!"},
  };
  for (const Row& row : rows) {
    fresh();
    auto [throttle, offered] = row.setUp();
    // The set-up may itself couple locos, so the records are emptied after it and hold just what
    // the refused call does.
    ui.Clear();
    host.closed.clear();
    Vehicle* partnerBefore = throttle->partner();
    // Partner and throttle links of the whole list are noted before the call and compared after
    // it, so a refusal that has changed some links already is noticed, on uninvolved vehicles too.
    std::vector<Vehicle*> partners;
    std::vector<ThrottleView*> throttles;
    for (int i = 0; i < host.vehicles.Count(); ++i) {
      partners.push_back(host.vehicles.At(i)->partner);
      throttles.push_back(host.vehicles.At(i)->throttle);
    }
    EXPECT_FALSE(throttle->CoupleWith(offered)) << row.what;
    if (row.message == nullptr) {
      EXPECT_TRUE(ui.Boxes().empty()) << row.what;
    } else {
      ASSERT_EQ(ui.Boxes().size(), 1u) << row.what;
      EXPECT_EQ(ui.Boxes()[0].text, QString::fromUtf8(row.message)) << row.what;
      EXPECT_EQ(ui.Boxes()[0].caption, QStringLiteral("Fehler")) << row.what;
      EXPECT_EQ(ui.Boxes()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION) << row.what;
    }
    EXPECT_EQ(throttle->partner(), partnerBefore) << row.what;
    EXPECT_TRUE(host.closed.empty()) << row.what;
    for (int i = 0; i < host.vehicles.Count(); ++i) {
      EXPECT_EQ(host.vehicles.At(i)->partner, partners[static_cast<size_t>(i)]) << row.what;
      EXPECT_EQ(host.vehicles.At(i)->throttle, throttles[static_cast<size_t>(i)]) << row.what;
    }
  }
}

// On the line a pair is two locos: each ramps through its own steps, and a reverse
// brakes both and sends one direction change to each, once it stands.
TEST_F(ThrottleModelTest, APairDrivesBothLocosStepByStepAndReversesEachOnce) {
  auto* a = AddVehicle<FunctionLoco>("A");
  auto* b = AddVehicle<DeltaLoco>("B");
  a->address = 20;
  b->address = 24;
  a->acceleration = 2;
  b->acceleration = 9;
  a->auxBit = kAuxBit;
  Window& w = Open(*a);
  w.model->Activate();
  ASSERT_TRUE(w.model->CoupleWith(b));
  EXPECT_EQ(b->acceleration, 2);
  // A loco without functions gets no button and no display of its light.
  for (const ButtonSpec& button : w.model->Buttons())
    EXPECT_NE(button.id, kPartnerAuxButtonId);

  platform::ManualClock clock;
  // Time moves only when drain advances the clock, so the result does not depend on how fast the
  // test runs.
  clock.Set(100000);
  platform::ScopedClock scoped(clock);
  test::RecordingOutput out;
  // Serves the queue in ticks of 110 ms until it is empty. The limit of 500 ticks ends the loop if
  // entries keep coming back, and the value checks then fail instead of the test hanging.
  auto drain = [&] {
    for (int tick = 0; tick < 500 && !host.queue.IsEmpty(); ++tick) {
      host.queue.Serve(out, platform::GetTickCount());
      clock.Advance(110);
    }
  };
  auto valuesFor = [&](int address) {
    std::vector<int> values;
    for (const test::Sent& sent : out.sent)
      if (sent.address == address) values.push_back(sent.value);
    return values;
  };
  w.model->Key(ThrottleKey::Right);
  w.model->Key(ThrottleKey::Right);
  w.model->Key(ThrottleKey::Right);
  drain();
  // The values sent are the speed step plus 16 while the light is on: loco 20 gets 17, 18, 19 and
  // loco 24, which has no light, gets 1, 2, 3.
  EXPECT_EQ(valuesFor(20), (std::vector<int>{17, 18, 19}));
  EXPECT_EQ(valuesFor(24), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a->currentSpeed, 3);
  EXPECT_EQ(b->currentSpeed, 3);

  out.sent.clear();
  w.model->Key(ThrottleKey::Minus);
  drain();
  // From step 3 each loco brakes through 2, 1 and 0, gets the direction change 15 once and then 0
  // again. With the light's 16 added that reads 18, 17, 16, 31, 16.
  EXPECT_EQ(valuesFor(20), (std::vector<int>{18, 17, 16, 31, 16}));
  EXPECT_EQ(valuesFor(24), (std::vector<int>{2, 1, 0, 15, 0}));

  // The partner's light has its own key, the second letter of its label.
  auto* c = AddVehicle<FunctionLoco>("C");
  Window& w2 = Open(*c);
  auto* d = AddVehicle<FunctionLoco>("D");
  ASSERT_TRUE(w2.model->CoupleWith(d));
  // This throttle was never activated, yet its letter keys work; they act on the throttle that
  // receives them.
  EXPECT_TRUE(w2.model->Key(ThrottleKey::Letter, QLatin1Char('i')));
  EXPECT_EQ(d->auxBit, kAuxBit);
  EXPECT_EQ(c->auxBit, 0);
  EXPECT_TRUE(w2.model->Key(ThrottleKey::Letter, QLatin1Char('l')));
  EXPECT_EQ(c->auxBit, kAuxBit);
}

// Coupling copies the first loco's function states to the partner, and from then on one button
// switches both. Button 2 is states[1].
TEST_F(ThrottleModelTest, AMultiFunctionPairSharesTheFunctions) {
  auto* a = AddVehicle<MultiFunctionLoco>("A");
  auto* b = AddVehicle<MultiFunctionLoco>("B");
  a->functions.states = {1, 0, 1, 0};
  Window& w = Open(*a);
  ASSERT_TRUE(w.model->CoupleWith(b));
  EXPECT_EQ(b->functions.states, a->functions.states);
  w.model->ToggleFunctionButton(2);
  EXPECT_EQ(a->functions.states[1], 1);
  EXPECT_EQ(b->functions.states[1], 1);
}

TEST_F(ThrottleModelTest, ClosingKeepsThePairButClearsTheWindowLinks) {
  auto* a = AddVehicle<DeltaLoco>("A");
  auto* b = AddVehicle<DeltaLoco>("B");
  Window& w = Open(*a);
  w.model->Activate();
  ASSERT_TRUE(w.model->CoupleWith(b));
  // Destroying the model clears the throttle link of both locos, because the partner pointed to
  // this throttle as well, and takes it out of the registry. The partner links belong to the
  // vehicles and outlive the window.
  w.model.reset();
  EXPECT_EQ(a->throttle, nullptr);
  EXPECT_EQ(b->throttle, nullptr);
  EXPECT_EQ(a->partner, b);
  EXPECT_EQ(host.registry.Active(), nullptr);
  EXPECT_TRUE(host.registry.Open().empty());
  EXPECT_EQ(host.menuStates.back(), 2);
}

}  // namespace
}  // namespace morant
