#pragma once
// Registered messages broadcast to every program of the suite, the sender included.
//
// The two programs share the serial port and the emergency stop through
// "CloseCOM_Msg" and "Notbremse_Msg". On Linux they travel as D-Bus signals on the
// session bus; without a bus a program still receives its own broadcasts.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

namespace platform {

// The same name gives the same number in every program (0xC000 to 0xFFFF); names
// are compared without regard to case, like Windows atoms; an empty name gives 0.
// Between programs a message travels by its name, so even numbers that differ
// (two names hashing alike, registered in another order) reach the right handler.
unsigned RegisterWindowMessage(const QString& name);
// The name a number was registered under, empty when unknown.
QString RegisteredMessageName(unsigned message);

class MessageBus {
 public:
  using Handler = std::function<void(unsigned message, uint16_t wParam, int32_t lParam)>;
  virtual ~MessageBus() = default;
  // Delivers the message to the subscribers of every program of the suite, the
  // sender's own included. The system bus delivers from the event loop (queued),
  // never inside this call; LocalBus delivers at once, for tests.
  virtual void Broadcast(unsigned message, uint16_t wParam, int32_t lParam) = 0;
  // Returns a subscription id.
  virtual int Subscribe(Handler handler) = 0;
  virtual void Unsubscribe(int id) = 0;
};

// The program's bus: the D-Bus signal org.taviro.Broadcast.WindowMessage (name,
// wParam, lParam) on /org/taviro/Broadcast of the session bus when one answers,
// delivery within the program otherwise. Messages below 0xC000 stay in the program.
MessageBus& SystemBus();
// The bus the suite uses; the system bus unless a test installed another.
MessageBus& CurrentBus();
void SetCurrentBus(MessageBus* bus);  // nullptr restores the system bus

// A bus of one program, no D-Bus: for tests and as the fallback.
class LocalBus : public MessageBus {
 public:
  void Broadcast(unsigned message, uint16_t wParam, int32_t lParam) override;
  int Subscribe(Handler handler) override;
  void Unsubscribe(int id) override;
  // Delivers to the subscribers only (what arrives from other programs).
  void Deliver(unsigned message, uint16_t wParam, int32_t lParam);

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace platform
