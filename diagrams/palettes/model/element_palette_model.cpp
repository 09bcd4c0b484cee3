/*
 * Builds the samples, lays them out in columns once, and then tracks choice, scroll position and
 * the right-button press. The constructor sorts the specs, makes and measures the samples, and
 * LayOut places them from left to right in that order. Mouse and arrow keys both end in Choose,
 * which reports through choiceChanged; ScrollTo and RightUp report through their own callbacks.
 * Groups without samples are never stored, so any stored group has a valid index 0, which Current
 * and Arrow rely on.
 */
#include "diagrams/palettes/model/element_palette_model.h"

#include <algorithm>

#include "elements/solenoid/solenoid_article.h"
#include "elements/textfield/text_field.h"

namespace taviro {

ElementPaletteModel::ElementPaletteModel(std::vector<PaletteGroupSpec> specs, ElementOwner* owner,
                                         platform::DeviceContext* measuring) {
  // LayOut matches specs to groups in one forward pass, which needs both in this order.
  std::sort(specs.begin(), specs.end(),
            [](const PaletteGroupSpec& a, const PaletteGroupSpec& b) { return a.number < b.number; });
  for (const PaletteGroupSpec& spec : specs) {
    Group group{spec.number, spec.samples ? spec.samples() : std::vector<std::unique_ptr<Element>>{}};
    for (auto& sample : group.samples) {
      sample->Owner = owner;
      sample->InPalette = 1;
      sample->Mark = kMarkNone;
      if (!spec.operable) sample->Operable = 0;
      if (TextField* text = AsTextField(sample.get())) text->Measure(measuring);
    }
    // Dropping an empty group means groups_ can be shorter than specs.
    if (!group.samples.empty()) groups_.push_back(std::move(group));
  }
  LayOut(specs);
}

platform::Rect ElementPaletteModel::Extent(const Element& sample) {
  platform::Rect drawn;
  sample.GetBounds(drawn);
  // Only a negative inset widens the cell: at X 100, InsetX -3 gives a left edge of at most 97,
  // while InsetX 4 leaves it at 100 or less.
  return {std::min<int>(drawn.left, sample.X + std::min<int16_t>(0, sample.InsetX)),
          std::min<int>(drawn.top, sample.Y + std::min<int16_t>(0, sample.InsetY)),
          std::max<int>(drawn.right, sample.X + sample.Width),
          std::max<int>(drawn.bottom, sample.Y + sample.Height)};
}

void ElementPaletteModel::LayOut(const std::vector<PaletteGroupSpec>& specs) {
  int x = kMargin;
  int right = x;
  std::vector<Element*> shared;  // waiting for the column of the next group
  // The column starts where its samples' cells start; a text reaching further out
  // (the speed field's "8888 km/h" box, a long label) widens the column instead of
  // running into the next one.
  auto placeColumn = [&](const std::vector<Element*>& column, PaletteGroupSpec::Arrange arrange, int gap) {
    int reachLeft = 0;  // how far the samples reach left of their X
    for (Element* e : column)
      reachLeft = std::min(reachLeft, Extent(*e).left - e->X);
    // A sample reaching 8 left of its X moves the column's X from 5 to 13, so its drawing starts
    // at 5.
    const int columnX = x - reachLeft;
    int top = kMargin;
    int columnRight = x;
    for (size_t i = 0; i < column.size(); ++i) {
      Element* e = column[i];
      int y = 0;
      if (arrange == PaletteGroupSpec::Arrange::Steps) {
        // The third sample (i = 2) stands at 5 + 25 * 2 = 55, whatever the heights of those above
        // it.
        y = kMargin + kStep * static_cast<int>(i);
      } else {
        // A sample that draws above its Y is lowered by that much, so its drawing rather than its
        // cell starts at top.
        y = top - std::min(0, Extent(*e).top - e->Y);
      }
      e->MoveTo(static_cast<int16_t>(columnX), static_cast<int16_t>(y));
      // Taken again after the move, because the earlier extent belonged to the old position.
      const platform::Rect extent = Extent(*e);
      if (arrange == PaletteGroupSpec::Arrange::Stacked) top = extent.bottom + kStackGap;
      columnRight = std::max(columnRight, extent.right);
      contentHeight_ = std::max(contentHeight_, extent.bottom);
    }
    for (Element* e : shared) {
      // Waiting samples keep the Y they were given and line up with the column's left edge by what
      // they draw. They can widen the column too.
      e->MoveTo(static_cast<int16_t>(x - std::min(0, Extent(*e).left - e->X)), e->Y);
      const platform::Rect extent = Extent(*e);
      columnRight = std::max(columnRight, extent.right);
      contentHeight_ = std::max(contentHeight_, extent.bottom);
    }
    shared.clear();
    // The right edge is kept without the gap, so the content width does not include the space
    // after the last column.
    right = columnRight;
    x = columnRight + gap;
  };
  size_t g = 0;
  for (const PaletteGroupSpec& spec : specs) {
    // A spec whose group came out empty has no entry in groups_; g stays put until the matching
    // spec comes.
    if (g >= groups_.size() || groups_[g].number != spec.number) continue;
    Group& group = groups_[g++];
    if (spec.sharedColumnY >= 0) {
      for (auto& e : group.samples) {
        e->MoveTo(e->X, static_cast<int16_t>(spec.sharedColumnY));
        shared.push_back(e.get());
      }
      continue;
    }
    // Without a limit the whole group forms one column. Seven samples at three per column give
    // columns of 3, 3 and 1. The step is never 0, since stored groups are not empty.
    const size_t per = spec.perColumn > 0 ? static_cast<size_t>(spec.perColumn) : group.samples.size();
    for (size_t first = 0; first < group.samples.size(); first += per) {
      std::vector<Element*> column;
      for (size_t i = first; i < std::min(group.samples.size(), first + per); ++i)
        column.push_back(group.samples[i].get());
      placeColumn(column, spec.arrange, spec.gapAfter);
    }
  }
  // Samples still waiting after the last group had no column to join and get one of their own.
  if (!shared.empty()) placeColumn({}, PaletteGroupSpec::Arrange::Steps, kMargin);
  contentWidth_ = right;
}

std::vector<Element*> ElementPaletteModel::Samples() const {
  std::vector<Element*> all;
  for (const Group& group : groups_)
    for (const auto& e : group.samples)
      all.push_back(e.get());
  return all;
}

bool ElementPaletteModel::Find(const Element* sample, int& group, int& index) const {
  for (size_t g = 0; g < groups_.size(); ++g)
    for (size_t i = 0; i < groups_[g].samples.size(); ++i)
      if (groups_[g].samples[i].get() == sample) {
        group = static_cast<int>(g);
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

void ElementPaletteModel::Choose(int group, int index) {
  // Indexes out of range are ignored, so Current can rely on group_ and index_ whenever there are
  // groups.
  if (group < 0 || group >= GroupCount() || index < 0 || index >= SampleCount(group)) return;
  Element* old = Current();
  group_ = group;
  index_ = index;
  if (choiceChanged) choiceChanged(old, Current());
}

Element* ElementPaletteModel::SampleAt(platform::Point windowPoint) const {
  const platform::Point p = ToSamples(windowPoint);
  for (const Group& group : groups_)
    for (const auto& e : group.samples)
      if (e->HitTest(p)) return e.get();
  return nullptr;
}

bool ElementPaletteModel::LeftDown(platform::Point windowPoint) {
  Element* hit = SampleAt(windowPoint);
  // Holding the button still over the current sample thus causes no repeated notifications.
  if (hit == nullptr || hit == Current()) return false;
  int group = 0;
  int index = 0;
  if (!Find(hit, group, index)) return false;
  Choose(group, index);
  return true;
}

bool ElementPaletteModel::DragTo(platform::Point windowPoint) {
  // Points left of or above the area are refused before the scroll is added, which could otherwise
  // turn them into a hit on a sample scrolled out of view.
  if (windowPoint.x < 0 || windowPoint.y < 0) return false;
  return LeftDown(windowPoint);
}

void ElementPaletteModel::Arrow(int key) {
  if (GroupCount() == 0) return;
  int group = group_;
  int index = index_;
  switch (key) {
    case VK_LEFT:
      if (group > 0) {
        --group;
        // Keeps the row where possible: from index 6 into a group of 4 samples the choice lands on
        // index 3.
        index = std::min(index, SampleCount(group) - 1);
      }
      break;
    case VK_RIGHT:
      if (group < GroupCount() - 1) {
        ++group;
        index = std::min(index, SampleCount(group) - 1);
      }
      break;
    case VK_DOWN:
      if (index + 1 < SampleCount(group)) ++index;
      break;
    case VK_UP:
      if (index > 0) --index;
      break;
    default:
      return;
  }
  // At either end the indexes stay as they were, and choiceChanged is still called.
  Choose(group, index);
  const Element& chosen = *Current();
  // Brings the sample back with a margin: X 40 at scroll 75 scrolls to 35. Up and down leave the
  // scroll position alone.
  if (key == VK_LEFT && chosen.X < scroll_) ScrollTo(chosen.X - kMargin);
  // With scroll 0, a sample at X 200 and 20 wide ends at 220, beyond 150; scrolling to 220 - 145 =
  // 75 puts its right edge at 145, if the range allows it.
  if (key == VK_RIGHT && chosen.X + chosen.Width > scroll_ + kVisibleWidth)
    ScrollTo(chosen.X + chosen.Width - (kVisibleWidth - kMargin));
}

void ElementPaletteModel::RightDown(platform::Point windowPoint) {
  pressed_ = SampleAt(windowPoint);
}

bool ElementPaletteModel::RightUp(platform::Point windowPoint) {
  Element* pressed = pressed_;
  // Cleared before any test, so each press serves one release at most.
  pressed_ = nullptr;
  // The release must hit the pressed sample again, and samples of groups that are not operable
  // never react.
  if (pressed == nullptr || pressed->Operable == 0 || !pressed->HitTest(ToSamples(windowPoint))) return false;
  // A sample only shows the position it will be placed in: it never switches.
  auto* article = dynamic_cast<SolenoidArticle*>(pressed);
  if (article == nullptr) return false;
  // The article gets layout coordinates, as in ToSamples, because its own position is in them.
  article->PositionForClick(windowPoint.x + scroll_, windowPoint.y);
  article->shownPosition = article->setPosition;
  if (sampleChanged) sampleChanged(*pressed);
  return true;
}

int ElementPaletteModel::ScrollRange() const {
  // A content width of 400 gives 260, and at that position the last column ends at 140 of the 150
  // visible pixels.
  return std::max(0, contentWidth_ - (kVisibleWidth - 10));
}

void ElementPaletteModel::ScrollTo(int x) {
  x = std::clamp(x, 0, ScrollRange());
  // An unchanged position stays silent, so a scroll bar set from the scrolled callback can report
  // back without looping.
  if (x == scroll_) return;
  scroll_ = x;
  if (scrolled) scrolled(x);
}

}  // namespace taviro
