#include "diagrams/route/route_search.h"

#include <algorithm>
#include <array>

#include "diagrams/model/element_list.h"
#include "elements/element.h"
#include "elements/solenoid/solenoid_article.h"
#include "platform/ui.h"

namespace taviro {
namespace {

bool MainDirection(int d) {
  return d >= 0 && d <= 3;
}

// The next way through a multi-way element: its trial position advances so that
// ExitDirection reports the next way.
void NextWay(Element& element) {
  if (auto* article = dynamic_cast<SolenoidArticle*>(&element))
    article->AdvancePosition(element.EntryDirection);
}

}  // namespace

Element* RouteSearch::OntoTrack(Element* element) {
  // A chain of elements beside one another (a label beside a signal beside a track)
  // is followed a few steps; two such elements linked to each other end the walk.
  for (int guard = 0; element != nullptr && !element->HasLinks() && guard < 8; ++guard) {
    Element* next = nullptr;
    for (int index : {-2, -1, -4, -3}) {
      if ((next = element->Link(index)) != nullptr) break;
    }
    if (next == nullptr) break;
    element = next;
  }
  return element;
}

int RouteSearch::StartDirection(const Element& start, const Element& end) {
  int best = kNoDirection;
  int32_t nearest = 0;
  for (int d = 0; d <= 3; ++d) {
    const Element* n = start.Link(d);
    if (n == nullptr) continue;
    const int32_t distance = Element::MarkDistance(n, end);
    if (best == kNoDirection || distance < nearest) {
      best = d;
      nearest = distance;
    }
  }
  return best;
}

QString RouteSearch::FailureText(unsigned reasons, bool otherWayAsked) {
  QString text = otherWayAsked ? QStringLiteral("Keinen anderen Weg gefunden!\n\r")
                               : QStringLiteral("Keinen Weg gefunden!\n\r");
  if (reasons & kReasonOccupied) text += QStringLiteral("\n\rGleis(e) besetzt");
  if (reasons & kReasonSelfCrossing) text += QStringLiteral("\n\rFahrstraße müßte sich selbst kreuzen");
  if (reasons & kReasonOtherRoute) text += QStringLiteral("\n\rAndere Fahrstraße müßte gekreuzt werden");
  if (reasons & kReasonTooComplex) text += QStringLiteral("\n\rGleisbild zu komplex");
  return text;
}

std::vector<Element*> RouteSearch::Attached(const Element& element) {
  std::vector<Element*> attached;
  for (int index : {-1, -2}) {
    Element* a = element.Link(index);
    // Signals and relays stand beside the track: no main links, not track themselves.
    if (a != nullptr && !a->HasLinks() && !a->IsConnectable() && a->PositionCount() > 1 &&
        a->OnSearchPath == 0)
      attached.push_back(a);
  }
  return attached;
}

void RouteSearch::Push(Element& element, int direction) {
  element.EntryDirection = static_cast<int16_t>(direction);
  element.BeginTrials(static_cast<int16_t>(direction));
  element.OnSearchPath = 1;
  stack_.push_back(&element);
}

void RouteSearch::Pop() {
  Element* top = stack_.back();
  top->UndoTrialPosition();
  top->OnSearchPath = 0;
  stack_.pop_back();
}

void RouteSearch::Backtrack(bool marking) {
  while (!stack_.empty()) {
    Element* t = stack_.back();
    const int paths = t->PathCount(t->EntryDirection);
    if (t->TrialPath < paths - 1) {
      ++t->TrialPath;
      NextWay(*t);
      current_ = t;
      direction_ = t->ExitDirection(t->EntryDirection);
      return;
    }
    // A way out that failed for a lasting reason is never entered again; one that
    // failed only because the route crossed itself may work from elsewhere.
    if (marking && paths > 1) marking = t->AllPathsTried();
    if (marking && MainDirection(t->EntryDirection))
      t->TriedExits[static_cast<size_t>(t->EntryDirection)] = 1;
    Pop();
  }
  current_ = nullptr;
}

// One step from the current element; true when the end was reached.
bool RouteSearch::Step() {
  Element* n = MainDirection(direction_) ? current_->Link(direction_) : nullptr;
  if (n == nullptr || n->TriedExits[static_cast<size_t>(direction_)]) {
    Backtrack(true);
  } else if (n->OnSearchPath || n == start_) {
    reasons_ |= kReasonSelfCrossing;
    Backtrack(false);
  } else if (n->State == kStateLocked) {
    reasons_ |= kReasonOtherRoute;
    Backtrack(true);
  } else if (static_cast<int>(stack_.size()) >= kRouteStackLimit) {
    reasons_ |= kReasonTooComplex;
    Backtrack(false);
  } else if (n->State == kStateOccupied && current_->State == kStateOccupied) {
    // One occupied element after a free one is allowed: a route may start from the
    // track where a train waits.
    reasons_ |= kReasonOccupied;
    Backtrack(true);
  } else {
    Push(*n, direction_);
    direction_ = n->ExitDirection(static_cast<int16_t>(direction_));
    current_ = n;
    return n == target_;
  }
  return false;
}

void RouteSearch::ShowAll(uint8_t state) {
  for (Element* e : stack_)
    e->ShowState(nullptr, state);
}

void RouteSearch::SetRoute(int mode) {
  // The signals beside the route take their aspect from it: those at the start, which
  // the train passes as it leaves, and those along the way; not those at the end,
  // which guard what lies beyond the route. Their direction of travel is the one by
  // which the route entered their track (the start's: the one it left by).
  std::vector<std::pair<Element*, int16_t>> beside;
  if (!stack_.empty()) {
    for (Element* a : Attached(*start_))
      beside.emplace_back(a, stack_.front()->EntryDirection);
    for (size_t i = 0; i + 1 < stack_.size(); ++i)
      for (Element* a : Attached(*stack_[i]))
        beside.emplace_back(a, stack_[i]->EntryDirection);
  }
  // Turnouts first take their ways; then the signals, which look at them, show
  // the aspect for the kind of route.
  for (int pass : {0, mode}) {
    for (Element* e : stack_)
      e->SetRoutePosition(e->EntryDirection, static_cast<int16_t>(pass));
    for (const auto& [signal, entry] : beside)
      signal->SetRoutePosition(entry, static_cast<int16_t>(pass));
  }
}

void RouteSearch::Finish() {
  while (!stack_.empty())
    Pop();
  // No element keeps a trial position or a search flag.
  for (const auto& e : elements_.Elements())
    e->ResetRouteSearch();
  target_ = nullptr;
  current_ = nullptr;
  start_ = nullptr;
}

RouteOutcome RouteSearch::Run(Element* start, Element* end, RouteAnswerer& answerer) {
  RouteOutcome outcome;
  start = OntoTrack(start);
  end = OntoTrack(end);
  if (start == nullptr || end == nullptr) return outcome;
  const int best = StartDirection(*start, *end);
  for (const auto& e : elements_.Elements())
    e->ResetRouteSearch();
  stack_.clear();
  stack_.reserve(200);
  target_ = end;
  start_ = start;
  reasons_ = 0;
  steps_ = 0;
  totalSteps_ = 0;

  int result = 0;
  bool gaveUp = false;
  for (int k = 0; k < 4 && result <= 0 && !gaveUp && best != kNoDirection; ++k) {
    current_ = start;
    direction_ = (best + k) % 4;
    while (current_ != nullptr && result <= 0) {
      if (steps_ >= stepLimit_) {
        reasons_ |= kReasonTooComplex;
        gaveUp = true;
        break;
      }
      ++steps_;
      ++totalSteps_;
      if (!Step()) continue;

      ShowAll(kStateLocked);
      const RouteAnswer answer = answerer.RouteShown(*this);
      // The user's time is not the search's: the bound counts from each answer.
      steps_ = 0;
      if (answer.result < 400) ShowAll(kStateNormal);
      switch (answer.result) {
        case kRouteOtherWay:
          outcome.otherWayAsked = true;
          Backtrack(false);
          break;
        case kRouteRestart:
          if (answer.restart != nullptr && answer.restart->OnSearchPath &&
              std::find(stack_.begin(), stack_.end(), answer.restart) != stack_.end()) {
            // Back to the restart element, which goes on with its next way.
            while (stack_.back() != answer.restart)
              Pop();
            outcome.otherWayAsked = true;
            Backtrack(false);
          } else {
            result = kRouteCancel;
          }
          break;
        case kRouteTrain:
        case kRouteShunting:
          result = answer.result;
          SetRoute(result);
          outcome.route = stack_;
          break;
        default:
          result = kRouteCancel;
          break;
      }
    }
  }

  outcome.reasons = reasons_;
  outcome.steps = totalSteps_;
  Finish();
  if (result <= 0) {
    outcome.failure = FailureText(reasons_, outcome.otherWayAsked);
    platform::CurrentUi().MessageBox(outcome.failure, kRouteSearchCaption,
                                     platform::MB_OK | platform::MB_ICONINFORMATION);
  } else if (result == kRouteTrain || result == kRouteShunting) {
    outcome.result = result;
  }
  return outcome;
}

}  // namespace taviro
