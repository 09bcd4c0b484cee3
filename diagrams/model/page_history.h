#pragma once
// Undo and redo of a page's edits. After every edit the page's own records are
// kept: its name, the grid, the label fonts and each element's file record. Undoing puts the
// page back to the records of the step before; redoing forward again.
//
// Elements an edit did not touch stay the very objects on the page, so their switch
// positions, occupancy and locked routes are what operating made of them: operating
// is not an edit and is never undone. An element that is brought back from an older
// record takes over the operating state of the element it replaces.
//
// Records that did not change from one step to the next are shared between the
// steps, so a step costs little more than a pointer per element.
#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QString>

#include "diagrams/model/diagram_client_record.h"

namespace taviro {

class Element;
class PageEditor;

// The page as an edit left it.
struct PageState {
  QString title;
  int16_t gridSize = 20;
  std::array<PageFont, kPageFontCount> fonts;
  uint8_t automaticFontSize = 1;
  // In list order: who each element is, and its record (type number and record).
  std::vector<uint32_t> ids;
  std::vector<QByteArray> records;
};

class PageHistory {
 public:
  // The steps kept behind the current one.
  static constexpr int kDefaultDepth = 100;

  explicit PageHistory(PageEditor& editor, int depth = kDefaultDepth);

  // The page as it stands is where undoing stops (a new or just loaded page).
  void Reset();
  // An edit ended: the page as it stands is a new step; what could be redone is gone.
  void Recorded();
  // An element is destroyed outside an undo: it is nobody any more.
  void Forget(const Element& element);

  // The page was saved as it stands: undoing or redoing back to here leaves it unmodified.
  void MarkSaved() { saved_ = static_cast<int>(current_); }
  bool AtSavedStep() const { return saved_ == static_cast<int>(current_); }

  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < states_.size(); }
  bool Undo();
  bool Redo();
  int UndoSteps() const { return static_cast<int>(current_); }
  int RedoSteps() const { return static_cast<int>(states_.size() - current_ - 1); }

  // The page as it stands now, sharing the records that equal the current step's.
  PageState Capture();
  // Puts the page's elements, grid and fonts to the state (the current step must
  // describe the page as it stands); the window is told by Undo and Redo.
  void Restore(const PageState& target);

 private:
  uint32_t IdOf(const Element& element);

  PageEditor& editor_;
  int depth_;
  std::deque<PageState> states_;
  size_t current_ = 0;
  int saved_ = -1;  // the step that is on disk; -1: none of them
  std::unordered_map<const Element*, uint32_t> ids_;
  uint32_t nextId_ = 1;
};

// The state operating gives an element (display state, switch positions), carried
// from the element an undone edit replaces to the one that takes its place.
void CarryOperatingState(const Element& from, Element& to);

}  // namespace taviro
