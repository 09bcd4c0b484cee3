#include "elements/solenoid/switch_queue.h"

#include <algorithm>
#include <functional>

#include "elements/solenoid/solenoid_article.h"
#include "platform/clock.h"

namespace taviro {
namespace {

// Before the first transmission the last one lies two seconds in the past.
constexpr uint32_t kLongAgo = static_cast<uint32_t>(-2000);

// A due tick of 0 means at once; others are compared across the tick counter's wrap.
bool IsDue(uint32_t now, uint32_t dueTick) {
  if (dueTick == 0) return true;
  return static_cast<int32_t>(now - dueTick) > 0;
}

SwitchQueue*& InstalledQueue() {
  static SwitchQueue* installed = nullptr;
  return installed;
}

}  // namespace

SwitchQueue::SwitchQueue() : lastTransmission_(kLongAgo) {
  commands_.reserve(50);
}

SwitchQueue::~SwitchQueue() = default;

const std::vector<SwitchCommand>& SwitchQueue::Pending() const {
  if (!gone_.empty()) {
    std::sort(gone_.begin(), gone_.end(), std::less<>());
    std::erase_if(commands_, [this](const SwitchCommand& c) {
      return std::binary_search(gone_.begin(), gone_.end(), c.element, std::less<>());
    });
    // A new element may be made where a gone one lived: it is forgotten as gone before
    // any command of the new one comes in.
    gone_.clear();
  }
  return commands_;
}

void SwitchQueue::Append(const SwitchCommand& command) {
  Pending();
  commands_.push_back(command);
}

void SwitchQueue::Insert(int index, const SwitchCommand& command) {
  Pending();
  const auto at = static_cast<std::ptrdiff_t>(std::clamp<int>(index, 0, Length()));
  commands_.insert(commands_.begin() + at, command);
}

void SwitchQueue::RemoveCommandsOf(const SolenoidArticle* element) {
  if (!element) return;
  if (!commands_.empty()) gone_.push_back(element);
  if (inFlight_ == element) inFlight_ = nullptr;
}

void SwitchQueue::Reset() {
  commands_.clear();
  gone_.clear();
  lastTransmission_ = kLongAgo;
  suspended_ = false;
  inFlight_ = nullptr;
}

bool SwitchQueue::HoldOutput(uint8_t command, uint16_t address) {
  if (output_ && (output_->StopActive() || output_->Busy())) return false;
  // Nothing else may go out while the output is held.
  suspended_ = true;
  if (output_) output_->SendSwitchCommand(command, address);
  return true;
}

void SwitchQueue::ReleaseHeldOutput() {
  if (output_) output_->SendSwitchOff();
  suspended_ = false;
}

void SwitchQueue::SwitchOff() {
  if (output_) output_->SendSwitchOff();
}

void SwitchQueue::ProcessSwitchQueue() {
  const uint32_t now = platform::GetTickCount();
  Pending();
  // Never two transmissions (a switch-off included) closer than the interface takes.
  if (now - lastTransmission_ <= kMinimumGap) return;
  if (commands_.empty()) {
    if (Energised() != 0) SwitchOff();
    return;
  }
  // Indexes, not iterators: a switch-off may run a nested message loop (the send-error
  // box) during which commands are added or removed.
  for (size_t i = 0; i < commands_.size(); ++i) {
    const SwitchCommand entry = commands_[i];
    // The decoder takes the same output again only after it was released, even when
    // that command is not due yet.
    if (entry.command != 0 && entry.command == Energised()) {
      SwitchOff();
      platform::CurrentClock().Wait(kSwitchOffPause);
      // Elements may have gone during the pause.
      if (i >= Pending().size()) return;
      // A stop that came in during the pause: the command waits for Go.
      if (output_ && output_->StopActive()) return;
    }
    if (IsDue(now, entry.dueTick)) {
      // Taken out first: the element may die while the link shows a box.
      const auto it = std::find_if(commands_.begin(), commands_.end(), [&entry](const SwitchCommand& c) {
        return c.element == entry.element && c.command == entry.command && c.address == entry.address &&
               c.position == entry.position && c.dueTick == entry.dueTick && c.redrawMode == entry.redrawMode;
      });
      if (it == commands_.end()) return;  // its element went away during the switch-off
      commands_.erase(it);
      Transmit(entry);
      lastTransmission_ = now;
      return;
    }
  }
  // Nothing is due: a solenoid must not stay energised while later commands wait for
  // their tick (a pause of a command file can be minutes long, and a coil left on burns).
  if (Energised() != 0) SwitchOff();
}

void SwitchQueue::Transmit(const SwitchCommand& command) {
  inFlight_ = command.element;
  if (output_ && command.command != 0) output_->SendSwitchCommand(command.command, command.address);
  SolenoidArticle* element = inFlight_;
  inFlight_ = nullptr;
  // A send error counts as sent: the positions follow as if the layout had moved.
  if (!element) return;
  element->SetStoredPosition('R', command.address, command.position);
  element->SetStoredPosition('S', command.address, command.position);
  element->SwitchCompleted();
  if (command.redrawMode == kRedrawElement) {
    element->ConfirmPosition();
  } else if (command.redrawMode == kRedrawAddress) {
    element->ConfirmPositionForAddress();
  }
}

SwitchQueue& CurrentSwitchQueue() {
  static SwitchQueue programQueue;
  SwitchQueue* installed = InstalledQueue();
  return installed ? *installed : programQueue;
}

void SetCurrentSwitchQueue(SwitchQueue* queue) {
  InstalledQueue() = queue;
}

}  // namespace taviro
