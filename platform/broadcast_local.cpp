/*
 * Keeps one program's subscribers and calls them synchronously on the sender's thread, in the
 * order they subscribed.
 */
#include "platform/broadcast.h"

#include <algorithm>

namespace platform {

void LocalBus::Broadcast(unsigned message, uint16_t wParam, int32_t lParam) {
  Deliver(message, wParam, lParam);
}

int LocalBus::Subscribe(Handler handler) {
  int id = nextId_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

void LocalBus::Unsubscribe(int id) {
  std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void LocalBus::Deliver(unsigned message, uint16_t wParam, int32_t lParam) {
  // A handler may subscribe or unsubscribe while it runs: deliver to a snapshot.
  std::vector<Entry> snapshot = handlers_;
  for (const Entry& e : snapshot) {
    // An earlier handler may have removed this entry during the same delivery, so the live list
    // decides; a subscriber added meanwhile is first called for a later message.
    bool stillThere =
        std::any_of(handlers_.begin(), handlers_.end(), [&](const Entry& h) { return h.id == e.id; });
    if (stillThere) e.handler(message, wParam, lParam);
  }
}

}  // namespace platform
