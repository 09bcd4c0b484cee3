// Text fields: the four writing directions, drawing, the links to the elements under
// the text, rescaling, the dialog's model and the record.
#include "elements/textfield/text_field.h"

#include <gtest/gtest.h>

#include "elements/element_types.h"
#include "elements/textfield/text_field_parameters.h"
#include "elements/tracks/track.h"
#include "tests/elements/fake_owner.h"

namespace taviro {
namespace {

using platform::Point;

// Covers a text field's life: layout per direction, drawing, measuring, linking to tracks, dialog
// changes and the stored record. Measure comes before each check that depends on the text's width,
// since the label's extent starts at 0 and TextRect, the hit test, the outline and the number of
// connection points grow from it. The drawing context records calls instead of painting. Fields
// get a null owner except where the owner's part is tested: collecting invalidations or supplying
// the page font.
struct DirectionCase {
  uint8_t kind;
  int16_t angle;
  int16_t width, height;
  LabelLayout label;  // extent 0 until measured
};

TEST(TextFieldDirections, CellShiftsAndAdjustmentsOfEveryKindAtGrid20) {
  // s = 20, h = 13 (h / 2 = 6): the cells and offsets written out from the table of
  // writing directions.
  const DirectionCase cases[] = {
      {0, 0, 30, 20, {0, 0, 0, 0, 10 - 6, 1, 0}},
      {1, -900, 20, 30, {0, 0, 0, 6 + 10, 0, 0, 1}},
      {2, 450, 30, 30, {0, 0, 0, 0, 10 + 20 - 6, 0, -2}},
      {3, -450, 30, 30, {0, 0, 0, 6, 10, 1, -1}},
  };
  for (const auto& c : cases) {
    TextField t(nullptr, 40, 60, 20, c.kind);
    // The kind is streamed as int because a uint8_t prints as a character, which for 0 to 3 would
    // be unreadable in a failure.
    EXPECT_EQ(t.LabelAngle, c.angle) << int(c.kind);
    EXPECT_EQ(t.font.escapement, c.angle);
    EXPECT_EQ(t.font.orientation, c.angle);
    EXPECT_EQ(t.Width, c.width) << int(c.kind);
    EXPECT_EQ(t.Height, c.height) << int(c.kind);
    // The offsets follow the direction. For kind 2 the vertical one is 10 + 20 - 6 = 24, so rising
    // text starts low in its cell of 30 pixels, while kind 0 gets 10 - 6 = 4.
    EXPECT_EQ(t.LabelRecord, c.label) << int(c.kind);
  }
}

TEST(TextFieldDirections, NewFieldShowsTextInArial13BlackOnTheWindowColour) {
  TextField t(nullptr, 40, 60, 20, kTextHorizontal);
  EXPECT_EQ(t.Text(), QStringLiteral("Text"));
  EXPECT_EQ(t.font.Face(), QStringLiteral("Arial"));
  EXPECT_EQ(t.font.height, 13);
  EXPECT_EQ(t.colour, 0u);
  EXPECT_EQ(t.backgroundMode, kTextOpaque);
  EXPECT_EQ(t.DrawOrder(), 9);
  EXPECT_EQ(t.MoveStep(), 10);
  EXPECT_EQ(t.DisplayName(), QStringLiteral(" Beschriftung"));

  platform::RecordingDC dc;
  t.Draw(dc, true);
  // Fatal on purpose: front() on an empty list would be undefined.
  ASSERT_FALSE(dc.Calls().empty());
  const auto& call = dc.Calls().front();
  EXPECT_EQ(call.kind, platform::RecordingDC::Kind::TextOut);
  EXPECT_EQ(call.text, QStringLiteral("Text"));
  // x is 40 plus offset 0 plus adjustment 1; y is 60 plus offset 10 - 6 = 4 with adjustment 0.
  EXPECT_EQ(call.points.front(), (Point{40 + 1, 60 + 4}));
  EXPECT_EQ(call.bkMode, platform::OPAQUE);
  EXPECT_EQ(call.font.height, 13);
  EXPECT_EQ(call.color, 0u);
  // The context is given back as it was.
  EXPECT_EQ(dc.GetBkMode(), platform::OPAQUE);
  EXPECT_EQ(dc.CurrentFont(), platform::LogFont{});
}

TEST(TextFieldDirections, DownwardsAndDiagonalTextIsWrittenTurned) {
  // Only the first entry names std::pair; the other braces take the type deduced from it. Angles
  // are in tenths of a degree, counter-clockwise, as in a Windows LOGFONT, so -900 reads
  // downwards.
  for (const auto& [kind, angle] :
       {std::pair{kTextDownwards, -900}, {kTextRising, 450}, {kTextFalling, -450}}) {
    TextField t(nullptr, 0, 0, 20, kind);
    t.backgroundMode = kTextTransparent;
    platform::RecordingDC dc;
    t.Draw(dc, false);
    ASSERT_FALSE(dc.Calls().empty());
    EXPECT_EQ(dc.Calls().front().font.escapement, angle);
    EXPECT_EQ(dc.Calls().front().bkMode, platform::TRANSPARENT);
  }
}

TEST(TextFieldGeometry, MeasuredTextWidensTheRectangleThatHitsAndOutlines) {
  TextField t(nullptr, 40, 60, 20, kTextHorizontal);
  t.SetText(QStringLiteral("Bahnhof Nord"));  // 12 characters of 6 pixels in the recording context
  platform::RecordingDC dc;
  t.Measure(&dc);
  // The right edge is 40 + 1 + 72 = 113, where the 1 is the horizontal adjustment of kind 0. The
  // height stays that of the cell, 60 to 80.
  EXPECT_EQ(t.TextRect(), (platform::Rect{40, 60, 41 + 72, 80}));
  EXPECT_TRUE(t.HitTest({112, 65}));
  // The right edge is exclusive: 112 is the last column that hits.
  EXPECT_FALSE(t.HitTest({113, 65}));
  EXPECT_FALSE(t.HitTest({39, 65}));
  Outline o;
  t.GetOutline(o);
  EXPECT_EQ(o[0], (Point{40, 60}));
  // The outline uses inclusive corners, so this one is a pixel short of the rectangle's 113 and
  // 80.
  EXPECT_EQ(o[2], (Point{112, 79}));
  platform::Rect bounds;
  t.GetBounds(bounds);
  EXPECT_EQ(bounds, t.TextRect());
}

TEST(TextFieldGeometry, TextOfAtMost32Characters) {
  TextField t;
  t.SetText(QString(40, QLatin1Char('x')));
  EXPECT_EQ(t.Text().size(), kTextFieldLength);
  // The array has 33 places, so a text cut to 32 characters still ends in a terminator at index
  // 32.
  EXPECT_EQ(t.text[32], 0);
  t.SetText(QStringLiteral("Weiß"));
  EXPECT_EQ(t.Text(), QStringLiteral("Weiß"));
}

TEST(TextFieldGeometry, RescalingWithAutomaticFontSizeFollowsTheGrid) {
  TextField t(nullptr, 40, 60, 20, kTextHorizontal);
  t.RescaleWithFont(30, true);
  // Not the old height stretched: 13 * 30 / 20 would give 19. The height is chosen anew for the
  // grid.
  EXPECT_EQ(t.font.height, 18);
  EXPECT_EQ(t.Width, 45);
  EXPECT_EQ(t.LabelRecord.offsetY, 30 / 2 - 9);
  t.RescaleWithFont(20, false);
  // Without the automatic size the font keeps its 18 although the grid is back at 20.
  EXPECT_EQ(t.font.height, 18);
}

struct PointCase {
  uint8_t kind;
  Point first, second;
};

TEST(TextFieldLinks, ConnectionPointsOfEveryKind) {
  const PointCase cases[] = {
      {0, {40, 70}, {50, 70}},
      {1, {50, 60}, {50, 70}},
      {2, {40 + 5 + 10, 60 + 5 + 10}, {40 + 5 + 20, 60 + 5}},
      {3, {40 + 5, 60 + 5 + 10}, {40 + 5 + 10, 60 + 5 + 20}},
  };
  for (const auto& c : cases) {
    TextField t(nullptr, 40, 60, 20, c.kind);
    ConnectionPoints p{};
    // Text offers its points in direction -4 only; asking for -3 gives a count of 0.
    EXPECT_EQ(t.GetConnectionPoints(-3, p), 0);
    ASSERT_GE(t.GetConnectionPoints(-4, p), 2) << int(c.kind);
    EXPECT_EQ(p[0], c.first) << int(c.kind);
    EXPECT_EQ(p[1], c.second) << int(c.kind);
  }
  // 16 at most, however long the text.
  TextField longText(nullptr, 0, 0, 20, kTextHorizontal);
  // 32 characters of 6 pixels make 192 pixels. At one point every 10 pixels that is more than 16,
  // so the cap takes effect.
  longText.SetText(QString(32, QLatin1Char('W')));
  platform::RecordingDC dc;
  longText.Measure(&dc);
  ConnectionPoints p{};
  EXPECT_EQ(longText.GetConnectionPoints(-4, p), kMaxConnectionPoints);
}

TEST(TextFieldLinks, TextLinksToEveryTrackUnderItAndBothForgetEachOther) {
  Track a(nullptr, 40, 60, 20, kTrackHorizontal);
  Track b(nullptr, 60, 60, 20, kTrackHorizontal);
  Track c(nullptr, 80, 60, 20, kTrackHorizontal);
  auto t = std::make_unique<TextField>(nullptr, 40, 60, 20, kTextHorizontal);
  t->SetText(QStringLiteral("Gleis 1 bis 3"));
  platform::RecordingDC dc;
  t->Measure(&dc);
  ConnectToNeighbours(*t, {&a, &b, &c});
  // The centres of the tracks are the text's points 2, 4 and 6.
  EXPECT_EQ(t->Attached(2), &a);
  // Attached counts from 1 and the points lie 10 pixels apart from x = 40. The centre of b is at
  // 70 = 40 + 3 * 10, the fourth point.
  EXPECT_EQ(t->Attached(4), &b);
  EXPECT_EQ(t->Attached(6), &c);
  // A track holds its text at link -3, while the text itself searches in direction -4.
  EXPECT_EQ(a.Links[-3], t.get());
  EXPECT_EQ(c.Links[-3], t.get());

  // Removing a track clears it from the text; removing the text clears the tracks.
  t->Unlink(&b);
  b.Unlink(t.get());
  EXPECT_EQ(t->Attached(4), nullptr);
  // Destroying the text while the tracks live on shows that its destructor clears their links. The
  // text is held by unique_ptr for this.
  t.reset();
  EXPECT_EQ(a.Links[-3], nullptr);
  EXPECT_EQ(c.Links[-3], nullptr);
}

TEST(TextFieldDialog, OnlyARealChangeIsTakenAndAnnounced) {
  test::FakeOwner owner;
  TextField t(&owner, 40, 60, 20, kTextRising);
  TextFieldParameters values = TextFieldParametersOf(t);
  // Drops whatever was announced before, so that the counts below belong to the Apply calls alone.
  owner.invalidated.clear();
  EXPECT_FALSE(ApplyTextFieldParameters(t, values));
  EXPECT_TRUE(owner.invalidated.empty());

  values.opaque = false;
  EXPECT_TRUE(ApplyTextFieldParameters(t, values));
  EXPECT_EQ(t.backgroundMode, kTextTransparent);
  EXPECT_EQ(owner.invalidated.size(), 2u);

  // A font from the font choice is turned to the field's direction.
  values.font.height = 20;
  // An escapement of 0 must not reach the field: it ends up with 450, the angle of kind 2.
  values.font.escapement = 0;
  values.text = QStringLiteral("Abzweig");
  values.colour = platform::RGB(255, 0, 0);
  EXPECT_TRUE(ApplyTextFieldParameters(t, values));
  EXPECT_EQ(t.font.escapement, 450);
  EXPECT_EQ(t.font.height, 20);
  EXPECT_EQ(t.Text(), QStringLiteral("Abzweig"));
  EXPECT_EQ(t.colour, platform::RGB(255, 0, 0));
  // The offset is worked out again from the new height: half of 20 is 10, so 10 + 20 - 10 = 20
  // instead of the 24 at height 13.
  EXPECT_EQ(t.LabelRecord.offsetY, 10 + 20 - 10);
}

TEST(TextFieldDialog, PageFontGoesThroughTheWindow) {
  struct Owner : test::FakeOwner {
    void ApplyTextFont(Element& e) override { e.SetFont(font, platform::RGB(0, 0, 255)); }
    platform::LogFont font;
  } owner;
  owner.font.height = 17;
  TextField t(&owner, 0, 0, 20, kTextFalling);
  // The call goes to the owner, which answers with SetFont on the same element. SetFont turns the
  // font to -450, as the field's direction demands.
  t.ApplyPageFont();
  EXPECT_EQ(t.font.height, 17);
  EXPECT_EQ(t.font.escapement, -450);
  EXPECT_EQ(t.colour, platform::RGB(0, 0, 255));
}

// PutObject writes the 2-byte type in front of what Write produces, so comparing two results
// covers both type and content.
QByteArray RecordOf(const platform::Streamable& s) {
  platform::OutStream out;
  out.PutObject(s);
  return out.Data();
}

TEST(TextFieldRecord, EveryRecordSurvivesLoadAndSaveByteForByte) {
  platform::TypeRegistry registry;
  RegisterElementTypes(registry);
  for (uint8_t kind = 0; kind < 4; ++kind) {
    for (int16_t mode : {kTextOpaque, kTextTransparent}) {
      TextField t(nullptr, 40, 60, 24, kind);
      t.backgroundMode = mode;
      t.colour = platform::RGB(1, 2, 3);
      t.font.weight = platform::FW_BOLD;
      // What follows the terminator is kept as it was.
      t.SetText(QStringLiteral("Lokschuppen"));
      // The terminator of the 11 characters is at index 11. Places 20 and 32 lie behind it, so
      // Text() ignores them, yet both must come back from the record.
      t.text[20] = 'x';
      t.text[32] = '!';
      const QByteArray bytes = RecordOf(t);
      // Type, the track element's record, colour, font, background, text.
      ASSERT_EQ(t.StreamType(), 2660);
      platform::OutStream base;
      // The qualified call bypasses the override and writes the base part alone, so its size can
      // be counted separately.
      t.TrackElement::Write(base);
      // With a base part of 31 bytes this makes 2 + 31 + 4 + 50 + 2 + 33 = 122.
      EXPECT_EQ(bytes.size(), 2 + base.Size() + 4 + 50 + 2 + 33);
      platform::InStream in(bytes, &registry);
      std::unique_ptr<platform::Streamable> read = in.GetObject();
      ASSERT_TRUE(read) << int(kind);
      auto* copy = dynamic_cast<TextField*>(read.get());
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(copy->LabelAngle, t.LabelAngle);
      EXPECT_EQ(copy->Text(), QStringLiteral("Lokschuppen"));
      EXPECT_EQ(RecordOf(*copy), bytes) << int(kind);
    }
  }
}

TEST(TextFieldRecord, AnUnknownDirectionIsADamagedRecord) {
  TextField t;
  platform::OutStream out;
  t.Write(out);
  QByteArray bytes = out.Data();
  // Seven fields of 2 bytes put Kind at offset 14. Only 0 to 3 are directions, so Read has to
  // refuse the 7.
  bytes[14] = 7;  // Kind, after seven 16-bit fields
  TextField copy;
  platform::InStream in(bytes);
  EXPECT_FALSE(copy.Read(in));
}

}  // namespace
}  // namespace taviro
