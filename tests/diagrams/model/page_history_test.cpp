// Undo and redo of a page's edits, and the clipboard commands of the page editor:
// copy, cut, delete and paste with its placement on another grid.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_file.h"
#include "elements/clipboard_records.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "tests/support/recording_dc.h"

namespace taviro {
namespace {

class View : public FeedbackOwner, public PageView {
 public:
  std::unique_ptr<platform::DeviceContext> OpenDrawingContext() override {
    return std::make_unique<platform::RecordingDC>();
  }
  void InvalidateElement(const Element&, unsigned) override {}
  platform::Point ScrollOrigin() const override { return {}; }
  platform::Point ScreenOrigin() const override { return {}; }
  void OpenContactTrackDialog(Element&) override {}
  ElementOwner* OwnerOfElements() override { return this; }
  void InvalidateDiagramRect(const platform::Rect&) override {}
  void ExtentChanged() override {}
  void PageModified() override {}
  void PageReplaced() override { ++replaced; }
  int replaced = 0;
};

// One page with its editor; the page's records are what a file would hold.
struct EditedPage {
  explicit EditedPage(int16_t grid = 20) {
    page.gridSize = grid;
    page.modified = false;
    view.SetFeedbackRegistry(&registry);
  }
  ~EditedPage() { page.Elements().Clear(); }
  QByteArray Records() const {
    platform::OutStream out;
    page.client.Write(out);
    out.PutInt16(page.gridSize);
    return out.Data();
  }
  FeedbackRegistry registry;
  PageDocument page;
  View view;
  PageEditor editor{page, view};
};

class PageHistoryTest : public ::testing::Test {
 protected:
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi{ui};
  EditedPage a;

  Element& Insert(EditedPage& p, const Element& sample, int col, int row) {
    const int g = p.page.gridSize;
    EXPECT_TRUE(p.editor.InsertAt(sample, {col * g + 1, row * g + 1}));
    return *p.editor.ElementAt({col * g + 1, row * g + 1});
  }
  void Drag(EditedPage& p, platform::Point from, platform::Point to) {
    p.editor.LeftDown(from, MK_LBUTTON);
    p.editor.MouseMove(to, MK_LBUTTON);
    p.editor.LeftUp(to, 0);
  }
};

TEST_F(PageHistoryTest, UndoBackToTheEmptyPageAndRedoToTheEndGiveTheSameRecordsEveryStep) {
  std::vector<QByteArray> steps{a.Records()};
  const Track straight(nullptr, 0, 0, 20, kTrackHorizontal);
  const TwoWayTurnout turnout(nullptr, 0, 0, 20, 1);
  a.editor.SetTool(kToolInsert);
  for (int col = 0; col < 4; ++col) {
    Insert(a, straight, col, 2);
    steps.push_back(a.Records());
  }
  Insert(a, turnout, 4, 2);
  steps.push_back(a.Records());
  a.editor.ShowLabels(1, false);
  steps.push_back(a.Records());
  a.editor.SetTool(kToolSelect);
  Drag(a, {85, 45}, {125, 85});  // the turnout two cells to the right and down
  steps.push_back(a.Records());
  a.editor.LeftDown({5, 45}, MK_LBUTTON);
  a.editor.LeftUp({5, 45}, 0);
  a.editor.LeftDown({25, 45}, MK_LBUTTON | MK_SHIFT);
  a.editor.LeftUp({25, 45}, MK_SHIFT);
  const QByteArray copied = a.editor.CopySelection();
  ASSERT_TRUE(a.editor.DeleteSelection());  // cut: one step for both
  steps.push_back(a.Records());
  ASSERT_EQ(a.editor.Paste(ReadClipboardElements(copied, PageTypes(), &a.view), {0, 200}), 2);
  steps.push_back(a.Records());
  ASSERT_EQ(a.editor.History().UndoSteps(), static_cast<int>(steps.size()) - 1);

  for (int i = static_cast<int>(steps.size()) - 2; i >= 0; --i) {
    ASSERT_TRUE(a.editor.Undo());
    EXPECT_EQ(a.Records(), steps[static_cast<size_t>(i)]) << "undo to step " << i;
  }
  EXPECT_FALSE(a.editor.CanUndo());
  EXPECT_EQ(a.page.Elements().Count(), 0);
  for (size_t i = 1; i < steps.size(); ++i) {
    ASSERT_TRUE(a.editor.Redo());
    EXPECT_EQ(a.Records(), steps[i]) << "redo to step " << i;
  }
  EXPECT_FALSE(a.editor.CanRedo());
  // The pasted tracks are linked to each other again, as they were.
  Element* pasted = a.editor.ElementAt({5, 205});
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->Link(1), a.editor.ElementAt({25, 205}));
}

TEST_F(PageHistoryTest, OperatingIsNotAnEditAndIsNotUndone) {
  a.editor.SetTool(kToolInsert);
  auto& turnout = static_cast<TwoWayTurnout&>(Insert(a, TwoWayTurnout(nullptr, 0, 0, 20, 0), 2, 2));
  Insert(a, Track(nullptr, 0, 0, 20, kTrackHorizontal), 5, 2);
  const int steps = a.editor.History().UndoSteps();
  // Switched and occupied by operating: no step.
  turnout.setPosition = turnout.shownPosition = turnout.sentPosition = 1;
  turnout.State = kStateOccupied;
  EXPECT_EQ(a.editor.History().UndoSteps(), steps);

  // Undoing the track leaves the turnout the same element, as operating left it.
  ASSERT_TRUE(a.editor.Undo());
  ASSERT_EQ(a.page.Elements().Count(), 1);
  EXPECT_EQ(&a.page.Elements().At(0), &turnout);
  EXPECT_EQ(turnout.setPosition, 1);
  ASSERT_TRUE(a.editor.Redo());

  // A moved turnout comes back from its older record, still switched.
  a.editor.SetTool(kToolSelect);
  Drag(a, {45, 45}, {45, 105});
  turnout.setPosition = turnout.shownPosition = turnout.sentPosition = 0;
  ASSERT_TRUE(a.editor.Undo());
  auto* back = dynamic_cast<TwoWayTurnout*>(a.editor.ElementAt({45, 45}));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->setPosition, 0);
  EXPECT_EQ(back->shownPosition, 0);
  EXPECT_EQ(back->State, kStateOccupied);
  EXPECT_EQ(back->Owner, &a.view);
}

TEST_F(PageHistoryTest, KeepsAHundredStepsAndANewEditEndsTheRedo) {
  a.editor.SetTool(kToolInsert);
  const Track straight(nullptr, 0, 0, 20, kTrackHorizontal);
  for (int i = 0; i < 105; ++i)
    Insert(a, straight, i % 50, i / 50);
  EXPECT_EQ(a.editor.History().UndoSteps(), 100);
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(a.editor.Undo());
  EXPECT_FALSE(a.editor.CanUndo());
  EXPECT_EQ(a.page.Elements().Count(), 5);
  EXPECT_EQ(a.editor.History().RedoSteps(), 100);
  Insert(a, straight, 10, 10);
  EXPECT_FALSE(a.editor.CanRedo());
  EXPECT_TRUE(a.editor.CanUndo());
}

TEST_F(PageHistoryTest, UndoingBackToTheSavedStepLeavesThePageUnmodified) {
  a.editor.SetTool(kToolInsert);
  const Track straight(nullptr, 0, 0, 20, kTrackHorizontal);
  Insert(a, straight, 1, 1);
  a.page.modified = false;  // saved here
  a.editor.History().MarkSaved();
  Insert(a, straight, 2, 1);
  EXPECT_TRUE(a.page.modified);
  ASSERT_TRUE(a.editor.Undo());
  EXPECT_FALSE(a.page.modified);
  ASSERT_TRUE(a.editor.Undo());
  EXPECT_TRUE(a.page.modified);
  ASSERT_TRUE(a.editor.Redo());
  EXPECT_FALSE(a.page.modified);
  // Once another edit replaced the steps after it, the saved one never comes back.
  ASSERT_TRUE(a.editor.Undo());
  Insert(a, straight, 3, 1);
  ASSERT_TRUE(a.editor.Undo());
  EXPECT_TRUE(a.page.modified);
}

TEST_F(PageHistoryTest, AnEmptySelectionCopiesAndDeletesNothing) {
  EXPECT_TRUE(a.editor.CopySelection().isEmpty());
  EXPECT_FALSE(a.editor.DeleteSelection());
  EXPECT_FALSE(a.editor.CanUndo());
  EXPECT_FALSE(a.page.modified);
}

struct PastePlaceCase {
  int16_t fromGrid, x, y;
  platform::Point minimum, scroll;
  int16_t toGrid;
  platform::Point expected;
};

TEST(PastePlace, FollowsTheCellsOfTheSourceGridFromTheVisibleCorner) {
  const PastePlaceCase cases[] = {
      {20, 40, 60, {0, 0}, {0, 0}, 30, {60, 90}},        // copied at 40, 60 beside one at the origin
      {20, 40, 60, {40, 60}, {0, 0}, 30, {0, 0}},        // alone: to the corner
      {30, 50, 90, {20, 30}, {0, 0}, 20, {20, 40}},      // one cell right, two down, at 20
      {20, 40, 60, {40, 60}, {300, 95}, 30, {300, 90}},  // scrolled: the visible corner's cell
  };
  for (const PastePlaceCase& c : cases) {
    Track t(nullptr, c.x, c.y, c.fromGrid, 0);
    EXPECT_EQ(PageEditor::PastePlace(t, c.minimum, c.scroll, c.toGrid), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(PageHistoryTest, PasteIntoAnotherGridSelectsWhatArrivedAndSwitchesInsertToSelect) {
  a.editor.SetTool(kToolSelect);
  std::vector<std::unique_ptr<Element>> copied;
  copied.push_back(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackHorizontal));
  copied.push_back(std::make_unique<Track>(nullptr, 40, 60, 20, kTrackHorizontal));
  EditedPage b(30);
  b.editor.SetTool(kToolInsert);
  std::vector<int> requested;
  b.editor.toolRequest = [&](int tool) {
    requested.push_back(tool);
    b.editor.SetTool(tool);
  };
  std::vector<bool> selectionNews;
  b.editor.selectionChanged = [&](bool any) { selectionNews.push_back(any); };
  ASSERT_EQ(b.editor.Paste(std::move(copied), {0, 0}), 2);
  EXPECT_EQ(requested, std::vector<int>{kToolSelect});
  Element* moved = b.editor.ElementAt({61, 91});
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->Scale, 30);
  EXPECT_EQ(moved->Width, 30);
  EXPECT_EQ(b.editor.Selection().size(), 2u);
  EXPECT_EQ(selectionNews, std::vector<bool>{true});
  EXPECT_TRUE(b.page.modified);
  ASSERT_TRUE(b.editor.Undo());
  EXPECT_EQ(b.page.Elements().Count(), 0);
  EXPECT_EQ(selectionNews, (std::vector<bool>{true, false}));
}

TEST_F(PageHistoryTest, APasteThatWouldLeaveThePageIsRefusedWhole) {
  std::vector<std::unique_ptr<Element>> copied;
  copied.push_back(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackHorizontal));
  copied.push_back(std::make_unique<Track>(nullptr, 32000, 0, 20, kTrackHorizontal));  // 48000 at 30
  EditedPage b(30);
  EXPECT_EQ(b.editor.Paste(std::move(copied), {0, 0}), 0);
  EXPECT_EQ(b.page.Elements().Count(), 0);
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_FALSE(b.editor.CanUndo());
}

}  // namespace
}  // namespace taviro
