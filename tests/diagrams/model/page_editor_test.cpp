// The page editor without a window: the five tools, the right button, the route
// points and the route dialog's restart, the keys, the cursor, and the services it
// is handed (the feedback registry, the property dialogs).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "diagrams/model/page_editor.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/property_dialog.h"
#include "elements/textfield/speed_field.h"
#include "elements/textfield/text_field.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "tests/diagrams/model/headless_page_view.h"

namespace taviro {
namespace {

// The window side of the editor: the elements' owner, with their contacts going to
// the registry it was given, and a record of what the editor asked of it.
class RecordingView : public pagefixture::HeadlessPageView {
 public:
  void InvalidateDiagramRect(const platform::Rect& rect) override { invalidated.push_back(rect); }
  void ExtentChanged() override { ++extentChanges; }
  void PageModified() override { ++modifications; }

  std::vector<platform::Rect> invalidated;
  int extentChanges = 0;
  int modifications = 0;
};

// A track that counts what the editor asks of it.
class CountingTrack : public Track {
 public:
  using Track::Track;
  void Operate(unsigned keys) override {
    ++operated;
    lastKeys = keys;
  }
  void MouseDown(unsigned) override { ++pressed; }
  bool CanRestartRoute() const override { return canRestart; }
  void EditProperties(PropertyDialogService* service, bool& changed) override {
    ++edited;
    editedWith = service;
    changed = reportChange;
  }
  int operated = 0;
  int pressed = 0;
  int edited = 0;
  unsigned lastKeys = 0;
  PropertyDialogService* editedWith = nullptr;
  bool reportChange = true;
  bool canRestart = false;
};

class NoDialogs : public PropertyDialogService {
 public:
  int ShowPropertyDialog(const QString&, Element&, platform::Point) override { return platform::IDCANCEL; }
};

class PageEditorTest : public ::testing::Test {
 protected:
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi{ui};
  FeedbackRegistry registry;
  NoDialogs dialogs;
  PageDocument page;
  RecordingView view;
  PageEditor editor{page, view, &dialogs};

  PageEditorTest() {
    view.SetFeedbackRegistry(&registry);
    page.modified = false;
  }
  ~PageEditorTest() override { page.Elements().Clear(); }

  template <class T = Track>
  T& Add(int col, int row, uint8_t kind = kTrackHorizontal) {
    const int16_t g = page.gridSize;
    auto track =
        std::make_unique<T>(&view, static_cast<int16_t>(col * g), static_cast<int16_t>(row * g), g, kind);
    return static_cast<T&>(editor.AddElement(std::move(track)));
  }
  void Click(platform::Point p, unsigned keys = 0) {
    editor.LeftDown(p, keys | MK_LBUTTON);
    editor.LeftUp(p, keys);
  }
  void RightClick(platform::Point p, unsigned keys = 0) {
    editor.RightDown(p, keys | MK_RBUTTON);
    editor.RightUp(p, keys);
  }
  std::vector<Element*> Selected() const { return editor.Selection(); }
};

TEST_F(PageEditorTest, SelectToolSelectsWithShiftOrControlAndMovesTheSelection) {
  editor.SetTool(kToolSelect);
  Track& a = Add(1, 1);
  Track& b = Add(4, 1);
  Click({25, 25});
  EXPECT_EQ(Selected(), (std::vector<Element*>{&a}));
  EXPECT_EQ(a.Mark, kMarkSelected);
  Click({85, 25}, MK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<Element*>{&a, &b}));
  // Shift (or Control) on a selected element only takes it out.
  Click({25, 25}, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<Element*>{&b}));
  EXPECT_EQ(a.Mark, kMarkNone);
  Click({200, 200});
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(b.Mark, kMarkNone);
  EXPECT_FALSE(page.modified);

  // Dragging b next to a moves it cell by cell and links the two.
  ASSERT_EQ(a.Links[1], nullptr);
  ASSERT_TRUE(editor.LeftDown({85, 25}, MK_LBUTTON));
  EXPECT_TRUE(editor.MouseMove({72, 27}, MK_LBUTTON));  // still in b's column of cells
  EXPECT_EQ(int(b.X), 60);
  EXPECT_TRUE(editor.MouseMove({45, 38}, MK_LBUTTON));
  EXPECT_FALSE(page.modified);  // the page is marked when the drag ends
  editor.LeftUp({45, 38}, 0);
  EXPECT_EQ(int(b.X), 40);
  EXPECT_EQ(int(b.Y), 20);
  EXPECT_EQ(b.Mark, kMarkSelected);
  EXPECT_EQ(a.Links[1], &b);
  EXPECT_EQ(b.Links[3], &a);
  EXPECT_TRUE(page.modified);
  EXPECT_EQ(&page.Elements().At(1), &b);  // the list stays sorted
  EXPECT_FALSE(view.invalidated.empty());

  // A move without the button held is no drag; a click that moves nothing marks nothing.
  page.modified = false;
  EXPECT_FALSE(editor.MouseMove({100, 100}, 0));
  Click({45, 25});
  EXPECT_FALSE(page.modified);
}

TEST_F(PageEditorTest, DraggedSelectionStopsAtTheTopAndLeftEdgesAsAWhole) {
  editor.SetTool(kToolSelect);
  Track& a = Add(1, 1);
  Track& b = Add(3, 2);
  Click({25, 25});
  // Shift on the second element adds it and takes hold of both.
  editor.LeftDown({65, 45}, MK_LBUTTON | MK_SHIFT);
  editor.MouseMove({0, 0}, MK_LBUTTON);
  editor.LeftUp({0, 0}, 0);
  EXPECT_EQ(int(a.X), 0);
  EXPECT_EQ(int(a.Y), 0);
  EXPECT_EQ(int(b.X), 40);  // the pair keeps its shape
  EXPECT_EQ(int(b.Y), 20);
}

TEST_F(PageEditorTest, DeletingTheElementUnderADragEndsTheDragSafely) {
  editor.SetTool(kToolSelect);
  Track& a = Add(1, 1);
  editor.LeftDown({25, 25}, MK_LBUTTON);
  editor.DeleteElement(a);
  EXPECT_TRUE(editor.MouseMove({100, 100}, MK_LBUTTON));
  editor.LeftUp({100, 100}, 0);
  EXPECT_EQ(page.Elements().Count(), 0);
}

TEST_F(PageEditorTest, InsertToolPlacesTheSampleOnceOnACell) {
  editor.SetTool(kToolInsert);
  EXPECT_FALSE(editor.LeftDown({30, 30}, MK_LBUTTON));  // no palette choice yet
  editor.SetInsertSample(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackDiagonalBottomRight));
  EXPECT_TRUE(editor.LeftDown({47, 33}, MK_LBUTTON));
  ASSERT_EQ(page.Elements().Count(), 1);
  Element& placed = page.Elements().At(0);
  EXPECT_EQ(int(placed.X), 40);
  EXPECT_EQ(int(placed.Y), 20);
  EXPECT_EQ(placed.Owner, &view);
  EXPECT_TRUE(page.modified);
  EXPECT_EQ(view.modifications, 1);
  // The same element on the same cell is refused with a beep, another shape is not.
  editor.LeftDown({55, 25}, MK_LBUTTON);
  EXPECT_EQ(page.Elements().Count(), 1);
  EXPECT_EQ(ui.Beeps(), 1);
  editor.SetInsertSample(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackDiagonalTopRight));
  editor.LeftDown({55, 25}, MK_LBUTTON);
  EXPECT_EQ(page.Elements().Count(), 2);
  // Beyond what a 16-bit position keeps, or left of the page, nothing is placed.
  for (platform::Point off : {platform::Point{-5, 20}, platform::Point{20, kFarthestPosition + 1}}) {
    editor.LeftDown(off, MK_LBUTTON);
    EXPECT_EQ(page.Elements().Count(), 2);
  }
  EXPECT_EQ(ui.Beeps(), 3);
}

// A text field placed from the palette writes in the page's text font and colour,
// at the labels' size when the page's fonts follow the grid; the speed field keeps
// the font its "8888 km/h" box was measured for.
TEST_F(PageEditorTest, InsertedTextFieldTakesThePagesTextFont) {
  PageFont& labels = page.client.fonts[kFontLabels];
  labels.colour = platform::RGB(0, 128, 0);
  labels.font.height = 22;
  labels.font.weight = 700;
  labels.font.SetFace(QStringLiteral("Liberation Serif"));
  page.client.automaticFontSize = 0;
  editor.SetTool(kToolInsert);
  const TextField sample(nullptr, 0, 0, 20, kTextRising);
  ASSERT_NE(sample.colour, labels.colour);
  ASSERT_TRUE(editor.InsertAt(sample, {45, 45}));
  const auto* text = dynamic_cast<const TextField*>(editor.ElementAt({45, 45}));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->colour, platform::RGB(0, 128, 0));
  EXPECT_EQ(text->font.height, 22);
  EXPECT_EQ(text->font.weight, 700);
  EXPECT_EQ(text->font.Face(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(text->font.escapement, 450);  // still along its own direction

  page.gridSize = 30;
  page.client.automaticFontSize = 1;
  ASSERT_TRUE(editor.InsertAt(TextField(nullptr, 0, 0, 20, kTextHorizontal), {95, 5}));
  text = dynamic_cast<const TextField*>(editor.ElementAt({95, 5}));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->font.height, 18);
  EXPECT_EQ(text->colour, platform::RGB(0, 128, 0));

  const SpeedField speedSample(nullptr, 0, 0, 20, 0);
  ASSERT_TRUE(editor.InsertAt(speedSample, {5, 125}));
  const auto* speed = dynamic_cast<const SpeedField*>(editor.ElementAt({5, 125}));
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->colour, speedSample.colour);
  EXPECT_EQ(speed->font.height, speedSample.font.height);
}

TEST_F(PageEditorTest, DeleteToolRemovesTheElementHitWithItsLinksAndContacts) {
  Track& a = Add(1, 1);
  Track& b = Add(2, 1);
  b.Decoder = 3;
  b.Contact = 4;
  b.RegisterContacts();
  Add(6, 4);
  ASSERT_EQ(a.Links[1], &b);
  ASSERT_EQ(registry.Registrations().size(), 1u);
  editor.SetTool(kToolDelete);
  EXPECT_FALSE(editor.LeftDown({300, 300}, MK_LBUTTON));  // nothing there
  EXPECT_EQ(page.Elements().Count(), 3);
  EXPECT_FALSE(page.modified);
  view.invalidated.clear();
  EXPECT_TRUE(editor.LeftDown({45, 30}, MK_LBUTTON));
  EXPECT_EQ(page.Elements().Count(), 2);
  EXPECT_EQ(a.Links[1], nullptr);
  EXPECT_TRUE(registry.Registrations().empty());
  ASSERT_EQ(view.invalidated.size(), 1u);
  EXPECT_EQ(view.invalidated[0].left, 40);
  EXPECT_TRUE(page.modified);
}

TEST_F(PageEditorTest, OperatingToolChoosesTheRoutePointsAndRunsTheSearch) {
  Track& a = Add(1, 1);
  Track& b = Add(5, 1);
  int searches = 0;
  editor.routeSearch = [&](PageEditor& e) {
    ++searches;
    EXPECT_EQ(e.RouteStart(), &a);
    EXPECT_EQ(e.RouteEnd(), &b);
  };
  Click({25, 25});
  EXPECT_EQ(editor.RouteStart(), &a);
  EXPECT_EQ(a.Mark, kMarkRouteStart);
  // A click that meets only marked elements hits nothing and clears the points.
  Click({25, 25});
  EXPECT_EQ(editor.RouteStart(), nullptr);
  EXPECT_EQ(a.Mark, kMarkNone);
  Click({25, 25});
  Click({105, 25});
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(b.Mark, kMarkRouteStart);
  Click({300, 200});
  EXPECT_EQ(editor.RouteStart(), nullptr);
  EXPECT_EQ(editor.RouteEnd(), nullptr);
  EXPECT_EQ(b.Mark, kMarkNone);
  EXPECT_FALSE(page.modified);
}

TEST_F(PageEditorTest, AWindowThatWaitsRunsTheSearchLaterAndADoubleClickDropsIt) {
  Track& a = Add(1, 1);
  auto& b = Add<CountingTrack>(5, 1);
  int searches = 0;
  int requests = 0;
  editor.routeSearch = [&](PageEditor&) { ++searches; };
  editor.routeSearchRequested = [&] { ++requests; };
  Click({25, 25});
  Click({105, 25});
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(searches, 0);
  EXPECT_TRUE(editor.RouteSearchPending());
  // A third click while the search waits is not a new route point.
  Click({300, 200});
  EXPECT_EQ(editor.RouteEnd(), &b);
  editor.RunPendingRouteSearch();
  EXPECT_EQ(searches, 1);
  EXPECT_FALSE(editor.RouteSearchPending());
  editor.RunPendingRouteSearch();
  EXPECT_EQ(searches, 1);

  // The second click turns out to be a double click: its element's properties, no search.
  editor.ClearSelection();
  Click({25, 25});
  Click({105, 25});
  EXPECT_TRUE(editor.DoubleClick({105, 25}, MK_LBUTTON));
  EXPECT_EQ(b.edited, 1);
  EXPECT_FALSE(editor.RouteSearchPending());
  editor.RunPendingRouteSearch();
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(editor.RouteStart(), nullptr);
  EXPECT_EQ(a.Mark, kMarkNone);
  EXPECT_EQ(b.Mark, kMarkNone);
}

TEST_F(PageEditorTest, RightButtonOperatesOnReleaseUnderEveryTool) {
  for (int tool : {kToolOperate, kToolSelect, kToolInsert, kToolDelete, kToolContactTrack}) {
    SCOPED_TRACE(tool);
    editor.SetTool(tool);
    auto& t = Add<CountingTrack>(2, 2);
    EXPECT_TRUE(editor.RightDown({45, 45}, MK_RBUTTON));
    EXPECT_EQ(t.pressed, 1);
    EXPECT_FALSE(editor.RightUp({150, 150}, 0));  // released elsewhere
    EXPECT_EQ(t.operated, 0);
    RightClick({50, 50}, MK_SHIFT);
    EXPECT_EQ(t.operated, 1);
    EXPECT_EQ(t.lastKeys & MK_SHIFT, MK_SHIFT);
    // A captured element is operated wherever the button comes up.
    t.Captured = 1;
    editor.RightDown({45, 45}, MK_RBUTTON);
    editor.RightUp({200, 200}, 0);
    EXPECT_EQ(t.operated, 2);
    // Not operable: not pressed at all.
    t.Operable = 0;
    EXPECT_FALSE(editor.RightDown({45, 45}, MK_RBUTTON));
    EXPECT_EQ(t.pressed, 3);
    editor.DeleteElement(t);
  }
}

TEST_F(PageEditorTest, OpenRouteDialogTakesARestartPointAndIgnoresTheLeftButton) {
  auto& restart = Add<CountingTrack>(2, 2);
  auto& plain = Add<CountingTrack>(5, 2);
  restart.canRestart = true;
  std::vector<int> results;
  editor.routeDialogDone = [&](int result) { results.push_back(result); };
  EXPECT_FALSE(editor.LeftDown({45, 45}, MK_LBUTTON));
  EXPECT_FALSE(editor.DoubleClick({45, 45}, MK_LBUTTON));
  EXPECT_EQ(editor.RouteStart(), nullptr);
  EXPECT_EQ(restart.Mark, kMarkNone);
  RightClick({105, 45});  // cannot restart a route: operated as usual
  EXPECT_EQ(plain.operated, 1);
  EXPECT_TRUE(results.empty());
  RightClick({45, 45});
  EXPECT_EQ(restart.operated, 0);
  EXPECT_EQ(editor.RouteRestart(), &restart);
  EXPECT_EQ(results, (std::vector<int>{2}));
  // A deleted restart point is forgotten.
  editor.DeleteElement(restart);
  EXPECT_EQ(editor.RouteRestart(), nullptr);
}

TEST_F(PageEditorTest, ContactTrackToolTogglesTracksOfTheOpenAssignment) {
  Track& contact = Add(1, 1);
  contact.Decoder = 2;
  contact.Contact = 5;
  Track& other = Add(2, 1);
  ContactTrackEditor assignment;
  std::vector<Element*> all;
  for (const auto& e : page.Elements().Elements())
    all.push_back(e.get());
  assignment.Open(contact, all);
  editor.contactEditor = &assignment;
  editor.SetTool(kToolContactTrack);
  EXPECT_TRUE(editor.LeftDown({45, 25}, MK_LBUTTON));
  EXPECT_TRUE(assignment.IsMember(other));
  Click({45, 25});
  EXPECT_FALSE(assignment.IsMember(other));
  EXPECT_FALSE(editor.LeftDown({300, 200}, MK_LBUTTON));
  // A double click only beeps under this tool.
  EXPECT_TRUE(editor.DoubleClick({45, 25}, MK_LBUTTON));
  EXPECT_EQ(ui.Beeps(), 1);
  // The page going away takes its tracks out of the assignment, which closes with its own track.
  editor.LeaveContactAssignment();
  EXPECT_FALSE(assignment.IsOpen());
  editor.contactEditor = nullptr;
}

TEST_F(PageEditorTest, DoubleClickEditsTheSelectedElementThroughTheGivenService) {
  editor.SetTool(kToolSelect);
  auto& t = Add<CountingTrack>(2, 2);
  EXPECT_FALSE(editor.DoubleClick({45, 45}, MK_LBUTTON));  // not selected yet
  EXPECT_EQ(t.edited, 0);
  Click({45, 45});
  t.reportChange = false;
  EXPECT_TRUE(editor.DoubleClick({45, 45}, MK_LBUTTON));
  EXPECT_EQ(t.edited, 1);
  EXPECT_EQ(t.editedWith, &dialogs);
  EXPECT_FALSE(page.modified);
  t.reportChange = true;
  EXPECT_TRUE(editor.EditSelectedProperties());
  EXPECT_TRUE(page.modified);
}

TEST_F(PageEditorTest, ChoosingAnotherToolClearsTheSelection) {
  editor.SetTool(kToolSelect);
  Track& a = Add(1, 1);
  Click({25, 25});
  ASSERT_EQ(Selected().size(), 1u);
  editor.SetTool(kToolSelect);  // the same tool keeps it
  EXPECT_EQ(Selected().size(), 1u);
  editor.SetTool(kToolDelete);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(a.Mark, kMarkNone);
  EXPECT_EQ(page.tool, kToolDelete);
}

TEST_F(PageEditorTest, CursorFollowsTheTool) {
  Track& t = Add(1, 1);
  struct Case {
    int tool;
    bool selected;
    PageCursor cursor;
  };
  const Case cases[] = {
      {kToolOperate, false, PageCursor::Arrow},    {kToolSelect, true, PageCursor::Move},
      {kToolSelect, false, PageCursor::Arrow},     {kToolInsert, false, PageCursor::Cross},
      {kToolDelete, false, PageCursor::Forbidden}, {kToolContactTrack, false, PageCursor::Arrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    editor.SetTool(c.tool);
    if (c.selected) editor.Select(t, kMarkSelected);
    EXPECT_EQ(editor.CursorAt({25, 25}), c.cursor);
    editor.ClearSelection();
  }
}

TEST_F(PageEditorTest, SpaceStopsAndTheLettersRunTheTrain) {
  int stops = 0;
  int trains = 0;
  editor.emergencyKey = [&] { ++stops; };
  editor.trainRequested = [&] { ++trains; };
  auto type = [&](const char16_t* text) {
    for (; *text != 0; ++text)
      EXPECT_TRUE(editor.KeyTyped(*text));
  };
  // The space bar between the letters stops the layout and keeps the count.
  type(u"Dampf ");
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(editor.SequenceMatched(), 5);
  type(u"lokzuG");  // letters are compared with their case
  EXPECT_EQ(editor.SequenceMatched(), 0);
  type(u"DDampflokzug");  // a wrong letter is no first letter
  EXPECT_EQ(trains, 0);
  type(u"xDampflokzug");
  EXPECT_EQ(trains, 1);
  EXPECT_EQ(editor.SequenceMatched(), 0);
}

}  // namespace
}  // namespace taviro
