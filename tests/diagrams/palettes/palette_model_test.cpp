// The palettes without windows: the groups in their columns, the choice by mouse
// and arrow keys with the scrolling that follows it, the right button on a sample,
// and the tool buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "diagrams/model/page_editor.h"
#include "diagrams/palettes/model/element_palette_model.h"
#include "diagrams/palettes/model/tools_palette_model.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "platform/ui.h"
#include "tests/support/recording_dc.h"

namespace taviro {
namespace {

// Seventeen groups of plain tracks: group g holds counts[g] samples.
std::vector<PaletteGroupSpec> FullTable() {
  const int counts[kPaletteGroupCount] = {6, 8, 4, 8, 4, 4, 4, 8, 8, 8, 8, 1, 4, 2, 2, 4, 4};
  std::vector<PaletteGroupSpec> specs;
  for (int g = 0; g < kPaletteGroupCount; ++g) {
    PaletteGroupSpec spec;
    spec.number = g;
    const int n = counts[g];
    spec.samples = [n] {
      std::vector<std::unique_ptr<Element>> samples;
      for (int i = 0; i < n; ++i)
        samples.push_back(std::make_unique<Track>());
      return samples;
    };
    specs.push_back(std::move(spec));
  }
  return specs;
}

struct ArrowCase {
  int group, index, key;
  int expectedGroup, expectedIndex;
};

TEST(ElementPalette, ArrowKeysStepThroughGroupsKeepingTheIndexWhereItExists) {
  ElementPaletteModel palette(FullTable(), nullptr);
  ASSERT_EQ(palette.GroupCount(), kPaletteGroupCount);
  const ArrowCase cases[] = {
      {0, 3, VK_LEFT, 0, 3},                            // nothing left of group 0
      {16, 2, VK_RIGHT, 16, 2},                         // nothing right of group 16
      {0, 5, VK_RIGHT, 1, 5},                           // six samples to eight: the index stays
      {1, 7, VK_RIGHT, 2, 3},                           // eight to four: the last one
      {2, 3, VK_LEFT, 1, 3},    {1, 7, VK_DOWN, 1, 7},  // the last sample of the group
      {1, 6, VK_DOWN, 1, 7},    {1, 0, VK_UP, 1, 0},   {1, 4, VK_UP, 1, 3},
  };
  for (const ArrowCase& c : cases) {
    palette.Choose(c.group, c.index);
    std::vector<std::pair<Element*, Element*>> told;
    palette.choiceChanged = [&](Element* old, Element* now) { told.emplace_back(old, now); };
    palette.Arrow(c.key);
    palette.choiceChanged = nullptr;
    EXPECT_EQ(palette.CurrentGroup(), c.expectedGroup) << c.group << "/" << c.index << " key " << c.key;
    EXPECT_EQ(palette.CurrentIndex(), c.expectedIndex) << c.group << "/" << c.index << " key " << c.key;
    // Even a key that changes nothing draws the choice again.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].second, palette.Current());
  }
}

TEST(ElementPalette, TheChoiceScrollsIntoViewAfterLeftAndRight) {
  ElementPaletteModel palette(FullTable(), nullptr);
  EXPECT_EQ(palette.ScrollRange(), palette.ContentWidth() - 140);
  for (int i = 0; i < 6; ++i)
    palette.Arrow(VK_RIGHT);
  const Element& right = *palette.Current();
  EXPECT_GT(right.X + right.Width, ElementPaletteModel::kVisibleWidth);
  EXPECT_EQ(palette.ScrollPosition(), right.X + right.Width - 145);
  for (int i = 0; i < 6; ++i)
    palette.Arrow(VK_LEFT);
  EXPECT_EQ(palette.Current()->X, 5);
  EXPECT_EQ(palette.ScrollPosition(), 0);
  palette.ScrollTo(100000);
  EXPECT_EQ(palette.ScrollPosition(), palette.ScrollRange());
}

TEST(ElementPalette, TheGroupsOfThisProgramStandInColumnsWithoutOverlapping) {
  // Text measured as the window would, each character half as wide as the font is high.
  platform::RecordingDC measuring;
  ElementPaletteModel palette(PaletteGroups(), nullptr, &measuring);
  ASSERT_GE(palette.GroupCount(), 12);
  // Group 0: the first six track shapes at 25-pixel steps from the top left corner.
  ASSERT_EQ(palette.SampleCount(0), 6);
  for (int kind = 0; kind < 6; ++kind) {
    EXPECT_EQ(palette.Sample(0, kind).Kind, kind);
    EXPECT_EQ(palette.Sample(0, kind).X, 5);
    EXPECT_EQ(palette.Sample(0, kind).Y, 5 + 25 * kind);
  }
  EXPECT_EQ(palette.Sample(1, 0).X, 30);  // five pixels right of the first column
  EXPECT_EQ(palette.SampleCount(1), 8);
  EXPECT_EQ(palette.Sample(1, 7).Kind, 13);
  EXPECT_EQ(palette.Current(), &palette.Sample(0, 0));
  // The speed field at y = 135 in the next group's column; the four text directions last.
  const int last = palette.GroupCount() - 1;
  ASSERT_EQ(palette.SampleCount(last), 4);
  EXPECT_EQ(palette.Sample(last, 3).DisplayName(), QStringLiteral(" Beschriftung"));
  EXPECT_EQ(palette.Sample(last, 3).Kind, 3);
  bool speedField = false;
  for (int g = 0; g < palette.GroupCount(); ++g)
    if (palette.SampleCount(g) == 1 && palette.Sample(g, 0).Y == 135) speedField = true;
  EXPECT_TRUE(speedField);
  // Neither the frames nor what the samples draw (the speed field's box, the texts)
  // reach into another sample or another group's column (the speed field shares
  // the uncouplers'), and the scroll range reaches the last one.
  auto drawn = [](const Element& e) {
    platform::Rect frame;
    e.GetFrameRect(frame);
    const platform::Rect extent = ElementPaletteModel::Extent(e);
    return platform::Rect{std::min(frame.left, extent.left), std::min(frame.top, extent.top),
                          std::max(frame.right, extent.right), std::max(frame.bottom, extent.bottom)};
  };
  struct Placed {
    int group;
    Element* sample;
  };
  std::vector<Placed> all;
  for (int g = 0; g < palette.GroupCount(); ++g)
    for (int i = 0; i < palette.SampleCount(g); ++i)
      all.push_back({palette.GroupNumber(g), &palette.Sample(g, i)});
  auto sameColumn = [](int a, int b) { return a == b || (std::min(a, b) == 11 && std::max(a, b) == 12); };
  for (size_t i = 0; i < all.size(); ++i) {
    const Element& e = *all[i].sample;
    EXPECT_EQ(e.InPalette, 1);
    const platform::Rect a = drawn(e);
    EXPECT_GE(a.left, 0);
    EXPECT_GE(a.top, 0);
    EXPECT_LE(a.right, palette.ContentWidth() + 1) << e.DisplayName().toStdString();
    EXPECT_LE(a.bottom, palette.ContentHeight() + 1) << e.DisplayName().toStdString();
    for (size_t j = i + 1; j < all.size(); ++j) {
      const platform::Rect b = drawn(*all[j].sample);
      const bool besides = a.right <= b.left || b.right <= a.left;
      const bool apart = besides || a.bottom <= b.top || b.bottom <= a.top;
      EXPECT_TRUE(apart) << "groups " << all[i].group << " and " << all[j].group << " overlap";
      if (!sameColumn(all[i].group, all[j].group)) {
        EXPECT_TRUE(besides) << "group " << all[i].group << " reaches into the column of " << all[j].group;
      }
    }
  }
  // The speed field's box is wider than its cell, and its column makes room for it.
  const auto speed = std::find_if(all.begin(), all.end(), [](const Placed& p) { return p.group == 11; });
  ASSERT_NE(speed, all.end());
  EXPECT_EQ(speed->sample->Y, 135);
  EXPECT_GT(ElementPaletteModel::Extent(*speed->sample).right, speed->sample->X + speed->sample->Width);
}

TEST(ElementPalette, AClickOrADragChoosesTheSampleUnderThePointer) {
  ElementPaletteModel palette(PaletteGroups(), nullptr);
  int told = 0;
  palette.choiceChanged = [&](Element*, Element*) { ++told; };
  EXPECT_FALSE(palette.LeftDown({10, 10}));  // the current one already
  EXPECT_TRUE(palette.LeftDown({10, 35}));
  EXPECT_EQ(palette.CurrentIndex(), 1);
  EXPECT_TRUE(palette.DragTo({35, 10}));
  EXPECT_EQ(palette.CurrentGroup(), 1);
  EXPECT_FALSE(palette.DragTo({-3, 10}));
  EXPECT_FALSE(palette.LeftDown({2, 2}));  // between samples
  EXPECT_EQ(told, 2);
  // Scrolled, the same window point means a sample further right.
  palette.ScrollTo(25);
  EXPECT_EQ(palette.SampleAt({10, 10}), &palette.Sample(1, 0));
}

TEST(ElementPalette, TheRightButtonPresetsATurnoutSampleWithoutSwitchingAnything) {
  platform::ScriptedUi ui;
  platform::ScopedUi scoped(ui);
  ElementPaletteModel palette(PaletteGroups(), nullptr);
  auto& turnout = dynamic_cast<TwoWayTurnout&>(palette.Sample(3, 0));
  const int8_t before = turnout.setPosition;
  const platform::Point centre{turnout.X + turnout.Width / 2, turnout.Y + turnout.Height / 2};
  palette.RightDown(centre);
  EXPECT_EQ(palette.Pressed(), &turnout);
  EXPECT_TRUE(palette.RightUp(centre));
  EXPECT_NE(turnout.setPosition, before);
  EXPECT_EQ(turnout.shownPosition, turnout.setPosition);
  EXPECT_TRUE(CurrentSwitchQueue().Empty());
  // The page gets it in that position.
  std::unique_ptr<Element> placed = turnout.Clone(nullptr);
  EXPECT_EQ(dynamic_cast<TwoWayTurnout&>(*placed).setPosition, turnout.setPosition);
  // Released elsewhere, or on a track, nothing.
  palette.RightDown(centre);
  EXPECT_FALSE(palette.RightUp({centre.x, centre.y + 200}));
  palette.RightDown({10, 10});
  EXPECT_FALSE(palette.RightUp({10, 10}));
}

TEST(ToolsPalette, AClickChoosesAnotherToolOnceAndBeepsDuringTheAssignment) {
  platform::ScriptedUi ui;
  platform::ScopedUi scoped(ui);
  ToolsPaletteModel tools;
  std::vector<int> sent;
  tools.toolChosen = [&](int tool) { sent.push_back(tool); };
  EXPECT_EQ(tools.Tool(), 1);
  EXPECT_FALSE(tools.Click({20, 20}, 1));  // the current tool's button: nothing is sent
  EXPECT_FALSE(tools.Click({38, 5}, 1));   // a shared edge belongs to the first button
  EXPECT_TRUE(tools.Click({71, 37}, 1));
  EXPECT_TRUE(tools.Click({100, 20}, 2));
  EXPECT_TRUE(tools.Click({137, 20}, 3));
  EXPECT_FALSE(tools.Click({100, 38}, 3));  // below the buttons
  EXPECT_FALSE(tools.Click({150, 20}, 3));  // right of them
  EXPECT_EQ(sent, (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(tools.Click({5, 20}, kToolContactTrack));
  EXPECT_EQ(ui.Beeps(), 1);
  EXPECT_EQ(tools.Tool(), 4);
}

}  // namespace
}  // namespace taviro
