// A second program on the session bus. Prints "ready" once its own broadcast has
// come back over the bus (so its subscription is live), then one line
// "got NAME WPARAM LPARAM" per message received, and obeys "send NAME W L" and
// "quit" on standard input.
//
// With --fallback it checks the delivery of a program without a bus and prints
// "ok" or what went wrong.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include "platform/broadcast.h"

namespace {

int Fallback() {
  int received = 0;
  unsigned stop = platform::RegisterWindowMessage("Notbremse_Msg");
  platform::SystemBus().Subscribe([&](unsigned m, uint16_t w, int32_t l) {
    if (m == stop && w == 1 && l == 7) ++received;
  });
  platform::SystemBus().Broadcast(stop, 1, 7);
  if (received != 0) {
    std::puts("delivered inside Broadcast");
    return 1;
  }
  QTimer::singleShot(200, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
  if (received != 1) {
    std::printf("received %d times\n", received);
    return 1;
  }
  std::puts("ok");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--fallback") == 0) return Fallback();

  unsigned ready = platform::RegisterWindowMessage("TaviroTest_PeerReady");
  bool announced = false;
  platform::SystemBus().Subscribe([&](unsigned m, uint16_t w, int32_t l) {
    if (m == ready) {
      if (!announced) std::puts("ready");
      announced = true;
    } else {
      std::printf("got %s %u %d\n", qPrintable(platform::RegisteredMessageName(m)), w, l);
    }
    std::fflush(stdout);
  });
  platform::SystemBus().Broadcast(ready, 0, 0);

  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    // Every complete line that has come, not only the first one of a burst.
    do {
      std::string line;
      if (!std::getline(std::cin, line) || line == "quit") {
        QCoreApplication::quit();
        return;
      }
      char name[64];
      unsigned w = 0;
      int l = 0;
      if (std::sscanf(line.c_str(), "send %63s %u %d", name, &w, &l) == 3) {
        platform::SystemBus().Broadcast(platform::RegisterWindowMessage(name), static_cast<uint16_t>(w), l);
      }
    } while (std::cin.rdbuf()->in_avail() > 0);
  });
  QTimer::singleShot(20000, &app, &QCoreApplication::quit);  // never outlive a broken test
  return QCoreApplication::exec();
}
