/*
 * Runs simulated trains over loaded track pages and reports the contacts they occupy back to the
 * simulator. Advance is the heartbeat: it first sets turnouts and signals to match the solenoid
 * outputs, then turns or moves each train by the time elapsed and its loco's speed, and finally
 * updates the contacts if something changed. Trains hold plain pointers to elements owned by
 * pages_, with the head at the front of their cells. Each cell also keeps the direction in which
 * the train entered it, from which the element's ExitDirection gives the way onward. Place, Remove
 * and Drive are the outside controls.
 */
#include "simulator/virtual_layout.h"

#include <algorithm>
#include <charconv>

#include <QByteArray>
#include <QString>

#include "diagrams/model/element_list.h"
#include "diagrams/model/page_document.h"
#include "diagrams/model/page_file.h"
#include "elements/feedback/switching_track.h"
#include "elements/solenoid/signals.h"
#include "elements/solenoid/solenoid_article.h"
#include "elements/solenoid/switch_queue.h"
#include "elements/solenoid/turnouts.h"
#include "elements/tracks/track.h"
#include "simulator/simulator.h"

namespace sim {
namespace {

using taviro::Element;

// Directions run clockwise from 0 (up) to 3 (left); a value outside that range is treated
// throughout as no way onward.
bool MainDirection(int d) {
  return d >= 0 && d <= 3;
}

// Expects a main direction: 1 (right) gives 3 and 3 gives 5 % 4 = 1.
int Opposite(int d) {
  return (d + 2) % 4;
}

const char* DirectionName(int d) {
  static const char* const kNames[4] = {"up", "right", "down", "left"};
  return MainDirection(d) ? kNames[d] : "none";
}

// The whole text must be the number: "12" passes, while "12a" and an empty text fail.
bool ToInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A buffer stop or a stub: the track ends here on purpose.
bool IsBufferStop(const Element& element) {
  const auto* track = dynamic_cast<const taviro::Track*>(&element);
  return track != nullptr && track->Shape() >= taviro::kBufferFromLeft;
}

// A switch queue of our own while pages load and while the articles tell their commands,
// so nothing lands in the program-wide queue.
class QueueScope {
 public:
  QueueScope() { taviro::SetCurrentSwitchQueue(&queue_); }
  // Sets null rather than the queue that was current before, so scopes must not be nested.
  ~QueueScope() { taviro::SetCurrentSwitchQueue(nullptr); }
  taviro::SwitchQueue& Queue() { return queue_; }

 private:
  taviro::SwitchQueue queue_;
};

}  // namespace

VirtualLayout::VirtualLayout(Simulator& simulator) : sim_(simulator) {}

VirtualLayout::~VirtualLayout() {
  // The elements leave the directories they joined; no queue of ours holds their commands.
  QueueScope scope;
  pages_.clear();
}

int VirtualLayout::ElementCount() const {
  size_t n = 0;
  for (const auto& page : pages_)
    n += page->Elements().Elements().size();
  return static_cast<int>(n);
}

bool VirtualLayout::LoadPage(const std::string& fileName, std::string& error) {
  QueueScope scope;
  const QString name = QString::fromStdString(fileName);
  QByteArray version;
  std::unique_ptr<taviro::PageDocument> read = taviro::ReadPageFile(name, true, &version);
  if (!read) {
    error = "Gleisbild \"" + fileName + "\" kann nicht gelesen werden (fehlt, fremd oder beschädigt)";
    return false;
  }
  auto page = std::make_unique<taviro::PageDocument>();
  page->TakeOverRead(*read, name, version);
  const int index = static_cast<int>(pages_.size());
  for (const auto& owned : page->Elements().Elements()) {
    Element* e = owned.get();
    // At least 1, so a scale of zero cannot divide by zero. With scale 16, an element at X 48 and
    // Y 32 is named "3,2".
    const int scale = std::max<int>(1, e->Scale);
    names_[e] = {index, std::to_string(e->X / scale) + "," + std::to_string(e->Y / scale)};
    auto* article = dynamic_cast<taviro::SolenoidArticle*>(e);
    if (article == nullptr) continue;
    // Each position's commands, asked of the article itself, so the simulator reads
    // the solenoid outputs exactly as the signal box means them.
    Article a{article, {}, dynamic_cast<taviro::Signal*>(e) != nullptr};
    // The trial switching below is only meant to collect commands, so the position from the page
    // is saved here and put back afterwards.
    const int8_t kept = article->setPosition;
    for (int p = 0; p < article->PositionCount(); ++p) {
      scope.Queue().Reset();
      article->Switch(0, p, taviro::kRedrawNone);
      std::vector<std::pair<int, uint8_t>> commands;
      for (const taviro::SwitchCommand& c : scope.Queue().Commands()) {
        // Address 0 is entered as 256, the number under which FollowArticles then looks up the
        // output.
        const std::pair<int, uint8_t> pair{c.address == 0 ? 256 : c.address, c.command};
        // Empty commands and repeats are left out, so that a pair counts once at most in the score
        // of a position.
        if (c.command != 0 && std::find(commands.begin(), commands.end(), pair) == commands.end())
          commands.push_back(pair);
      }
      // Pushed even when empty, because the index in this list is the position number.
      a.commands.push_back(std::move(commands));
    }
    article->setPosition = kept;
    scope.Queue().Reset();
    articles_.push_back(std::move(a));
  }
  pages_.push_back(std::move(page));
  // Makes the next FollowArticles run even if no switching command came since, so the new page's
  // articles are matched too.
  followedSwitches_ = -1;
  return true;
}

// The first page's cells go without a page number, such as "3,2"; the same cell on the second page
// is "2:3,2".
std::string VirtualLayout::CellName(const Element& element) const {
  const auto it = names_.find(&element);
  if (it == names_.end()) return "?";
  return it->second.first == 0 ? it->second.second
                               : std::to_string(it->second.first + 1) + ":" + it->second.second;
}

void VirtualLayout::FollowArticles() {
  const LayoutState& state = sim_.State();
  // Without a new switching command the outputs lead to the same positions, so the search is
  // skipped on most of the frequent calls.
  if (state.switches == followedSwitches_) return;
  followedSwitches_ = state.switches;
  for (Article& a : articles_) {
    // The position whose commands the outputs show most; an article none of whose
    // addresses was switched keeps the position of its page.
    int best = -1;
    int bestScore = 0;
    for (size_t p = 0; p < a.commands.size(); ++p) {
      int score = 0;
      for (const auto& [address, command] : a.commands[p])
        if (state.Solenoid(address).output == command) ++score;
      const bool current = static_cast<int>(p) == a.element->setPosition;
      // The highest score wins, and on a tie the current position is kept. If positions 0 and 1
      // both score 1 and the article stands at 1, position 0 is taken first and then replaced by
      // 1; if it stands at 0, position 1 does not displace it. A score of 0 never wins.
      if (score > bestScore || (score == bestScore && score > 0 && current)) {
        best = static_cast<int>(p);
        bestScore = score;
      }
    }
    if (best >= 0 && best != a.element->setPosition) {
      a.element->setPosition = static_cast<int8_t>(best);
      // All three positions change together, so the article does not look as if a command were
      // still under way.
      a.element->shownPosition = a.element->sentPosition = static_cast<int8_t>(best);
    }
  }
}

Element* VirtualLayout::Find(const std::string& where, std::string& error) const {
  const size_t dot = where.find('.');
  if (dot != std::string::npos) {
    int module = 0;
    int contact = 0;
    // "5.3" means module 5, contact 3, and the first linked track with that contact is taken. If
    // both parts are numbers but no track matches, the search ends with an error; other text with
    // a dot is tried as a cell name below.
    if (ToInt(std::string_view(where).substr(0, dot), module) &&
        ToInt(std::string_view(where).substr(dot + 1), contact)) {
      for (const auto& page : pages_)
        for (const auto& e : page->Elements().Elements()) {
          const auto* t = dynamic_cast<const taviro::TrackElement*>(e.get());
          if (t != nullptr && t->Decoder == module && t->Contact == contact && t->HasLinks()) return e.get();
        }
      error = "kein Kontaktgleis " + where + " im Gleisbild";
      return nullptr;
    }
  }
  for (const auto& [element, name] : names_) {
    if (CellName(*element) != where || !element->HasLinks()) continue;
    if (dynamic_cast<const taviro::TrackElement*>(element) == nullptr) continue;
    // names_ only keeps const keys; the elements themselves belong to pages_ and are not const, so
    // the cast is allowed.
    return const_cast<Element*>(element);
  }
  error = "kein Gleis bei " + where + " (Spalte,Zeile, Seite:Spalte,Zeile oder Modul.Kontakt)";
  return nullptr;
}

bool VirtualLayout::Covered(const Element* element, int except) const {
  for (const auto& [address, train] : trains_) {
    // A train is not in its own way: it can be placed anew on cells it already covers.
    if (address == except) continue;
    for (const TrainCell& c : train.cells)
      if (c.element == element) return true;
  }
  return false;
}

bool VirtualLayout::Place(int address, const std::string& where, int direction, int length, double topSpeed,
                          std::string& error) {
  if (address < 1 || address > kLocoAddressMax) {
    error = "Lokadresse " + std::to_string(address) + " außerhalb 1..80";
    return false;
  }
  if (!MainDirection(direction)) {
    error = "Richtung muss up, right, down oder left sein";
    return false;
  }
  if (length < 1 || length > 1000) {
    error = "Zuglänge " + std::to_string(length) + " außerhalb 1..1000 Zellen";
    return false;
  }
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(topSpeed > 0 && topSpeed <= 1000)) {
    error = "Höchstgeschwindigkeit muss zwischen 0 und 1000 Zellen je Sekunde liegen";
    return false;
  }
  Element* head = Find(where, error);
  if (head == nullptr) return false;
  if (Covered(head, address)) {
    error = "auf " + where + " steht schon ein Zug";
    return false;
  }
  Train train;
  train.address = address;
  train.length = length;
  train.topSpeed = topSpeed;
  // The loco's present direction flag becomes the reference for the direction given here. Only a
  // later change of the flag turns the train round.
  train.baseReversed = sim_.State().Loco(address).reversed;
  train.cells.push_back({head, static_cast<int16_t>(direction)});
  // The rest of the train stands behind the head, along the ways as they lie.
  while (static_cast<int>(train.cells.size()) < length) {
    const TrainCell& last = train.cells.back();
    const int back = Opposite(last.entry);
    Element* previous = last.element->Link(back);
    // A train that finds no room behind it is placed shorter than asked. Move trims the tail only
    // beyond length, so the missing cells fill up as it runs.
    if (previous == nullptr || Covered(previous, address)) break;
    if (std::any_of(train.cells.begin(), train.cells.end(),
                    [previous](const TrainCell& c) { return c.element == previous; }))
      break;
    // The way is walked backwards, so the entry is the opposite of the side left. For a head
    // entered to the right (1), back is 3; if the previous cell is a curve that leads from there
    // down (2), the train had entered it going up (0).
    const int leaving = previous->ExitDirection(static_cast<int16_t>(back));
    if (!MainDirection(leaving)) break;
    train.cells.push_back({previous, static_cast<int16_t>(Opposite(leaving))});
  }
  // Asked before the assignment below, which creates the entry if it is missing.
  const bool moved = trains_.count(address) != 0;
  trains_[address] = std::move(train);
  LogTrain(trains_[address], moved ? "moved" : "placed");
  UpdateContacts();
  return true;
}

bool VirtualLayout::Remove(int address, std::string& error) {
  const auto it = trains_.find(address);
  if (it == trains_.end()) {
    error = "kein Zug mit Lokadresse " + std::to_string(address);
    return false;
  }
  // Logged before the erase, which destroys the train the entry is written from.
  LogTrain(it->second, "removed");
  trains_.erase(it);
  UpdateContacts();
  return true;
}

bool VirtualLayout::Drive(int address, int speed, std::string& error) {
  if (address < 1 || address > kLocoAddressMax || speed < 0 || speed > 14) {
    error = "Lokadresse 1..80 und Fahrstufe 0..14 erwartet";
    return false;
  }
  // Only the simulator's loco state changes here; the train picks the speed up at the next
  // Advance.
  sim_.DriveLoco(address, speed);
  return true;
}

bool VirtualLayout::SignalStops(const TrainCell& head, int exit) const {
  // A signal at stop beside the head's cell, governing the way the train leaves it,
  // has cut the power of the section in front of it.
  for (int index : {-1, -2, -3, -4}) {
    const auto* signal = dynamic_cast<const taviro::Signal*>(head.element->Link(index));
    if (signal == nullptr || signal->trainControl == 0) continue;
    // A signal counts only if it belongs to this very track and governs the direction of leaving,
    // so trains pass signals meant for the opposite direction.
    if (signal->AttachedTrack() != head.element || signal->GovernedDirection() != exit) continue;
    if (signal->setPosition == taviro::kSignalStop) return true;
  }
  return false;
}

void VirtualLayout::SetStatus(Train& train, TrainStatus status, const std::string& reason) {
  // A blocked train tries again at every step; without this check each attempt would log the same
  // stop.
  if (train.status == status) return;
  train.status = status;
  train.reason = reason;
  switch (status) {
    case TrainStatus::Running:
      LogTrain(train, "running");
      break;
    case TrainStatus::BufferStop:
      LogTrain(train, "buffer_stop");
      break;
    case TrainStatus::SignalStop:
      LogTrain(train, "signal_stop");
      break;
    case TrainStatus::Derailed:
      LogTrain(train, "derailed");
      break;
  }
}

// Turns the train on the spot: the old tail becomes the head, and each cell's entry is rebuilt
// from its exit. A curve entered going right (1) and left going down (2) is now entered going up
// (0). A cell without a way onward keeps its old entry.
void VirtualLayout::Reverse(Train& train) {
  std::deque<TrainCell> reversed;
  for (const TrainCell& c : train.cells) {
    const int leaving = c.element->ExitDirection(c.entry);
    reversed.push_front(
        {c.element, static_cast<int16_t>(MainDirection(leaving) ? Opposite(leaving) : c.entry)});
  }
  train.cells = std::move(reversed);
  train.progress = 0;
  // Releases the train from a buffer stop, where Advance no longer moves it. A derailed train
  // stays derailed.
  if (train.status != TrainStatus::Derailed) train.status = TrainStatus::Running;
  LogTrain(train, "reversed");
}

void VirtualLayout::Move(Train& train, double cells) {
  // progress is the part of a cell already covered, and the loop enters one cell for each whole
  // unit: 0.7 plus 1.6 makes 2.3, so two cells are entered and 0.3 remains.
  train.progress += cells;
  while (train.progress >= 1.0) {
    const TrainCell head = train.cells.front();
    const int exit = head.element->ExitDirection(head.entry);
    Element* next = MainDirection(exit) ? head.element->Link(exit) : nullptr;
    if (next == nullptr) {
      // Held at exactly 1.0, so that waiting does not pile up distance which the train would later
      // cover in one jump.
      train.progress = 1.0;
      if (IsBufferStop(*head.element)) {
        SetStatus(train, TrainStatus::BufferStop, "");
      } else {
        SetStatus(train, TrainStatus::Derailed, "Gleisende bei " + CellName(*head.element));
      }
      return;
    }
    // Asked before the turnout and collision checks, so a train held at a signal does not come to
    // grief on what lies behind it.
    if (SignalStops(head, exit)) {
      train.progress = 1.0;
      SetStatus(train, TrainStatus::SignalStop, "");
      return;
    }
    // A way that does not lead back where the train came from is a turnout set
    // against it from the trailing side (or a slip set the other way).
    const int out = next->ExitDirection(static_cast<int16_t>(exit));
    // On plain track going right, exit is 1, out is 1 and the way back from there is 3, the
    // opposite of 1, so the train passes. If a turnout entered from its branch is set straight,
    // the way back leads elsewhere and the train derails.
    const int back = MainDirection(out) ? next->ExitDirection(static_cast<int16_t>(Opposite(out))) : -1;
    if (!MainDirection(out) || back != Opposite(exit)) {
      train.cells.push_front({next, static_cast<int16_t>(exit)});
      train.progress = 0;
      SetStatus(train, TrainStatus::Derailed, "Weiche " + CellName(*next) + " gegen die Fahrt gestellt");
      return;
    }
    if (Covered(next, train.address)) {
      train.progress = 1.0;
      SetStatus(train, TrainStatus::Derailed, "Zusammenstoß bei " + CellName(*next));
      return;
    }
    train.cells.push_front({next, static_cast<int16_t>(exit)});
    while (static_cast<int>(train.cells.size()) > train.length)
      train.cells.pop_back();
    train.progress -= 1.0;
    if (train.status != TrainStatus::Running) SetStatus(train, TrainStatus::Running, "");
    LogTrain(train, "move");
  }
}

// Has to be called regularly, as the distance comes from the time since the last call. The
// articles are brought up to date first, so the trains already run over the new turnout positions
// and signals.
void VirtualLayout::Advance() {
  FollowArticles();
  const int64_t now = sim_.Log().Now();
  const double seconds = lastAdvance_ < 0 ? 0.0 : static_cast<double>(now - lastAdvance_) / 1000.0;
  // Updated even when no train runs, so time spent standing is not made up for on starting.
  lastAdvance_ = now;
  const LayoutState& state = sim_.State();
  bool changed = false;
  for (auto& [address, train] : trains_) {
    const LocoState& loco = state.Loco(address);
    const bool wantReversed = loco.reversed != train.baseReversed;
    if (wantReversed) {
      train.baseReversed = loco.reversed;
      Reverse(train);
      changed = true;
    }
    // Without power (Stop, or the interface off) no train moves.
    const int speed = state.stopped || !state.powered ? 0 : loco.speed;
    if (speed != train.loggedSpeed) {
      train.loggedSpeed = speed;
      LogTrain(train, "speed");
    }
    if (speed == 0 || train.status == TrainStatus::Derailed) continue;
    // A train at a signal is not skipped: Move tries again each time and lets it go once the
    // signal clears.
    if (train.status == TrainStatus::BufferStop) continue;
    const TrainCell before = train.cells.front();
    // With a top speed of 10 cells a second, speed step 7 and 20 ms, this is 10 * 7 / 14 * 0.02 =
    // 0.1 cells.
    Move(train, train.topSpeed * speed / 14.0 * seconds);
    if (train.cells.front().element != before.element) changed = true;
  }
  if (changed) UpdateContacts();
}

// Works out the occupied contacts afresh and reports only the differences from last time. As a set
// holds a contact once, it stays occupied while any train still stands on a cell that carries it.
void VirtualLayout::UpdateContacts() {
  std::set<std::pair<int, int>> now;
  auto add = [&now](int module, int contact) {
    // Numbers out of range, such as 0, are left out.
    if (module >= 1 && module <= kModuleCount && contact >= 1 && contact <= kContactsPerModule)
      now.insert({module, contact});
  };
  for (const auto& [address, train] : trains_) {
    for (const TrainCell& c : train.cells) {
      if (const auto* s = dynamic_cast<const taviro::SwitchingTrack*>(c.element)) {
        for (const taviro::SwitchContact& k : s->Contacts)
          if (k.Registrable()) add(k.decoder, k.contact);
      }
      if (const auto* t = dynamic_cast<const taviro::TrackElement*>(c.element)) add(t->Decoder, t->Contact);
    }
  }
  // Releases are reported before new occupations.
  for (const auto& [module, contact] : occupied_)
    if (!now.count({module, contact})) sim_.SetContact(module, contact, false);
  for (const auto& [module, contact] : now)
    if (!occupied_.count({module, contact})) sim_.SetContact(module, contact, true);
  occupied_ = std::move(now);
}

namespace {

// Shared by the log and the JSON state, so both describe a train alike. The direction is the one
// in which the head will leave its cell, and the speed is 0 while power is off or stopped,
// whatever the loco is set to.
void AddTrainFields(JsonLine& o, const VirtualLayout& layout, const Train& train, const LayoutState& state) {
  o.Add("address", train.address);
  if (!train.cells.empty()) {
    const TrainCell& head = train.cells.front();
    o.Add("at", layout.CellName(*head.element));
    o.Add("direction", DirectionName(head.element->ExitDirection(head.entry)));
  }
  std::string cells = "[";
  for (const TrainCell& c : train.cells)
    cells += (cells.size() > 1 ? "," : "") + JsonQuote(layout.CellName(*c.element));
  o.AddRaw("cells", cells + "]");
  o.Add("speed", state.stopped || !state.powered ? 0 : state.Loco(train.address).speed);
  // Indexed by the value of TrainStatus, so the order of names must follow that of the enum.
  static const char* const kStatus[] = {"running", "buffer_stop", "signal_stop", "derailed"};
  o.Add("status", kStatus[static_cast<int>(train.status)]);
  if (!train.reason.empty()) o.Add("reason", train.reason);
}

}  // namespace

std::string VirtualLayout::TrainsJson() const {
  std::string out = "[";
  for (const auto& [address, train] : trains_) {
    JsonLine o;
    AddTrainFields(o, *this, train, sim_.State());
    // A size above 1 means something already follows the bracket, so the first train gets no
    // comma.
    out += (out.size() > 1 ? "," : "") + o.Text();
  }
  return out + "]";
}

void VirtualLayout::LogTrain(const Train& train, const char* event) {
  JsonLine line = sim_.Log().Begin("train");
  line.Add("event", event);
  AddTrainFields(line, *this, train, sim_.State());
  sim_.Log().Write(line);
}

}  // namespace sim
