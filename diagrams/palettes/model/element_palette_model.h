#pragma once
// The element palette without its window: one sample of every element kind the
// pages can take, in groups of columns, the sample chosen (what the insert tool
// places), the choice by the mouse and the arrow keys, the horizontal scroll
// position, and the right button that sets a sample's position before it is placed.
#include <functional>
#include <memory>
#include <vector>

#include "diagrams/palettes/model/palette_groups.h"
#include "elements/element.h"

namespace taviro {

// The virtual keys of the arrows.
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;

class ElementPaletteModel {
 public:
  static constexpr int kMargin = 5;       // left and top edge of the samples
  static constexpr int kStep = 25;        // fixed steps of one-cell samples
  static constexpr int kStackGap = 5;     // between stacked samples
  static constexpr int kSampleGrid = 20;  // the samples' grid size
  static constexpr int kVisibleWidth = 150;
  static constexpr int kScrollLine = 15;
  static constexpr int kScrollPage = 70;

  // The samples are made for owner (the sample area, or none). Text samples are
  // measured on `measuring` (the window's fonts) before they are laid out, so that
  // each column is as wide as what its samples draw.
  ElementPaletteModel(std::vector<PaletteGroupSpec> groups, ElementOwner* owner,
                      platform::DeviceContext* measuring = nullptr);
  ElementPaletteModel(const ElementPaletteModel&) = delete;
  ElementPaletteModel& operator=(const ElementPaletteModel&) = delete;

  int GroupCount() const { return static_cast<int>(groups_.size()); }
  int GroupNumber(int group) const { return groups_[static_cast<size_t>(group)].number; }
  int SampleCount(int group) const {
    return static_cast<int>(groups_[static_cast<size_t>(group)].samples.size());
  }
  Element& Sample(int group, int index) const {
    return *groups_[static_cast<size_t>(group)].samples[static_cast<size_t>(index)];
  }
  // Every sample, group by group.
  std::vector<Element*> Samples() const;

  int CurrentGroup() const { return group_; }
  int CurrentIndex() const { return index_; }
  Element* Current() const { return GroupCount() > 0 ? &Sample(group_, index_) : nullptr; }
  // Chooses the sample and tells choiceChanged, also when it was chosen already
  // (the choice is drawn again).
  void Choose(int group, int index);

  // The first sample the point hits (sample-area pixels, scroll not applied), or null.
  Element* SampleAt(platform::Point windowPoint) const;
  // The left button went down, or moved with it held: the sample under the point is
  // chosen unless it is the current one. True when the choice changed.
  bool LeftDown(platform::Point windowPoint);
  bool DragTo(platform::Point windowPoint);
  // An arrow key (virtual keys 37-40): steps through the groups and samples.
  void Arrow(int virtualKey);
  // The right button: a turnout or signal sample pressed and released shows its
  // next position, the one it takes when placed. True when a sample changed.
  void RightDown(platform::Point windowPoint);
  bool RightUp(platform::Point windowPoint);
  const Element* Pressed() const { return pressed_; }

  int ScrollPosition() const { return scroll_; }
  // The last column's right edge less 140 pixels (0 when everything fits).
  int ScrollRange() const;
  void ScrollTo(int x);
  // What a sample draws: its cell and its text (sample pixels).
  static platform::Rect Extent(const Element& sample);
  // The right edge of the last column.
  int ContentWidth() const { return contentWidth_; }
  int ContentHeight() const { return contentHeight_; }

  // old is null at the first choice; old == now when the same sample is drawn again.
  std::function<void(Element* old, Element* now)> choiceChanged;
  std::function<void(int position)> scrolled;
  // A sample showed another position (to be painted again).
  std::function<void(Element& sample)> sampleChanged;

 private:
  struct Group {
    int number;
    std::vector<std::unique_ptr<Element>> samples;
  };
  void LayOut(const std::vector<PaletteGroupSpec>& specs);
  bool Find(const Element* sample, int& group, int& index) const;
  platform::Point ToSamples(platform::Point windowPoint) const {
    return {windowPoint.x + scroll_, windowPoint.y};
  }

  std::vector<Group> groups_;
  int group_ = 0;
  int index_ = 0;
  int scroll_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  Element* pressed_ = nullptr;
};

}  // namespace taviro
