// Speed-measurement fields: the measurement between two contacts, the rounding, the
// accuracy message, the scale buttons, the contacts in the registry and the record.
#include "elements/textfield/speed_field.h"

#include <gtest/gtest.h>

#include "elements/element_types.h"
#include "elements/textfield/text_field_parameters.h"
#include "elements/textfield/text_field_types.h"
#include "platform/clock.h"
#include "tests/elements/fake_owner.h"

namespace taviro {
namespace {

// Checks a field that times a train between two contacts and shows its prototype speed. Word packs
// a contact message as the field receives it, decoder in the low byte and contact in the high
// byte, so decoder 3 with contact 2 is 0x0203. The closing start contact takes the time from the
// manual clock, the closing end contact turns the elapsed time into a speed, and length and scale
// factor make the shown number of it. The tests after the measurements cover rounding, the
// dialog's helper functions, contact registration, the stored record, drawing and the palette.
uint16_t Word(int decoder, int contact) {
  return static_cast<uint16_t>(decoder | (contact << 8));
}

// The order of the members matters: the clock is made current before the field exists, and since
// destruction runs backwards, the field goes before its owner and the clock.
struct Fixture : ::testing::Test {
  platform::ManualClock clock{5000};
  platform::ScopedClock scoped{clock};
  test::FakeOwner owner;
  SpeedField field{&owner, 40, 60, 20, 0};
  void SetUp() override {
    field.Decoder = 3;
    field.Contact = 1;
    field.endDecoder = 3;
    field.endContact = 2;
  }
  // The start contact closes, elapsed ms pass, the end contact closes.
  QString Run(int stretch, int scale, uint32_t elapsed) {
    field.stretchLength = static_cast<int16_t>(stretch);
    field.scaleFactor = static_cast<int16_t>(scale);
    field.ContactChanged(Word(3, 1), true, nullptr);
    clock.Advance(elapsed);
    field.ContactChanged(Word(3, 2), true, nullptr);
    return field.Text();
  }
};

struct SpeedCase {
  int stretch, scale;
  uint32_t elapsed;
  const char* shown;
};

using SpeedFieldMeasurement = Fixture;

TEST_F(SpeedFieldMeasurement, PrototypeSpeedsBetweenTheContacts) {
  // The speed is length in cm / time in ms x 36 x scale factor, since 1 cm/ms is 10 m/s or 36
  // km/h. For the fourth row that is 999 x 36 x 220 = 7912080, far more than 16 bits hold.
  const SpeedCase cases[] = {
      {100, 87, 3132, "100 km/h"},  // 100 / 3132 x 36 x 87 = 100.0
      {50, 160, 1000, "288 km/h"},  // 0.05 x 36 x 160
      {100, 87, 6264, "50 km/h"},  {999, 220, 1, "7912080 km/h"}, {1, 1, 72, "1 km/h"},  // 0.5 rounds up
      {1, 1, 73, "0 km/h"},                                                              // 0.493
      {100, 87, 0, "0 km/h"},  // start and end in the same poll: speed 0, no division
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.stretch, c.scale, c.elapsed), QString::fromUtf8(c.shown))
        << c.stretch << " " << c.elapsed;
    // The end contact closes the measurement in every case, also when no time has passed.
    EXPECT_FALSE(field.Measuring());
  }
}

TEST_F(SpeedFieldMeasurement, StartShowsDashesAndOnlyTheRightContactsCount) {
  field.ContactChanged(Word(3, 2), true, nullptr);  // the end without a start
  EXPECT_EQ(field.Text(), QStringLiteral("km/h"));
  field.ContactChanged(Word(3, 1), false, nullptr);  // opening
  EXPECT_FALSE(field.Measuring());
  field.ContactChanged(Word(3, 1), true, nullptr);
  EXPECT_EQ(field.Text(), QStringLiteral("--- km/h"));
  clock.Advance(1000);
  // A second closing must not restart the timing. The spans add up to 1000 + 2132 = 3132 ms, which
  // gives 100 km/h with the field's default length and scale; counted from here it would be about
  // 147.
  field.ContactChanged(Word(3, 1), true, nullptr);  // the start again while measuring
  clock.Advance(2132);
  field.ContactChanged(Word(3, 2), false, nullptr);
  // The end contact has only opened, and just its closing ends a measurement.
  EXPECT_TRUE(field.Measuring());
  // A right click clears the display but the measurement runs on.
  field.Operate(0);
  EXPECT_EQ(field.Text(), QStringLiteral("km/h"));
  field.ContactChanged(Word(3, 2), true, nullptr);
  EXPECT_EQ(field.Text(), QStringLiteral("100 km/h"));
}

TEST(SpeedFieldRounding, HalvesAwayFromZero) {
  // The halves tell the rule apart from others: rounding to even would make 2.5 a 2, and adding
  // 0.5 and cutting down would make -0.5 a 0 instead of -1.
  const std::pair<double, int> cases[] = {{0.0, 0},    {0.4999, 0}, {0.5, 1},   {1.5, 2},       {2.5, 3},
                                          {2.4999, 2}, {-0.5, -1},  {-2.5, -3}, {99.9999, 100}, {287.5, 288}};
  for (const auto& [value, rounded] : cases)
    EXPECT_EQ(RoundHalfAway(value), rounded) << value;
  // InitialSpeed gives the speed of the model that reads 100 km/h at its scale factor. Shown at
  // 160 instead of 87, the same speed is 100 x 160 / 87 = 183.9, rounded to 184.
  EXPECT_EQ(PrototypeSpeed(InitialSpeed(87), 87), 100);
  EXPECT_EQ(PrototypeSpeed(InitialSpeed(87), 160), 184);
  // No elapsed time counts as speed 0, so there is no division by zero.
  EXPECT_EQ(MeasuredSpeed(100, 0), 0.0);
}

TEST(SpeedFieldAccuracy, NewFieldSpeaksOf100KmhAndThreeKmh) {
  SpeedField field;
  EXPECT_EQ(
      SpeedFieldAccuracy(field, 100, 87),
      QStringLiteral(
          "Bei einer Meßstrecke der Länge 100 cm beträgt die Meßgenauigkeit bei 100 km/h etwa ± 3 km/h."));
  // A field the dialog cannot read yet shows nothing.
  EXPECT_FALSE(SpeedFieldAccuracy(field, std::nullopt, 87));
  // The result is an optional, so this checks that there is no message at all; an empty text would
  // count as true.
  EXPECT_FALSE(SpeedFieldAccuracy(field, 100, std::nullopt));
}

TEST(SpeedFieldAccuracy, SpeedZeroHasAMessageOfItsOwn) {
  SpeedField field;
  // With speed 0 there is no accuracy to state in km/h, so the message speaks of contacts closing
  // at the same time and has no "±".
  field.speed = 0;
  const std::optional<QString> text = SpeedFieldAccuracy(field, 100, 87);
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->contains(QStringLiteral("gleichzeitig")));
  EXPECT_FALSE(text->contains(QStringLiteral("±")));
}

TEST(SpeedFieldDialog, ScaleButtons) {
  EXPECT_EQ(ScaleButtonFor(160), 163);  // "N"
  EXPECT_EQ(ScaleButtonFor(87), 161);
  // A factor without a button of its own selects the "other" button, which in turn has no factor
  // to offer.
  EXPECT_EQ(ScaleButtonFor(100), kIdScaleOther);
  EXPECT_EQ(FactorOfScaleButton(163), 160);
  EXPECT_EQ(FactorOfScaleButton(164), 220);
  EXPECT_FALSE(FactorOfScaleButton(kIdScaleOther));
  SpeedFieldParameters v;
  v.scaleFactor = 221;
  EXPECT_EQ(FirstInvalidSpeedField(v), kIdScaleFactor);
  // 220 is the highest factor accepted, 221 the first refused. With it corrected, the check moves
  // on to the end contact, where 17 is too high.
  v.scaleFactor = 220;
  v.endContact = 17;
  EXPECT_EQ(FirstInvalidSpeedField(v), kIdEndContact);
}

TEST(SpeedFieldDialog, RegisteredOnlyWithAllFourContactsAndLeavesWithTheOldOnes) {
  test::FakeOwner owner;
  SpeedField field(&owner, 0, 0, 20, 0);
  // A new field has no contacts yet, so registering it must reach the owner with nothing.
  field.RegisterContacts();
  EXPECT_TRUE(owner.registered.empty());

  SpeedFieldParameters v = SpeedFieldParametersOf(field);
  v.startDecoder = 3;
  v.startContact = 1;
  v.endDecoder = 4;
  // True means that a value changed, not that the field is registered; registration also needs all
  // four numbers to be non-zero.
  EXPECT_TRUE(ApplySpeedFieldParameters(field, v));
  EXPECT_FALSE(field.Registered());  // end contact still 0
  v.endContact = 9;
  EXPECT_TRUE(ApplySpeedFieldParameters(field, v));
  EXPECT_TRUE(field.Registered());
  // The start contact is registered first and the end contact second, so index 1 is the end
  // contact here and in the list of removals.
  ASSERT_EQ(owner.registered.size(), 2u);
  EXPECT_EQ(owner.registered[1], std::make_tuple(static_cast<const Element*>(&field), 4, 9));

  // The end contact set to 0: the field leaves the registry with the contacts it had.
  v.endContact = 0;
  const double speed = field.speed;
  EXPECT_TRUE(ApplySpeedFieldParameters(field, v));
  EXPECT_FALSE(field.Registered());
  ASSERT_EQ(owner.unregistered.size(), 2u);
  // The removal names contact 9, not the new 0, so the field must leave the registry before its
  // values are overwritten; otherwise the old entry would stay with the owner.
  EXPECT_EQ(owner.unregistered[1], std::make_tuple(static_cast<const Element*>(&field), 4, 9));
  EXPECT_EQ(field.speed, speed);
  // The same values applied again change nothing and report false.
  EXPECT_FALSE(ApplySpeedFieldParameters(field, v));
}

TEST(SpeedFieldRecord, EveryRecordSurvivesLoadAndSaveByteForByte) {
  platform::TypeRegistry registry;
  // The types must be registered before reading, because GetObject finds the class to create
  // through this registry.
  RegisterElementTypes(registry);
  SpeedField field(nullptr, 100, 40, 20, 0);
  EXPECT_EQ(field.Width, 48);
  field.Decoder = 2;
  field.Contact = 5;
  field.endDecoder = 31;
  field.endContact = 16;
  field.scaleFactor = 160;
  field.stretchLength = 999;
  field.SetText(QStringLiteral("288 km/h"));
  platform::OutStream out;
  out.PutObject(field);
  platform::OutStream textPart;
  field.TextField::Write(textPart);
  // The object's record is 2 bytes in front, then what a plain text field writes, then 6 bytes of
  // the speed field's own.
  EXPECT_EQ(out.Size(), 2 + textPart.Size() + 6);

  platform::InStream in(out.Data(), &registry);
  std::unique_ptr<platform::Streamable> read = in.GetObject();
  auto* copy = dynamic_cast<SpeedField*>(read.get());
  ASSERT_NE(copy, nullptr);
  // The last display stays until the next measurement; the speed is 100 km/h's.
  EXPECT_EQ(copy->Text(), QStringLiteral("288 km/h"));
  EXPECT_EQ(copy->startTick, 0u);
  // The loaded speed does not follow the stored text: it is the starting value for the loaded
  // scale factor and reads 100 km/h at 160 while the display still says 288.
  EXPECT_EQ(PrototypeSpeed(copy->speed, 160), 100);
  platform::OutStream again;
  again.PutObject(*copy);
  // Writing the copy again must give the same bytes, so nothing is lost or changed between loading
  // and saving.
  EXPECT_EQ(again.Data(), out.Data());
}

TEST(SpeedFieldDrawing, BoxSizedForTheSampleTextIsRightAligned) {
  SpeedField field(nullptr, 100, 40, 20, 0);
  platform::RecordingDC dc;
  field.Draw(dc, false);
  // Asserted first, since the calls at index 0 and 1 are read below: the box is drawn before the
  // text.
  ASSERT_GE(dc.Calls().size(), 2u);
  EXPECT_EQ(dc.Calls()[0].kind, platform::RecordingDC::Kind::Rectangle);
  const auto& text = dc.Calls()[1];
  EXPECT_EQ(text.text, QStringLiteral("km/h"));
  EXPECT_EQ(text.textAlign, platform::TA_RIGHT);
  EXPECT_EQ(text.bkMode, platform::TRANSPARENT);
  // "8888 km/h" is 9 characters of 6 pixels, from X + 1.
  EXPECT_EQ(field.TextRect().right, 100 + 1 + 54);
  // With right alignment the text's x is its right end, 2 pixels inside the box: 155 - 2 = 153.
  EXPECT_EQ(text.points.front().x, 100 + 1 + 54 - 2);
  ConnectionPoints p{};
  EXPECT_EQ(field.GetConnectionPoints(-4, p), 0);
}

TEST(TextFieldPalette, GroupsElevenAndSixteen) {
  const auto speed = TextFieldPaletteSamples(kSpeedFieldPaletteGroup, nullptr, 300);
  ASSERT_EQ(speed.size(), 1u);
  EXPECT_NE(dynamic_cast<SpeedField*>(speed[0].get()), nullptr);
  EXPECT_EQ(speed[0]->Y, 135);
  EXPECT_EQ(speed[0]->InPalette, 1);
  const auto texts = TextFieldPaletteSamples(kTextFieldPaletteGroup, nullptr, 5);
  ASSERT_EQ(texts.size(), 4u);
  // The samples come in the order of their kinds, 0 to 3, one below the other at the same X.
  for (uint8_t kind = 0; kind < 4; ++kind) {
    EXPECT_EQ(texts[kind]->Kind, kind);
    EXPECT_EQ(texts[kind]->X, 5);
  }
  // The second sample starts at 30: the first one's top at 5, its height of 20 and a gap of 5.
  EXPECT_EQ(texts[1]->Y, 5 + 20 + 5);
  EXPECT_TRUE(TextFieldPaletteSamples(3, nullptr, 5).empty());
}

}  // namespace
}  // namespace taviro
