// The paced line against a program that writes faster than 2400 baud: the
// simulator stops reading while its queue is full, so the flood waits in the
// kernel's buffer and holds the writer back, and reading goes on as the paced
// decoding makes room; a program's output flush drops what has not arrived yet.
#include "simulator/line_transport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <vector>

#include "simulator/simulator.h"

namespace sim {
namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "line_transport_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  return app ? *app : *QCoreApplication::instance();
}

// Runs the event loop for ms milliseconds, calling step between the rounds.
template <typename Step>
void RunFor(int ms, Step step) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    step();
    App().processEvents(QEventLoop::AllEvents, 5);
  }
}

TEST(LineTransportTest, AFloodWaitsInTheKernelAndReadingResumesAsRoomIsMade) {
  App();
  int drives = 0;
  EventLog log([] { return int64_t(0); }, nullptr);
  log.SetObserver([&](const std::string& line) {
    const QJsonObject r = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (r["kind"].toString() == "drive" && r["address"].toInt() == 10 && r["speed"].toInt() == 5) ++drives;
  });
  Simulator simulator(log);
  LineTransport line(simulator, true);
  std::string error;
  ASSERT_TRUE(line.OpenPty(error)) << error;
  const int program = ::open(line.Endpoint().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(program, 0);

  // Drive commands (speed 5 to address 10), as many as the line takes, up to 1 MiB.
  std::vector<uint8_t> flood(64 * 1024);
  for (size_t i = 0; i < flood.size(); i += 2) {
    flood[i] = 5;
    flood[i + 1] = 10;
  }
  size_t written = 0;
  bool heldBack = false;
  size_t mostPending = 0;
  RunFor(400, [&] {
    if (written < 1024 * 1024) {
      const size_t at = written % flood.size();
      const ssize_t n = ::write(program, flood.data() + at, flood.size() - at);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 && errno == EAGAIN) heldBack = true;
    }
    mostPending = std::max(mostPending, line.PendingInput());
  });
  EXPECT_TRUE(heldBack) << "the writer was never held back; " << written << " bytes taken";
  EXPECT_LE(mostPending, LineTransport::kMaxPendingInput);
  EXPECT_LT(written, size_t(1024 * 1024));

  // Reading goes on while the paced decoding makes room: more of the flood is
  // taken from the line than was queued when the writer stopped (a byte may sit
  // in the decoder, half a command, so one more proves nothing).
  const size_t takenAtStop = 2 * drives + line.PendingInput();
  RunFor(300, [&] { mostPending = std::max(mostPending, line.PendingInput()); });
  EXPECT_GT(2 * drives + line.PendingInput(), takenAtStop + 10);
  EXPECT_LE(mostPending, LineTransport::kMaxPendingInput);

  // Nothing of the flood is lost: at the end every command is decoded, in order.
  if (written % 2) {
    const uint8_t rest = flood[written % flood.size()];
    while (::write(program, &rest, 1) != 1)
      App().processEvents(QEventLoop::AllEvents, 5);
    ++written;
  }
  line.Drain();
  EXPECT_EQ(size_t(drives), written / 2);
  EXPECT_EQ(line.PendingInput(), 0u);
  ::close(program);
}

TEST(LineTransportTest, AProgramsOutputFlushDropsWhatHasNotReachedTheInterface) {
  // Twenty Go bytes take about 92 ms on the paced line. A program that flushes its
  // output right after writing them loses those that have not had their byte time,
  // as on a real port; without the flush every one arrives.
  App();
  for (const bool flush : {false, true}) {
    SCOPED_TRACE(flush ? "flushed" : "not flushed");
    int goes = 0;
    int dropped = -1;
    EventLog log([] { return int64_t(0); }, nullptr);
    log.SetObserver([&](const std::string& line) {
      const QJsonObject r = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (r["kind"].toString() == "go") ++goes;
      if (r["kind"].toString() == "flush") dropped = r["dropped"].toInt();
    });
    Simulator simulator(log);
    LineTransport line(simulator, true);
    std::string error;
    ASSERT_TRUE(line.OpenPty(error)) << error;
    const int program = ::open(line.Endpoint().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(program, 0);
    const std::vector<uint8_t> go(20, 0x60);
    ASSERT_EQ(::write(program, go.data(), go.size()), ssize_t(go.size()));
    if (flush) {
      App().processEvents(QEventLoop::AllEvents, 5);  // the simulator may have read them meanwhile
      ASSERT_EQ(::tcflush(program, TCOFLUSH), 0);
    }
    RunFor(300, [] {});
    if (flush) {
      // Whether the simulator had read them or the kernel still held them, they are gone
      // but for the few a loaded machine let through before the flush.
      EXPECT_LT(goes, 10);
      EXPECT_GE(dropped, 0);
    } else {
      EXPECT_EQ(goes, 20);
      EXPECT_EQ(dropped, -1);
    }
    ::close(program);
  }
}

}  // namespace
}  // namespace sim
