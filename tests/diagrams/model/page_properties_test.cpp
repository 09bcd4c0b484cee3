// The page properties and the label commands without a window: the grid rounded
// down to even, the field limits, what counts as a change, a new text font reaching
// the text fields, and showing or hiding the labels of one group.
#include "diagrams/model/page_properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "diagrams/model/hidden_page.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_editor.h"
#include "elements/solenoid/turnouts.h"
#include "elements/textfield/text_field.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"

namespace taviro {
namespace {

// Still runs the base MarkModified and counts the calls, so a test can tell one registered edit
// from none or from several.
class CountingPage : public PageDocument {
 public:
  void MarkModified() override {
    PageDocument::MarkModified();
    ++modified;
  }
  int modified = 0;
};

TEST(PageProperties, EnteredGridIsRoundedDownToEven) {
  const std::pair<int, int16_t> cases[] = {{23, 22}, {22, 22}, {14, 14}, {15, 14}, {49, 48}, {50, 50}};
  for (const auto& [entered, grid] : cases) {
    CountingPage page;
    // FirstInvalidPageField reports an empty name, so the page needs a title before its values can
    // be applied.
    page.title = QStringLiteral("Seite");
    PageProperties values = PagePropertiesOf(page);
    values.gridSize = entered;
    int16_t set = 0;
    // The grid reaches the caller through this callback, already rounded: 23 arrives as 22, while
    // 22 stays 22. Starting from 0 exposes a callback that is not called.
    const PagePropertiesChange change = ApplyPageProperties(page, values, [&set](int16_t g) { set = g; });
    EXPECT_EQ(set, entered == 20 ? 0 : grid) << entered;
    EXPECT_TRUE(change.changed) << entered;
    EXPECT_EQ(page.modified, 1) << entered;
  }
  EXPECT_EQ(EvenGridSize(23), 22);
}

TEST(PageProperties, FieldLimits) {
  PageProperties values;
  values.name = QStringLiteral("Bahnhof");
  // 13 and 51 lie just outside the accepted range; 14 and 50 below are its inclusive ends.
  for (int grid : {13, 51, 0}) {
    values.gridSize = grid;
    EXPECT_EQ(FirstInvalidPageField(values), kIdGridSize) << grid;
  }
  values.gridSize = 14;
  EXPECT_EQ(FirstInvalidPageField(values), 0);
  values.gridSize = 50;
  EXPECT_EQ(FirstInvalidPageField(values), 0);
  values.name.clear();
  EXPECT_EQ(FirstInvalidPageField(values), kIdPageName);
  values.name = QString(33, QLatin1Char('x'));
  EXPECT_EQ(FirstInvalidPageField(values), kIdPageName);
  // Refused values change nothing.
  CountingPage page;
  // The grid is a valid 50 here, so the 33-character name alone causes the refusal.
  EXPECT_FALSE(ApplyPageProperties(page, values, {}).changed);
  EXPECT_EQ(page.modified, 0);
}

TEST(PageProperties, OnlyRealChangesCountAndTheTextFontReachesTextFields) {
  CountingPage page;
  page.title = QStringLiteral("Seite 1");
  // The page owns the inserted field; the raw pointer stays usable because nothing is removed
  // during the test.
  auto* text =
      static_cast<TextField*>(&page.Elements().Insert(std::make_unique<TextField>(nullptr, 0, 0, 20, 2)));
  page.Elements().Insert(std::make_unique<Track>(nullptr, 20, 0, 20, 0));
  PageProperties values = PagePropertiesOf(page);
  EXPECT_FALSE(ApplyPageProperties(page, values, {}).changed);
  EXPECT_EQ(page.modified, 0);

  // The same values object is carried through the remaining steps, so each apply differs from the
  // page only by the latest edit.
  values.name = QStringLiteral("Nordkopf");
  PagePropertiesChange change = ApplyPageProperties(page, values, {});
  EXPECT_TRUE(change.changed);
  EXPECT_FALSE(change.repaintAll);
  EXPECT_EQ(page.title, QStringLiteral("Nordkopf"));

  // A turnout font repaints but leaves the text fields alone.
  values.fonts[kFontTurnouts].font.height = 17;
  change = ApplyPageProperties(page, values, {});
  EXPECT_TRUE(change.repaintAll);
  EXPECT_FALSE(change.textFontChanged);
  EXPECT_EQ(text->font.height, 13);

  values.fonts[kFontLabels].font.height = 19;
  values.fonts[kFontLabels].colour = platform::RGB(0, 128, 0);
  change = ApplyPageProperties(page, values, {});
  EXPECT_TRUE(change.textFontChanged);
  EXPECT_EQ(text->font.height, 19);
  // Only height and colour were edited; the field must stand at 450 tenths of a degree, 45
  // degrees, after taking the new font.
  EXPECT_EQ(text->font.escapement, 450);
  EXPECT_EQ(text->colour, platform::RGB(0, 128, 0));

  // Negating makes this a real change whatever the default is.
  values.automaticFontSize = !values.automaticFontSize;
  change = ApplyPageProperties(page, values, {});
  EXPECT_TRUE(change.repaintAll);
  // One mark per effective apply: name, turnout font, label font, automatic size. The unchanged
  // first apply added none.
  EXPECT_EQ(page.modified, 4);
}

TEST(PageLabels, ShowingShownLabelsLeavesThePageUnmodifiedAndHidingTakesOneGroup) {
  platform::ScriptedUi ui;
  platform::ScopedUi scopedUi{ui};
  CountingPage page;
  HiddenPageView view;
  PageEditor editor(page, view, nullptr);
  auto& turnout = page.Elements().Insert(std::make_unique<TwoWayTurnout>(nullptr, 0, 0, 20, 0));
  auto& contact = page.Elements().Insert(std::make_unique<Track>(nullptr, 40, 0, 20, 0));
  auto& other = page.Elements().Insert(std::make_unique<Track>(nullptr, 60, 0, 20, 0));
  // LabelShown holds the group number while the label is visible, 1 for this turnout and 4 for the
  // tracks, and 0 when hidden.
  ASSERT_EQ(turnout.LabelShown, 1);
  ASSERT_EQ(contact.LabelShown, 4);

  editor.ShowLabels(1, true);
  EXPECT_EQ(page.modified, 0);

  // Two labels disappear, yet the page is marked once for the whole command.
  editor.ShowLabels(4, false);
  EXPECT_EQ(contact.LabelShown, 0);
  EXPECT_EQ(other.LabelShown, 0);
  EXPECT_EQ(turnout.LabelShown, 1);
  EXPECT_EQ(page.modified, 1);

  // The tracks hold 0 by now, so the command cannot find its group through LabelShown alone, and
  // it must write 4 back.
  editor.ShowLabels(4, true);
  EXPECT_EQ(contact.LabelShown, 4);
  EXPECT_EQ(turnout.LabelShown, 1);
  EXPECT_EQ(page.modified, 2);
}

}  // namespace
}  // namespace taviro
