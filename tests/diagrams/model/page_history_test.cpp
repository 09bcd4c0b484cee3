// Undo and redo of a page's edits, and the clipboard commands of the page editor:
// copy, cut, delete and paste with its placement on another grid.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_file.h"
#include "diagrams/model/page_properties.h"
#include "elements/clipboard_records.h"
#include "elements/feedback/contact_track_editor.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/solenoid/turnouts.h"
#include "elements/textfield/text_field.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "tests/diagrams/model/headless_page_view.h"

namespace taviro {
namespace {

class View : public pagefixture::HeadlessPageView {
 public:
  void PageReplaced() override { ++replaced; }
  // The drawing window counts a change its elements made themselves as an edit.
  void ElementsEdited() override {
    // The editor is attached after the view is built, so a call before that does nothing.
    if (editor) editor->MarkModified();
  }
  int replaced = 0;
  PageEditor* editor = nullptr;
};

// One page with its editor; the page's records are what a file would hold.
struct EditedPage {
  // The members are built in the order of their declaration, so the page and the view exist before
  // the editor that refers to them. The body then closes the circle by giving the view its
  // registry and its way back to the editor.
  explicit EditedPage(int16_t grid = 20) {
    page.gridSize = grid;
    page.modified = false;
    view.SetFeedbackRegistry(&registry);
    view.editor = &editor;
  }
  // Members are destroyed in reverse order, so the view goes before the page. The elements point
  // to the view through Owner, and clearing them here lets them go while the view and the registry
  // still exist.
  ~EditedPage() { page.Elements().Clear(); }
  // The page's whole record as its file holds it: name, grid, fonts, elements.
  QByteArray Records() const {
    platform::OutStream out;
    page.Write(out);
    return out.Data();
  }
  FeedbackRegistry registry;
  PageDocument page;
  View view;
  PageEditor editor{page, view};
};

class PageHistoryTest : public ::testing::Test {
 protected:
  // Declared before scopedUi and the page, so it outlives both.
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi{ui};
  EditedPage a;

  // Clicks one pixel inside the cell: column 4, row 2 on a grid of 20 is (81, 41). The result is
  // the page's own element and not the sample, which can therefore be inserted again and again.
  Element& Insert(EditedPage& p, const Element& sample, int col, int row) {
    const int g = p.page.gridSize;
    EXPECT_TRUE(p.editor.InsertAt(sample, {col * g + 1, row * g + 1}));
    return *p.editor.ElementAt({col * g + 1, row * g + 1});
  }
  // Press, move and release as the window would send them. The release carries no button flag,
  // because the button is already up by then.
  void Drag(EditedPage& p, platform::Point from, platform::Point to) {
    p.editor.LeftDown(from, MK_LBUTTON);
    p.editor.MouseMove(to, MK_LBUTTON);
    p.editor.LeftUp(to, 0);
  }
};

TEST_F(PageHistoryTest, UndoBackToTheEmptyPageAndRedoToTheEndGiveTheSameRecordsEveryStep) {
  // Entry i holds the records after i edits, starting with the empty page. Undo and redo below are
  // compared with it step by step, so each edit must be followed by exactly one push_back.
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
  // Selects the tracks in columns 0 and 1; Shift adds the second to the first. Selecting adds no
  // step, which the count further down confirms.
  a.editor.LeftDown({5, 45}, MK_LBUTTON);
  a.editor.LeftUp({5, 45}, 0);
  a.editor.LeftDown({25, 45}, MK_LBUTTON | MK_SHIFT);
  a.editor.LeftUp({25, 45}, MK_SHIFT);
  // Copied before the deletion, since the selection is what gets copied.
  const QByteArray copied = a.editor.CopySelection();
  ASSERT_TRUE(a.editor.DeleteSelection());  // cut: one step for both
  steps.push_back(a.Records());
  // The tracks were copied from y 40 and land at the given corner, y 200, still side by side at x
  // 0 and 20.
  ASSERT_EQ(a.editor.Paste(ReadClipboardElements(copied, PageTypes(), &a.view), {0, 200}), 2);
  steps.push_back(a.Records());
  // Nine edits: four tracks, the turnout, the labels, the drag, the deletion and the paste. The
  // tenth entry is the empty page at the start.
  ASSERT_EQ(a.editor.History().UndoSteps(), static_cast<int>(steps.size()) - 1);

  // The last entry is the present state, so the first undo must give the one before it, index 8 of
  // 0 to 9.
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
  // Compares addresses: undoing another element's insertion must not rebuild this one, or the
  // reference held here would no longer be the page's element.
  EXPECT_EQ(&a.page.Elements().At(0), &turnout);
  EXPECT_EQ(turnout.setPosition, 1);
  ASSERT_TRUE(a.editor.Redo());

  // A moved turnout comes back from its older record, still switched.
  a.editor.SetTool(kToolSelect);
  Drag(a, {45, 45}, {45, 105});
  // The position was 1 when the drag began. Setting it to 0 now lets the checks below tell the
  // current operating state, which must survive, from the one before the move.
  turnout.setPosition = turnout.shownPosition = turnout.sentPosition = 0;
  ASSERT_TRUE(a.editor.Undo());
  // Looked up again at the old place, row 2, instead of using the earlier reference, because the
  // undo may have put a new object there.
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
  // Fifty columns to a row, so each of the 105 tracks has its own cell; the last five fall in row
  // 2.
  for (int i = 0; i < 105; ++i)
    Insert(a, straight, i % 50, i / 50);
  EXPECT_EQ(a.editor.History().UndoSteps(), 100);
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(a.editor.Undo());
  EXPECT_FALSE(a.editor.CanUndo());
  // The history dropped its five oldest steps, so those five insertions can no longer be undone
  // and their tracks stay.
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
  // Saving takes both lines: the flag is cleared on the page, and the history notes which step
  // that state belongs to, here the one after the first insertion.
  a.page.modified = false;  // saved here
  a.editor.History().MarkSaved();
  Insert(a, straight, 2, 1);
  EXPECT_TRUE(a.page.modified);
  ASSERT_TRUE(a.editor.Undo());
  EXPECT_FALSE(a.page.modified);
  // Going back past the saved step makes the page differ from what was saved, so it counts as
  // modified again, and the redo returns to it.
  ASSERT_TRUE(a.editor.Undo());
  EXPECT_TRUE(a.page.modified);
  ASSERT_TRUE(a.editor.Redo());
  EXPECT_FALSE(a.page.modified);
  // Once another edit replaced the steps after it, the saved one never comes back.
  ASSERT_TRUE(a.editor.Undo());
  // The history is one step long again, as it was when saved, but this step is a track in column 3
  // instead of column 1. The step has to be told apart by more than its number.
  Insert(a, straight, 3, 1);
  ASSERT_TRUE(a.editor.Undo());
  EXPECT_TRUE(a.page.modified);
}

TEST_F(PageHistoryTest, PagePropertiesAreOneStepThatUndoesNameGridFontsAndEveryElement) {
  // Set directly on the page and not through the editor, so it is part of the records before the
  // change but is no step.
  a.page.title = QStringLiteral("Bahnhof");
  a.editor.SetTool(kToolInsert);
  Insert(a, Track(nullptr, 0, 0, 20, kTrackHorizontal), 1, 1);
  Insert(a, TwoWayTurnout(nullptr, 0, 0, 20, 1), 2, 1);
  Insert(a, TextField(nullptr, 0, 0, 20, kTextRising), 4, 3);
  const QByteArray before = a.Records();
  const int steps = a.editor.History().UndoSteps();

  // The grid goes through the window's rescaling, which is an edit of its own.
  PageProperties values = PagePropertiesOf(a.page);
  values.name = QStringLiteral("Güterbahnhof");
  // The page ends up with 30, not the 31 asked for. Since setGrid stores just what it is given,
  // ApplyProperties must have settled on 30 before calling it.
  values.gridSize = 31;
  values.automaticFontSize = false;
  values.fonts[kFontLabels].colour = platform::RGB(0, 128, 0);
  values.fonts[kFontLabels].font.height = 17;
  values.fonts[kFontTurnouts].font.weight = 700;
  // Stands in for the window: it rescales each element, text fields together with their font, and
  // then stores the grid. It also marks an edit itself, which must not become a second step beside
  // the one for the properties.
  auto setGrid = [&](int16_t grid) {
    for (const auto& e : a.page.Elements().Elements()) {
      if (TextField* text = AsTextField(e.get()))
        text->RescaleWithFont(grid, a.page.client.automaticFontSize != 0);
      else
        e->Rescale(grid);
    }
    a.page.gridSize = grid;
    a.editor.MarkModified();
  };
  const PagePropertiesChange change = a.editor.ApplyProperties(values, setGrid);
  ASSERT_TRUE(change.changed && change.gridChanged && change.textFontChanged);
  EXPECT_EQ(a.page.gridSize, 30);
  EXPECT_EQ(a.page.Elements().At(0).Scale, 30);
  // The text field keeps its cell, column 4 and row 3, so on the new grid it is found at (125,
  // 95).
  const auto* text = dynamic_cast<const TextField*>(a.editor.ElementAt({4 * 30 + 5, 3 * 30 + 5}));
  ASSERT_NE(text, nullptr);
  // The label font and colour from the page's properties have reached the text field already
  // placed on the page.
  EXPECT_EQ(text->font.height, 17);
  EXPECT_EQ(text->colour, platform::RGB(0, 128, 0));
  const QByteArray after = a.Records();
  // One step in all, although name, grid, fonts and three elements changed and setGrid reported an
  // edit of its own.
  EXPECT_EQ(a.editor.History().UndoSteps(), steps + 1);

  ASSERT_TRUE(a.editor.Undo());
  EXPECT_EQ(a.Records(), before);
  EXPECT_EQ(a.page.title, QStringLiteral("Bahnhof"));
  EXPECT_EQ(a.page.gridSize, 20);
  EXPECT_EQ(a.page.client.automaticFontSize, 1);
  ASSERT_TRUE(a.editor.Redo());
  EXPECT_EQ(a.Records(), after);
  EXPECT_EQ(a.page.title, QStringLiteral("Güterbahnhof"));

  // OK without a change is no edit.
  EXPECT_FALSE(a.editor.ApplyProperties(PagePropertiesOf(a.page), setGrid).changed);
  EXPECT_EQ(a.editor.History().UndoSteps(), steps + 1);
}

TEST_F(PageHistoryTest, ContactAssignmentIsOneStepOnEachPageItChanges) {
  // A second page with its own view, registry and history, so steps and registrations can be
  // counted for each page alone.
  EditedPage b;
  a.editor.SetTool(kToolInsert);
  b.editor.SetTool(kToolInsert);
  const Track straight(nullptr, 0, 0, 20, kTrackHorizontal);
  for (int col = 1; col <= 3; ++col)
    Insert(a, straight, col, 1);
  Insert(b, straight, 1, 1);
  Insert(b, straight, 5, 5);
  const QByteArray beforeA = a.Records(), beforeB = b.Records();
  const int stepsA = a.editor.History().UndoSteps(), stepsB = b.editor.History().UndoSteps();

  // Opened on the middle track of page a, its right neighbour and a track of page b added.
  ContactTrackEditor assignment;
  // Both editors share one assignment, which is how a single Apply can reach tracks on two pages.
  a.editor.contactEditor = b.editor.contactEditor = &assignment;
  std::vector<Element*> elements;
  for (const auto& e : a.page.Elements().Elements())
    elements.push_back(e.get());
  assignment.Open(*static_cast<Track*>(a.editor.ElementAt({45, 25})), elements);
  a.editor.SetTool(kContactAssignTool);
  b.editor.SetTool(kContactAssignTool);
  // With the assignment tool a press adds the track under it: column 3 of page a, then column 1 of
  // page b. The list given to Open holds only elements of page a.
  ASSERT_TRUE(a.editor.LeftDown({65, 25}, MK_LBUTTON));
  ASSERT_TRUE(b.editor.LeftDown({25, 25}, MK_LBUTTON));
  // Picking members changes nothing stored.
  EXPECT_EQ(a.editor.History().UndoSteps(), stepsA);
  assignment.settings = {2, 3, true, true};
  // Three tracks changed: two on page a and one on page b.
  ASSERT_EQ(assignment.Apply(), 3);
  assignment.Close();
  // The assignment is local to this test while page a belongs to the fixture and lives longer, so
  // its editor must not keep the pointer.
  a.editor.contactEditor = b.editor.contactEditor = nullptr;

  // Two tracks changed on page a, yet they make one step there. Page b gets its own, and each page
  // is undone separately.
  EXPECT_EQ(a.editor.History().UndoSteps(), stepsA + 1);
  EXPECT_EQ(b.editor.History().UndoSteps(), stepsB + 1);
  EXPECT_TRUE(a.page.modified);
  const QByteArray afterA = a.Records(), afterB = b.Records();
  EXPECT_NE(afterA, beforeA);
  EXPECT_EQ(a.registry.Registrations().size(), 2u);

  // Undone, the tracks lose the contact again, in the registry too; redone, they have it.
  ASSERT_TRUE(a.editor.Undo());
  ASSERT_TRUE(b.editor.Undo());
  EXPECT_EQ(a.Records(), beforeA);
  EXPECT_EQ(b.Records(), beforeB);
  EXPECT_TRUE(a.registry.Registrations().empty());
  EXPECT_TRUE(b.registry.Registrations().empty());
  ASSERT_TRUE(a.editor.Redo());
  ASSERT_TRUE(b.editor.Redo());
  EXPECT_EQ(a.Records(), afterA);
  EXPECT_EQ(b.Records(), afterB);
  EXPECT_EQ(a.registry.Registrations().size(), 2u);
  EXPECT_EQ(b.registry.Registrations().size(), 1u);
  // Fetched again after undo and redo, because an element restored from its record need not be the
  // object it was before.
  auto* middle = dynamic_cast<Track*>(a.editor.ElementAt({45, 25}));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->Decoder, 2);
  EXPECT_EQ(middle->State, kStateNormal);

  // OK with nothing changed leaves no step.
  elements.clear();
  for (const auto& e : a.page.Elements().Elements())
    elements.push_back(e.get());
  assignment.Open(*middle, elements);
  EXPECT_EQ(assignment.Apply(), 0);
  assignment.Close();
  EXPECT_EQ(a.editor.History().UndoSteps(), stepsA + 1);
}

TEST_F(PageHistoryTest, AnEmptySelectionCopiesAndDeletesNothing) {
  EXPECT_TRUE(a.editor.CopySelection().isEmpty());
  // Reports false when there was nothing to delete, and then adds no step and leaves the page
  // unmodified.
  EXPECT_FALSE(a.editor.DeleteSelection());
  EXPECT_FALSE(a.editor.CanUndo());
  EXPECT_FALSE(a.page.modified);
}

// Positions are in pixels: x, y and minimum on the source grid, scroll and expected on the target
// grid. The minimum is the upper left corner of everything copied together, so elements keep their
// distance from each other.
struct PastePlaceCase {
  int16_t fromGrid, x, y;
  platform::Point minimum, scroll;
  int16_t toGrid;
  platform::Point expected;
};

// The distance from the minimum is counted in source cells and laid out again in target cells. In
// the third case (50 - 20) / 30 is 1 and (90 - 30) / 30 is 2, which at 20 pixels gives (20, 40).
// In the last the scroll of 95 lies in the row that begins at 90, so the element lands there and
// stays on the grid.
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
  // Paste asks for the tool through this callback, so the handler has to set it. Recording the
  // requests also shows that there was just one.
  b.editor.toolRequest = [&](int tool) {
    requested.push_back(tool);
    b.editor.SetTool(tool);
  };
  std::vector<bool> selectionNews;
  b.editor.selectionChanged = [&](bool any) { selectionNews.push_back(any); };
  // The elements are handed over with the vector; the page owns them from here on.
  ASSERT_EQ(b.editor.Paste(std::move(copied), {0, 0}), 2);
  EXPECT_EQ(requested, std::vector<int>{kToolSelect});
  // The second track was two cells right and three down at 20 pixels, so it now begins at (60, 90)
  // and this point lies just inside.
  Element* moved = b.editor.ElementAt({61, 91});
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->Scale, 30);
  EXPECT_EQ(moved->Width, 30);
  EXPECT_EQ(b.editor.Selection().size(), 2u);
  // One notice for the whole paste, not one for each element.
  EXPECT_EQ(selectionNews, std::vector<bool>{true});
  EXPECT_TRUE(b.page.modified);
  ASSERT_TRUE(b.editor.Undo());
  EXPECT_EQ(b.page.Elements().Count(), 0);
  // The undo takes the selected elements away, so the selection is reported empty.
  EXPECT_EQ(selectionNews, (std::vector<bool>{true, false}));
}

TEST_F(PageHistoryTest, APasteThatWouldLeaveThePageIsRefusedWhole) {
  std::vector<std::unique_ptr<Element>> copied;
  copied.push_back(std::make_unique<Track>(nullptr, 0, 0, 20, kTrackHorizontal));
  // 32000 / 20 is 1600 cells, and 1600 * 30 exceeds 32767, the largest value of a signed 16-bit
  // coordinate.
  copied.push_back(std::make_unique<Track>(nullptr, 32000, 0, 20, kTrackHorizontal));  // 48000 at 30
  EditedPage b(30);
  // The first track would have fitted, but it is refused along with the second, so no part of the
  // copy is left on the page.
  EXPECT_EQ(b.editor.Paste(std::move(copied), {0, 0}), 0);
  EXPECT_EQ(b.page.Elements().Count(), 0);
  // One beep for the refused paste as a whole.
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_FALSE(b.editor.CanUndo());
}

}  // namespace
}  // namespace taviro
