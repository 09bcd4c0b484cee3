/*
 * Keeps a list of the tracks belonging to one contact, each with the display state it had before
 * highlighting, and writes the chosen settings to them. Open fills the list from the page,
 * ToggleMember flips entries, and Apply writes the numbers, then follows the track links from the
 * opened track to set travel directions. Changed tracks collect until Close, which restores the
 * display states and tells each window once. The lists hold plain pointers, so Forget has to run
 * before a listed track is destroyed.
 */
#include "elements/feedback/contact_track_editor.h"

#include <algorithm>
#include <utility>

#include "elements/element.h"
#include "elements/feedback/feedback_registry.h"
#include "elements/property_dialog.h"
#include "elements/tracks/track.h"

namespace taviro {
namespace {

// A section walk never takes more steps than this, even around a loop.
constexpr int kMaxSectionSteps = 10000;

// The block border flag counts too: a walk stops where it differs, even if decoder and contact
// stay the same.
bool SameSection(const TrackElement& a, const TrackElement& b) {
  return a.Decoder == b.Decoder && a.Contact == b.Contact && a.BlockBorder == b.BlockBorder;
}

}  // namespace

ContactTrackEditor::~ContactTrackEditor() {
  // The pages may be gone already: their tracks are not touched any more.
  touched_.clear();
  changed_.clear();
  // With both lists empty this touches no track or window; it only resets the editor and closes a
  // dialog still shown.
  Close();
}

// The result points into touched_, so it is valid only until an entry is added or removed.
ContactTrackEditor::Entry* ContactTrackEditor::Find(const Element& element) {
  for (Entry& e : touched_)
    if (e.track == &element) return &e;
  return nullptr;
}

const ContactTrackEditor::Entry* ContactTrackEditor::Find(const Element& element) const {
  for (const Entry& e : touched_)
    if (e.track == &element) return &e;
  return nullptr;
}

void ContactTrackEditor::Show(Entry& entry) {
  entry.track->State = entry.member ? kStateHighlighted : entry.savedState;
  entry.track->InvalidateSelf();
}

void ContactTrackEditor::Open(Track& track, const std::vector<Element*>& page) {
  // Restores the previous members first; otherwise the highlight itself could be saved below as a
  // track's normal state.
  Close();
  element_ = &track;
  settings.decoder = std::min<uint8_t>(track.Decoder, kHighestModule);
  settings.contact = std::min<uint8_t>(track.Contact, kHighestContact);
  settings.blockBorder = track.BlockBorder != 0;
  const uint8_t first = track.EndDirection(0);
  // Left is chosen only when end 0 has a direction and the stored travel direction equals it;
  // every other value opens as toRight.
  settings.toRight = !(first != kNoDirection && track.TravelDirection == first);
  touched_.push_back({&track, true, track.State});
  // A zero number means unassigned, so such a track starts alone instead of gathering every other
  // unassigned track of the page.
  if (track.Decoder != 0 && track.Contact != 0) {
    for (Element* e : page) {
      auto* t = dynamic_cast<Track*>(e);
      if (!t || t == &track || t->Decoder != track.Decoder || t->Contact != track.Contact) continue;
      touched_.push_back({t, true, t->State});
    }
  }
  for (Entry& e : touched_)
    Show(e);
}

void ContactTrackEditor::OpenDialog(Track& track, const std::vector<Element*>& page,
                                    ContactTrackDialogService* service) {
  Open(track, page);
  // Set only after Open, because the Close inside Open would clear it and shut the dialog.
  service_ = service;
  if (!service_) return;
  service_->ShowContactTrackDialog(*this, PropertyDialogPosition(track, track.Y + track.Height, track.Width));
}

bool ContactTrackEditor::ToggleMember(Element& element) {
  if (!IsOpen()) return false;
  auto* t = dynamic_cast<Track*>(&element);
  if (!t) return false;
  Entry* entry = Find(element);
  if (!entry) {
    touched_.push_back({t, true, t->State});
    entry = &touched_.back();
  } else {
    // Clicked-out tracks stay listed: Apply must still clear their numbers, and the state saved at
    // the first click stays valid.
    entry->member = !entry->member;
  }
  Show(*entry);
  return true;
}

bool ContactTrackEditor::IsMember(const Element& element) const {
  const Entry* e = Find(element);
  return e && e->member;
}

std::vector<Track*> ContactTrackEditor::Members() const {
  std::vector<Track*> members;
  for (const Entry& e : touched_)
    if (e.member) members.push_back(e.track);
  return members;
}

std::vector<Track*> ContactTrackEditor::Touched() const {
  std::vector<Track*> tracks;
  for (const Entry& e : touched_)
    tracks.push_back(e.track);
  return tracks;
}

int ContactTrackEditor::Apply() {
  if (!IsOpen()) return 0;
  const uint8_t decoder = std::min<uint8_t>(settings.decoder, kHighestModule);
  const uint8_t contact = std::min<uint8_t>(settings.contact, kHighestContact);
  const bool numbered = decoder != 0 && contact != 0;
  int changed = 0;
  for (Entry& e : touched_) {
    Track& t = *e.track;
    const uint8_t d = t.Decoder, c = t.Contact, b = t.BlockBorder, dir = t.TravelDirection;
    // The registry finds an entry by element, decoder and contact, so the old registration must go
    // while the track still has its old numbers.
    t.UnregisterContacts();
    // Erase the old picture first: the labels may shrink.
    t.InvalidateSelf();
    if (e.member) {
      t.Decoder = decoder;
      t.Contact = contact;
      t.BlockBorder = numbered && settings.blockBorder ? 1 : 0;
    } else {
      t.Decoder = t.Contact = t.BlockBorder = t.TravelDirection = 0;
    }
    t.Layout();
    t.InvalidateSelf();
    t.RegisterContacts();
    // A track that was given the values it already had is neither counted nor noted for Close.
    if (d != t.Decoder || c != t.Contact || b != t.BlockBorder || dir != t.TravelDirection) {
      ++changed;
      Changed(t);
    }
  }
  // Removed tracks are done with; the members stay highlighted while the dialog is open.
  std::erase_if(touched_, [](const Entry& e) {
    if (!e.member) e.track->State = e.savedState;
    return !e.member;
  });
  // The walk compares neighbours with the opened track, so it is skipped once that track was
  // clicked out and lost its numbers.
  if (numbered && IsMember(*element_)) WalkTravelDirections();
  return changed;
}

void ContactTrackEditor::WalkTravelDirections() {
  Track& start = *element_;
  const uint8_t ahead = start.EndDirection(settings.toRight ? 1 : 0);
  const uint8_t behind = start.EndDirection(settings.toRight ? 0 : 1);
  auto setDirection = [this](TrackElement& t, uint8_t direction) {
    if (t.TravelDirection == direction) return;
    t.TravelDirection = direction;
    if (auto* track = dynamic_cast<Track*>(&t)) Changed(*track);
  };
  if (ahead <= 3) setDirection(start, ahead);
  // Ahead: every track takes the direction it is left by.
  int d = ahead;
  Element* n = d <= 3 ? start.Link(d) : nullptr;
  // On a closed loop the walk ends when it is back at the start; the step limit ends one that
  // circles without meeting the start.
  for (int steps = 0; n && n != &start && steps < kMaxSectionSteps; ++steps) {
    auto* t = dynamic_cast<TrackElement*>(n);
    if (!t || !SameSection(*t, start)) break;
    d = t->ExitDirection(static_cast<int16_t>(d));
    // No exit for this heading: the walk ends and this track keeps its old direction.
    if (d < 0 || d > 3) break;
    setDirection(*t, static_cast<uint8_t>(d));
    n = t->Link(d);
  }
  // Behind: a train passes these the other way, leaving each toward where the walk came from.
  d = behind;
  n = d <= 3 ? start.Link(d) : nullptr;
  for (int steps = 0; n && n != &start && steps < kMaxSectionSteps; ++steps) {
    auto* t = dynamic_cast<TrackElement*>(n);
    if (!t || !SameSection(*t, start)) break;
    // Uses d before it becomes this track's own exit. If the walk left the start with d = 1, the
    // neighbour gets (1 + 2) % 4 = 3, which points back at the start. Unlike ahead, a track
    // without an exit still gets its direction.
    setDirection(*t, static_cast<uint8_t>((d + 2) % 4));
    d = t->ExitDirection(static_cast<int16_t>(d));
    if (d < 0 || d > 3) break;
    n = t->Link(d);
  }
}

void ContactTrackEditor::Changed(Track& track) {
  if (std::find(changed_.begin(), changed_.end(), &track) == changed_.end()) changed_.push_back(&track);
}

void ContactTrackEditor::Close() {
  for (Entry& e : touched_) {
    e.track->State = e.savedState;
    e.track->InvalidateSelf();
  }
  touched_.clear();
  element_ = nullptr;
  // Each window once, after the members look as they did: that is the page its edit keeps.
  std::vector<ElementOwner*> windows;
  // Taking the list out leaves changed_ empty before any window is told, so a Close called from
  // there reports nothing twice.
  for (Track* t : std::exchange(changed_, {}))
    if (t->Owner && std::find(windows.begin(), windows.end(), t->Owner) == windows.end())
      windows.push_back(t->Owner);
  for (ElementOwner* window : windows)
    window->ElementsEdited();
  if (ContactTrackDialogService* service = service_) {
    // Cleared before the call, so a service that calls Close in turn does not get here again.
    service_ = nullptr;
    service->CloseContactTrackDialog();
  }
}

void ContactTrackEditor::Forget(const Element& element) {
  // Dropped before the Close below, which would otherwise write the saved state into the departing
  // track.
  std::erase_if(touched_, [&](const Entry& e) { return e.track == &element; });
  std::erase(changed_, &element);
  if (element_ == &element) Close();
}

}  // namespace taviro
