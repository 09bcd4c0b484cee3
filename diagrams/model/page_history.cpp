/*
 * Keeps a page's edit steps as snapshots and moves the page between them. Recorded appends a
 * snapshot after dropping the redoable ones; Undo and Redo hand a neighbouring snapshot to
 * Restore, which rebuilds only elements whose recorded bytes differ. Snapshots and live objects
 * are matched by numeric ids in a map keyed by element address, so the map has to follow every
 * replacement or destruction of an element.
 */
#include "diagrams/model/page_history.h"

#include <memory>
#include <typeinfo>
#include <unordered_set>

#include "diagrams/model/page_editor.h"
#include "diagrams/model/page_file.h"
#include "elements/connection_index.h"
#include "elements/element.h"
#include "elements/solenoid/solenoid_article.h"
#include "elements/solenoid/turnouts.h"
#include "platform/stream.h"

namespace taviro {

void CarryOperatingState(const Element& from, Element& to) {
  // With the exact type equal, the casts below succeed or fail for both elements alike. On a
  // mismatch the target keeps what its own record gave it.
  if (typeid(from) != typeid(to)) return;
  to.State = from.State;
  to.SavedState = from.SavedState;
  const auto* article = dynamic_cast<const SolenoidArticle*>(&from);
  auto* target = dynamic_cast<SolenoidArticle*>(&to);
  if (article == nullptr || target == nullptr) return;
  target->setPosition = article->setPosition;
  target->shownPosition = article->shownPosition;
  target->sentPosition = article->sentPosition;
  const auto* slip = dynamic_cast<const DoubleSlipTwoDrives*>(&from);
  auto* targetSlip = dynamic_cast<DoubleSlipTwoDrives*>(&to);
  if (slip == nullptr || targetSlip == nullptr) return;
  targetSlip->driveBSetPosition = slip->driveBSetPosition;
  targetSlip->driveBShownPosition = slip->driveBShownPosition;
  targetSlip->driveBSentPosition = slip->driveBSentPosition;
}

// A depth below 1 is raised to 1, so at least one edit can be undone.
PageHistory::PageHistory(PageEditor& editor, int depth) : editor_(editor), depth_(depth < 1 ? 1 : depth) {}

uint32_t PageHistory::IdOf(const Element& element) {
  // An element already known keeps its id. Numbering starts at 1, which leaves 0 free to mean
  // unknown in Restore.
  auto [it, added] = ids_.try_emplace(&element, nextId_);
  if (added) ++nextId_;
  return it->second;
}

void PageHistory::Forget(const Element& element) {
  // A later element may be allocated at the same address and would otherwise inherit this id.
  ids_.erase(&element);
}

PageState PageHistory::Capture() {
  const PageDocument& page = editor_.Page();
  PageState state;
  state.title = page.title;
  state.gridSize = page.gridSize;
  state.fonts = page.client.fonts;
  state.automaticFontSize = page.client.automaticFontSize;
  const auto& elements = page.Elements().Elements();
  state.ids.reserve(elements.size());
  state.records.reserve(elements.size());

  // The records of the current step, by element, to share what did not change.
  std::unordered_map<uint32_t, const QByteArray*> previous;
  // Skipped when no step exists yet, as in Reset; all records are then stored anew.
  if (current_ < states_.size()) {
    const PageState& last = states_[current_];
    previous.reserve(last.ids.size());
    for (size_t i = 0; i < last.ids.size(); ++i)
      previous.emplace(last.ids[i], &last.records[i]);
  }
  std::unordered_map<const Element*, uint32_t> live;
  live.reserve(elements.size());
  for (const auto& e : elements) {
    const uint32_t id = IdOf(*e);
    live.emplace(e.get(), id);
    platform::OutStream out;
    out.PutObject(*e);
    auto it = previous.find(id);
    state.ids.push_back(id);
    if (it != previous.end() && *it->second == out.Data())
      state.records.push_back(*it->second);  // shared, not copied
    else
      state.records.push_back(out.Data());
  }
  // Replacing the map drops the addresses of elements that are no longer on the page.
  ids_ = std::move(live);
  return state;
}

void PageHistory::Reset() {
  states_.clear();
  current_ = 0;
  ids_.clear();
  states_.push_back(Capture());
  // A page that already carries edits matches no file, so none of the steps counts as saved.
  saved_ = editor_.Page().modified ? -1 : 0;
}

void PageHistory::Recorded() {
  if (states_.empty()) {
    // Nobody said where the page began: it begins here.
    states_.push_back(Capture());
    return;
  }
  PageState now = Capture();
  states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, states_.end());
  if (saved_ > static_cast<int>(current_)) saved_ = -1;  // the saved step could only be redone
  states_.push_back(std::move(now));
  // With a depth of 100, 101 states stay: the current one and 100 behind it. Removing the oldest
  // shifts the indexes by one, so a saved step 5 becomes 4, and a saved step 0 becomes -1 because
  // it is gone.
  while (states_.size() > static_cast<size_t>(depth_) + 1) {
    states_.pop_front();
    if (saved_ >= 0) --saved_;
  }
  current_ = states_.size() - 1;
}

bool PageHistory::Undo() {
  if (!CanUndo()) return false;
  // current_ moves only afterwards, since Restore compares the target with the step the page is in
  // now.
  Restore(states_[current_ - 1]);
  --current_;
  editor_.PageRestored();
  return true;
}

bool PageHistory::Redo() {
  if (!CanRedo()) return false;
  Restore(states_[current_ + 1]);
  ++current_;
  editor_.PageRestored();
  return true;
}

void PageHistory::Restore(const PageState& target) {
  PageDocument& page = editor_.Page();
  const PageState& now = states_[current_];
  std::unordered_map<uint32_t, const QByteArray*> recorded;
  recorded.reserve(now.ids.size());
  for (size_t i = 0; i < now.ids.size(); ++i)
    recorded.emplace(now.ids[i], &now.records[i]);

  editor_.ClearSelection();
  editor_.ClearRoutePoints();
  std::vector<std::unique_ptr<Element>> old = page.Elements().TakeAll();
  std::unordered_map<uint32_t, std::unique_ptr<Element>> byId;
  byId.reserve(old.size());
  for (auto& e : old) {
    auto it = ids_.find(e.get());
    // An element nobody recorded (put on the page without an edit) is kept as it is.
    const uint32_t id = it != ids_.end() ? it->second : 0;
    // A new number keeps an unrecorded element from being mistaken for one in the target.
    byId.emplace(id != 0 ? id : nextId_++, std::move(e));
  }

  // Which live elements stay as they are: those whose record the edits left alone.
  std::unordered_set<uint32_t> kept;
  for (size_t i = 0; i < target.ids.size(); ++i) {
    auto live = byId.find(target.ids[i]);
    auto rec = recorded.find(target.ids[i]);
    // The two records are compared, not the live object, so switch positions changed by operating
    // since the last edit do not cause a rebuild. If an edit moved one element of two, undoing it
    // rebuilds that one and keeps the other object.
    if (live != byId.end() && rec != recorded.end() && *rec->second == target.records[i])
      kept.insert(target.ids[i]);
  }

  std::vector<std::unique_ptr<Element>> placed;
  placed.reserve(target.ids.size());
  std::vector<Element*> fresh;
  std::vector<std::unique_ptr<Element>> replaced;
  ids_.clear();
  for (size_t i = 0; i < target.ids.size(); ++i) {
    const uint32_t id = target.ids[i];
    auto live = byId.find(id);
    if (kept.count(id) != 0) {
      placed.push_back(std::move(live->second));
      byId.erase(live);
    } else {
      platform::InStream in(target.records[i], &PageTypes());
      std::unique_ptr<platform::Streamable> object = in.GetObject();
      std::unique_ptr<Element> element(dynamic_cast<Element*>(object.get()));
      if (!element) continue;  // cannot happen: the record was written by this program
      object.release();
      element->Owner = editor_.View().OwnerOfElements();
      // The old object is still in byId here and is retired below. An element that the undone edit
      // had deleted has no counterpart and starts with the state in its record.
      if (live != byId.end()) CarryOperatingState(*live->second, *element);
      // These plain pointers stay valid while the owning pointers move from placed into the page.
      fresh.push_back(element.get());
      placed.push_back(std::move(element));
    }
    ids_.emplace(placed.back().get(), id);
  }
  // What is left went away with the undone edit; elements nobody recorded stay.
  for (auto& [id, e] : byId) {
    // Recorded ids still left were either absent from the target or have just been rebuilt, so
    // their old objects go.
    if (!recorded.count(id)) {
      ids_.emplace(e.get(), id);
      placed.push_back(std::move(e));
    } else {
      editor_.ForgetElement(*e);
      replaced.push_back(std::move(e));
    }
  }
  // Links are cut before the replaced elements are destroyed, so no remaining element points to
  // one of them.
  for (auto& e : placed)
    e->ClearLinks();
  replaced.clear();  // unregisters their contacts and lets go of their neighbours
  for (auto& e : placed)
    e->ClearLinks();

  page.title = target.title;
  page.gridSize = target.gridSize;
  page.client.fonts = target.fonts;
  page.client.automaticFontSize = target.automaticFontSize;

  ConnectionIndex index(placed.size());
  // Kept elements are connected again too, because their links were cleared with the rest.
  for (auto& e : placed)
    index.ConnectAndAdd(*e);
  // Kept elements never gave up their contacts. Rebuilt ones register only now, after their
  // predecessors have unregistered.
  for (Element* e : fresh)
    e->RegisterContacts();
  page.Elements().InsertAll(std::move(placed));
  // Waits until the page's list is filled again.
  for (Element* e : fresh)
    e->RestoreBlockLink();
}

}  // namespace taviro
