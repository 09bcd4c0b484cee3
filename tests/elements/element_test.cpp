// The element base: geometry, rescaling, links, states, labels, dialog placement
// and the 2600 record.
#include "elements/element.h"

#include <gtest/gtest.h>

#include "elements/property_dialog.h"
#include "platform/ui.h"
#include "tests/elements/fake_owner.h"

namespace taviro {
namespace {

using platform::Point;
using platform::Rect;

// Other tests here build on these defaults, above all the one-cell size taken from the grid and
// the empty links.
TEST(ElementConstruction, StartsAsOneUnmarkedCellWithNoLinks) {
  Element e(nullptr, 40, 60, 20, 3);
  EXPECT_EQ(e.Width, 20);
  EXPECT_EQ(e.Height, 20);
  EXPECT_EQ(e.Kind, 3);
  EXPECT_EQ(e.Mark, kMarkNone);
  EXPECT_EQ(e.Operable, 0);
  EXPECT_EQ(e.TrialPath, 1);
  EXPECT_EQ(e.Reserved, (std::array<uint8_t, 4>{255, 255, 255, 255}));
  // Link indices run from -4 to 3: the straight directions are 0 to 3, the diagonal ones are
  // negative.
  for (int i = -4; i <= 3; ++i)
    EXPECT_EQ(e.Link(i), nullptr) << i;
  EXPECT_EQ(e.DisplayName(), " nichts");
  EXPECT_EQ(e.ExitDirection(2), 2);
}

// from and to are grid sizes; value goes into both coordinates and both insets, which must all end
// up as expected.
struct RescaleCase {
  int16_t from, to, value, expected;
};

// Each field becomes value * to / from, cut towards zero: 50 * 20 / 30 = 33.3 gives 33, and -50
// gives -33, not -34. The product needs more than 16 bits: 1700 * 40 = 68000 before the division
// by 20 gives 3400.
TEST(ElementRescale, ScalesEveryGeometryFieldAndTruncates) {
  const RescaleCase cases[] = {
      {20, 30, 40, 60},
      {30, 20, 50, 33},
      {20, 10, 30, 15},
      {20, 40, -30, -60},
      {30, 20, -50, -33},
      // Products beyond 16 bits stay right instead of wrapping round.
      {20, 40, 1700, 3400},
  };
  for (const auto& c : cases) {
    Element e(nullptr, c.value, c.value, c.from);
    e.InsetX = e.InsetY = c.value;
    e.Rescale(c.to);
    EXPECT_EQ(e.X, c.expected) << c.from << "->" << c.to << " of " << c.value;
    EXPECT_EQ(e.Y, c.expected);
    EXPECT_EQ(e.InsetX, c.expected);
    EXPECT_EQ(e.InsetY, c.expected);
    EXPECT_EQ(e.Width, c.to);
    EXPECT_EQ(e.Scale, c.to);
  }
}

// The scale is the divisor of the next rescale, so a grid of 0 must leave it and the coordinates
// as they were.
TEST(ElementRescale, IgnoresANonPositiveGrid) {
  Element e(nullptr, 40, 40, 20);
  e.Rescale(0);
  EXPECT_EQ(e.Scale, 20);
  EXPECT_EQ(e.X, 40);
}

// Snapping rounds down to a multiple of the grid: 47 becomes 40 and 63 becomes 60.
TEST(ElementPlaceAt, SnapsToTheGridAndLeavesThePalette) {
  Element e(nullptr, 0, 0, 20);
  e.InPalette = 1;
  e.PlaceAt(47, 63, 20);
  EXPECT_EQ(e.X, 40);
  EXPECT_EQ(e.Y, 60);
  EXPECT_EQ(e.InPalette, 0);

  Element fromPalette(nullptr, 0, 0, 16);
  // The element was made for a grid of 16. It has to take over the page's grid of 30 as well, so
  // 75 snaps to 60 and 31 to 30.
  fromPalette.PlaceAt(75, 31, 30);
  EXPECT_EQ(fromPalette.Scale, 30);
  EXPECT_EQ(fromPalette.Width, 30);
  EXPECT_EQ(fromPalette.X, 60);
  EXPECT_EQ(fromPalette.Y, 30);
}

// The inset moves only the left and top edges. The area that reacts runs from 40 + 5 = 45 up to
// but not including 60, and from 60 + 2 = 62 up to but not including 80.
TEST(ElementGeometry, HitTestExcludesRightAndBottomAndHonoursTheInset) {
  Element e(nullptr, 40, 60, 20);
  e.InsetX = 5;
  e.InsetY = 2;
  const std::pair<Point, bool> cases[] = {
      {{45, 62}, true},  {{59, 79}, true},  {{60, 70}, false}, {{50, 80}, false},
      {{44, 70}, false}, {{50, 61}, false}, {{52, 70}, true},
  };
  for (const auto& [p, hit] : cases)
    EXPECT_EQ(e.HitTest(p), hit) << p.x << "," << p.y;
}

TEST(ElementGeometry, RectanglesAndOutline) {
  Element e(nullptr, 40, 60, 20);
  e.InsetX = 2;
  e.InsetY = 4;
  Rect r;
  e.GetBounds(r);
  // The bounds leave the inset out: they are the whole cell.
  EXPECT_EQ(r, (Rect{40, 60, 60, 80}));
  e.GetFrameRect(r);
  // The frame lies one pixel outside the inset corner, at 40 + 2 - 1 = 41 and 60 + 4 - 1 = 63, and
  // one pixel beyond the cell at right and bottom.
  EXPECT_EQ(r, (Rect{41, 63, 61, 81}));
  Outline o;
  e.GetOutline(o);
  // Five points, because the first is repeated to close the line. Right and bottom are the last
  // pixels inside the cell, 59 and 79.
  EXPECT_EQ(o, (Outline{Point{42, 64}, Point{59, 64}, Point{59, 79}, Point{42, 79}, Point{42, 64}}));
}

TEST(ElementLinks, SetLinkUnlinksOnlyADifferentOldNeighbour) {
  // c outlives a: a's last link points to it when a goes.
  Element c;
  Element a, b;
  int left = 5;
  // The first number is the direction on a, the second the one on b; a single call sets both
  // links.
  a.ConnectTo(b, 1, 3, {}, {}, left);
  ASSERT_EQ(a.Link(1), &b);
  ASSERT_EQ(b.Link(3), &a);
  // The same neighbour again: b keeps its link back.
  a.SetLink(1, &b, {});
  EXPECT_EQ(b.Link(3), &a);
  // A new neighbour: the old one forgets a.
  a.SetLink(1, &c, {});
  EXPECT_EQ(a.Link(1), &c);
  EXPECT_EQ(b.Link(3), nullptr);
}

TEST(ElementLinks, ConnectToClearsThePointsLeft) {
  Element a, b;
  // The last argument is passed by reference and set to 0 whatever it held, here 3, so a caller
  // counting open points stops after a connection.
  int left = 3;
  a.ConnectTo(b, -1, -2, {}, {}, left);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(a.Link(-1), &b);
  EXPECT_EQ(b.Link(-2), &a);
  EXPECT_FALSE(a.HasLinks());  // only 0..3 count
  EXPECT_FALSE(a.LinkInAnyDirection());
}

// The inner block ends e while its neighbours still live. Each neighbour must lose the link that
// pointed to e, or it would keep a dangling pointer.
TEST(ElementLinks, DestroyingAnElementDetachesItEverywhere) {
  Element left, right, diag1, diag2, cross;
  {
    Element e;
    int n = 1;
    e.ConnectTo(left, 3, 1, {}, {}, n);
    e.ConnectTo(right, 1, 3, {}, {}, n);
    e.ConnectTo(diag1, -1, -2, {}, {}, n);
    e.ConnectTo(diag2, -2, -1, {}, {}, n);
    e.ConnectTo(cross, -3, -4, {}, {}, n);
    // An unrelated diagonal link of a neighbour is left alone.
    diag1.Links[-1] = &right;
    EXPECT_TRUE(e.HasLinks());
  }
  EXPECT_EQ(left.Link(1), nullptr);
  EXPECT_EQ(right.Link(3), nullptr);
  EXPECT_EQ(diag1.Link(-2), nullptr);
  EXPECT_EQ(diag2.Link(-1), nullptr);
  EXPECT_EQ(cross.Link(-4), nullptr);
  EXPECT_EQ(diag1.Link(-1), &right);
}

// Straight directions are two apart, while the diagonals swap within the pairs -1/-2 and -3/-4.
// Taking the opposite twice leads back to the start.
TEST(ElementLinks, OppositeIndexPairsTheDiagonals) {
  const std::pair<int, int> cases[] = {{0, 2},   {1, 3},   {2, 0},   {3, 1},
                                       {-1, -2}, {-2, -1}, {-3, -4}, {-4, -3}};
  for (const auto& [d, o] : cases)
    EXPECT_EQ(Element::OppositeIndex(d), o) << d;
}

// Showing a state saves the previous one and clears the mark. State 0 is a request to restore: the
// element returns to occupied instead of taking 0 as its state.
TEST(ElementState, ShowStateRemembersAndRestores) {
  test::FakeOwner owner;
  Element e(&owner);
  e.State = kStateOccupied;
  e.Mark = kMarkRouteStart;
  e.ShowState(nullptr, kStateHighlighted);
  EXPECT_EQ(e.State, kStateHighlighted);
  EXPECT_EQ(e.SavedState, kStateOccupied);
  EXPECT_EQ(e.Mark, kMarkNone);
  // Without a drawing context the element asks its owner for one, which the fake owner counts as a
  // redraw.
  EXPECT_EQ(owner.redraws, 1);
  e.ShowState(nullptr, 0);
  EXPECT_EQ(e.State, kStateOccupied);
}

// TrialPath rests at 1, not 0, as after construction. Resetting brings it back to 1 and clears the
// other scratch fields, while BeginTrials(2) sets it to 0.
TEST(ElementState, RouteSearchScratchFields) {
  Element e;
  e.TrialPath = 4;
  e.OnSearchPath = 1;
  e.EntryDirection = 3;
  e.TriedExits = {1, 1, 0, 1};
  e.ResetRouteSearch();
  EXPECT_EQ(e.TrialPath, 1);
  EXPECT_EQ(e.OnSearchPath, 0);
  EXPECT_EQ(e.EntryDirection, 0);
  EXPECT_EQ(e.TriedExits, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  e.BeginTrials(2);
  EXPECT_EQ(e.TrialPath, 0);
}

// A locked element as the switchable articles define it.
class LockableElement : public Element {
 public:
  using Element::Element;
  // An element on the current search path does not count as locked, even in the locked state.
  bool IsRouteLocked() const override { return State == kStateLocked && !OnSearchPath; }
};

// The scripted user answers the box in advance. Yes puts the element back to normal, while No must
// leave the lock untouched.
TEST(ElementOperate, AsksBeforeReleasingARouteLock) {
  for (int answer : {platform::IDYES, platform::IDNO}) {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    ui.Answer(answer);
    test::FakeOwner owner;
    LockableElement e(&owner);
    e.State = kStateLocked;
    e.Operate(0);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].text, "Baustein ist durch Fahrstraße verriegelt. Verriegelung lösen?");
    EXPECT_EQ(ui.Boxes()[0].caption, "Gleisbildstellwerk");
    EXPECT_EQ(ui.Boxes()[0].style, platform::MB_YESNO | platform::MB_ICONINFORMATION);
    EXPECT_EQ(e.State, answer == platform::IDYES ? kStateNormal : kStateLocked);
  }
}

TEST(ElementOperate, AsksNothingWhenNotLocked) {
  platform::ScriptedUi ui;
  platform::ScopedUi scoped(ui);
  LockableElement e;
  e.State = kStateOccupied;
  e.Operate(0);
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST(ElementMisc, MarkDistanceAndInvalidate) {
  Element a(nullptr, 40, 60), b(nullptr, 100, 20);
  // The distance is the sum of both axes, not the straight line: |100 - 40| + |20 - 60| = 100.
  EXPECT_EQ(Element::MarkDistance(&a, b), 100);
  // No marked element gives the largest signed 16-bit value.
  EXPECT_EQ(Element::MarkDistance(nullptr, b), 32767);
  test::FakeOwner owner;
  Element e(&owner);
  e.InvalidateSelf();
  ASSERT_EQ(owner.invalidated.size(), 1u);
  EXPECT_EQ(owner.invalidated[0].second, 7u);
  Element orphan;
  orphan.InvalidateSelf();  // no owner: nothing to do, no crash
  orphan.Redraw();
}

TEST(ElementMisc, DefaultFont) {
  platform::LogFont f;
  // Set beforehand to show that the function overwrites a field already filled instead of relying
  // on a fresh structure.
  f.italic = 1;
  Element::DefaultFont(f);
  EXPECT_EQ(f.height, 13);
  EXPECT_EQ(f.width, 0);
  EXPECT_EQ(f.weight, 400);
  EXPECT_EQ(f.italic, 0);
  EXPECT_EQ(f.pitchAndFamily, 34);
  EXPECT_STREQ(f.faceName.data(), "Arial");
}

// The angle is in tenths of a degree, so 450 means 45 degrees; align combines the text alignment
// flags.
struct LabelCase {
  const char* name;
  int16_t angle;
  unsigned align;
  Rect expected;
};

// Alignment decides which point of the label sits on the anchor: centred, the 20 pixels of width
// spread from 90 to 110; baseline is treated like bottom, from 190 to 200. At 45 degrees the
// corners reach 100 + 14.2 + 7.1 = 121 to the right, 200 - 14.2 = 186 at the top and 200 + 7.1 =
// 207 at the bottom. At -90 degrees the text runs downwards, so its 20 pixels become the height.
TEST(ElementIncludeLabel, GrowsByAlignmentAndAngle) {
  // A 20 x 10 label anchored at (100, 200) on an element at (100, 200).
  const LabelCase cases[] = {
      {"left top", 0, platform::TA_LEFT | platform::TA_TOP, {100, 200, 120, 210}},
      {"centre top", 0, platform::TA_CENTER, {90, 200, 110, 210}},
      {"right bottom", 0, platform::TA_RIGHT | platform::TA_BOTTOM, {80, 190, 100, 200}},
      {"left baseline", 0, platform::TA_BASELINE, {100, 190, 120, 200}},
      // 45 degrees with the program's 0.71: along (14.2, -14.2), across (7.1, 7.1).
      {"45 left top", 450, platform::TA_LEFT, {100, 186, 121, 207}},
      {"-90 left top", -900, platform::TA_LEFT, {90, 200, 100, 220}},
  };
  for (const auto& c : cases) {
    Element e(nullptr, 100, 200);
    e.LabelAngle = c.angle;
    LabelLayout label{20, 10, static_cast<int16_t>(c.align), 0, 0, 0, 0};
    // An empty rectangle on the anchor, so that the result is the extent of the label alone.
    Rect r{100, 200, 100, 200};
    e.IncludeLabel(r, label);
    EXPECT_EQ(r, c.expected) << c.name << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(ElementIncludeLabel, UnmeasuredLabelAndOffsets) {
  Element e(nullptr, 100, 200);
  Rect r{100, 200, 120, 220};
  // A label of size 0 has not been measured yet. Its offsets of 50 must not stretch the rectangle.
  e.IncludeLabel(r, LabelLayout{0, 0, 0, 50, 50, 0, 0});
  EXPECT_EQ(r, (Rect{100, 200, 120, 220}));
  // The label covers 123 to 129 and 208 to 212. Only its right side sticks out, so 120 grows to
  // 129 while the bottom stays at 220.
  e.IncludeLabel(r, LabelLayout{6, 4, 0, 20, 10, 3, -2});  // anchor (123, 208)
  EXPECT_EQ(r, (Rect{100, 200, 129, 220}));
}

TEST(PropertyDialog, PlacedBesideTheElementAndKeptOnScreen) {
  // Two cells are added to the right: 100 + 40 + 2 * 20 = 180, and 50 + 80 = 130 downwards.
  EXPECT_EQ(PropertyDialogPosition({100, 50}, {0, 0}, 40, 80, 20), (Point{180, 130}));
  // Scrolled away, the place would be 100 - 300 + 80 = -120 and 50 - 200 + 80 = -70; both are
  // raised to 0.
  EXPECT_EQ(PropertyDialogPosition({100, 50}, {300, 200}, 40, 80, 20), (Point{0, 0}));
  // Fits: unchanged.
  EXPECT_EQ(KeepDialogOnScreen({100, 100}, {200, 150}, {1024, 768}, 20), (Point{100, 100}));
  // Past the right edge: to the element's left side, three cells back.
  EXPECT_EQ(KeepDialogOnScreen({900, 100}, {200, 150}, {1024, 768}, 20), (Point{640, 100}));
  // Here 150 + 200 passes the edge at 300, but three cells and the dialog's width back would be
  // 150 - 200 - 60 = -110, so the dialog stops at 0.
  EXPECT_EQ(KeepDialogOnScreen({150, 100}, {200, 150}, {300, 768}, 20), (Point{0, 100}));
  // Past the bottom: up to the screen's bottom.
  EXPECT_EQ(KeepDialogOnScreen({100, 700}, {200, 150}, {1024, 768}, 20), (Point{100, 618}));
}

// Keeps the last request instead of showing a dialog and answers at once as if the user had
// pressed OK.
class RecordingDialogs : public PropertyDialogService {
 public:
  int ShowPropertyDialog(const QString& resource, Element& element, Point position) override {
    shown = resource;
    shownFor = &element;
    at = position;
    return platform::IDOK;
  }
  QString shown;
  Element* shownFor = nullptr;
  Point at;
};

TEST(PropertyDialog, OpensThroughTheServiceWithTheOwnersPlace) {
  test::FakeOwner owner;
  owner.screen = {10, 20};
  owner.scroll = {5, 5};
  Element e(&owner, 40, 60, 20);
  RecordingDialogs dialogs;
  EXPECT_EQ(OpenPropertyDialog(&dialogs, "SGPARAM", e), platform::IDOK);
  EXPECT_EQ(dialogs.shown, "SGPARAM");
  EXPECT_EQ(dialogs.shownFor, &e);
  // Across 10 - 5 + 40 + 2 * 20 = 85; down 20 - 5 + 80 = 95, where 80 is the lower edge of the
  // element, 60 + 20.
  EXPECT_EQ(dialogs.at, (Point{85, 95}));
  EXPECT_EQ(OpenPropertyDialog(nullptr, "SGPARAM", e), platform::IDCANCEL);
  // Starts as true, so the check below holds only if the call itself sets the flag to false.
  bool changed = true;
  e.EditProperties(&dialogs, changed);
  EXPECT_FALSE(changed);
}

// The expected 21 bytes: seven little-endian 16-bit numbers beginning with grid 20, x 40 and y 60,
// then kind, label and state as single bytes and the four reserved bytes. Only the state varies.
// Width starts at byte 6 and height at byte 8, which the tests of damaged records rely on.
QByteArray ElementRecord(uint8_t state) {
  return QByteArray::fromHex(
             "1400"
             "2800"
             "3c00"
             "1400"
             "1400"
             "0000"
             "0000"
             "05"
             "04") +
         QByteArray(1, char(state)) + QByteArray::fromHex("0102ff03");
}

TEST(ElementRecord, WritesTheFieldsByteForByte) {
  Element e(nullptr, 40, 60, 20, 5);
  e.LabelShown = 4;
  e.State = kStateOccupied;
  e.Reserved = {1, 2, 255, 3};
  platform::OutStream out;
  e.Write(out);
  EXPECT_EQ(out.Data().toHex(), ElementRecord(12).toHex());
  EXPECT_EQ(out.Size(), 21);
}

// The highlight belongs to a moment of editing, so stored state 1 loads as 0. SavedState has to
// follow, or a later restore would bring back a stale state. Mark and InPalette are not in the
// record, hence reading must clear them itself.
TEST(ElementRecord, ReadTurnsAHighlightIntoNormalAndKeepsOtherStates) {
  const std::pair<uint8_t, uint8_t> cases[] = {{1, 0}, {0, 0}, {10, 10}, {12, 12}};
  for (const auto& [stored, loaded] : cases) {
    Element e;
    e.Mark = kMarkSelected;
    e.InPalette = 1;
    platform::InStream in(ElementRecord(stored));
    ASSERT_TRUE(e.Read(in));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(e.State, loaded);
    EXPECT_EQ(e.SavedState, loaded);
    EXPECT_EQ(e.Mark, kMarkNone);
    EXPECT_EQ(e.InPalette, 0);
    EXPECT_EQ(e.X, 40);
    EXPECT_EQ(e.Y, 60);
    EXPECT_EQ(e.Kind, 5);
    EXPECT_EQ(e.LabelShown, 4);
    EXPECT_EQ(e.Reserved, (std::array<uint8_t, 4>{1, 2, 255, 3}));
  }
}

TEST(ElementRecord, DamagedRecordsAreRefused) {
  Element shortOne;
  // Ten of the 21 bytes: the record breaks off right after the height.
  platform::InStream cut(ElementRecord(0).left(10));
  EXPECT_FALSE(shortOne.Read(cut));
  // A grid of size 0 would divide by zero on the next zoom.
  QByteArray zeroGrid = ElementRecord(0);
  // The high byte of the grid is 0 already, so clearing the low one makes the whole number 0.
  zeroGrid[0] = 0;
  Element zero;
  platform::InStream in(zeroGrid);
  EXPECT_FALSE(zero.Read(in));
  // Even after a refusal the element must keep a scale it can divide by.
  EXPECT_GT(zero.Scale, 0);
}

// The largest element is five cells long; a record far beyond that is no element,
// and a page of a few of them would have to be measured cell by cell.
TEST(ElementRecord, AnExtentNoElementHasIsRefused) {
  struct Row {
    int16_t scale, width, height;
    bool accepted;
  };
  // Width and height may reach eight cells: 400 at a grid of 50 passes, while 161 at a grid of 20
  // exceeds 160. Zero is allowed, negative sizes are not. The grid has its own limit, which the
  // last two rows test on both sides.
  const Row rows[] = {
      {20, 20, 20, true},
      {20, 100, 60, true},
      {50, 400, 400, true},
      {14, 0, 14, true},
      {20, 32767, 20, false},
      {20, 20, 32767, false},
      {20, 161, 20, false},
      {20, -1, 20, false},
      {20, 20, -20, false},
      {32767, 32767, 32767, false},
      {kMaxElementScale, 100, 100, true},
      {kMaxElementScale + 1, 101, 101, false},
  };
  for (const Row& row : rows) {
    QByteArray record = ElementRecord(0);
    // Writes a 16-bit number low byte first over the record at the given offset. Negative values
    // keep their bit pattern, so -1 becomes ff ff.
    const auto put = [&record](int at, int16_t v) {
      record[at] = static_cast<char>(v & 0xFF);
      record[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    put(0, row.scale);
    put(6, row.width);
    put(8, row.height);
    Element e;
    platform::InStream in(record);
    EXPECT_EQ(e.Read(in), row.accepted) << row.scale << " " << row.width << "x" << row.height;
    // Whatever was refused leaves an element of one sane cell behind.
    EXPECT_TRUE(e.Width >= 0 && e.Width <= kMaxElementCells * e.Scale && e.Scale <= kMaxElementScale);
  }
}

}  // namespace
}  // namespace taviro
