#pragma once
// The line between the PC and the simulated interface: a pseudo-terminal whose
// slave side a program opens like a serial port, or a TCP port on 127.0.0.1
// that takes one client at a time. With pacing on, bytes move in both
// directions no faster than on a 2400-baud 8N2 line.
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "simulator/simulator.h"

namespace sim {

// Start bit, eight data bits and two stop bits at 2400 baud: 11 / 2400 s.
inline constexpr int64_t kByteMicros = 4583;

class LineTransport : public QObject {
  Q_OBJECT

 public:
  LineTransport(Simulator& simulator, bool pacing, QObject* parent = nullptr);
  ~LineTransport() override;
  LineTransport(const LineTransport&) = delete;
  LineTransport& operator=(const LineTransport&) = delete;

  // Either one of these, once. On failure error holds a German message.
  bool OpenPty(std::string& error);
  bool ListenTcp(uint16_t port, std::string& error);

  // The slave path of the pseudo-terminal (empty while unplugged), or "tcp:127.0.0.1:PORT".
  std::string Endpoint() const;

  // The plug pulled out, as a USB adapter is: the pseudo-terminal is closed, so a
  // program on it sees a hang-up (its writes fail, its reads find the end), or the
  // TCP client is closed and no new one is taken. What it sent before still counts;
  // a half command is logged as broken. False when it is out already.
  bool Unplug();
  // Plugged in again: a new pseudo-terminal (with a new slave path), or the same
  // TCP port listened on again. False with a German message when that fails.
  bool Plug(std::string& error);
  bool Plugged() const { return tcp_ ? listen_ >= 0 : master_ >= 0; }

  // Before quitting: takes in every byte still queued for pacing and every byte
  // still waiting unread on the line, and decodes them at once, so a program's
  // last command before the simulator stops is not lost. Answers are written if
  // the reader takes them without waiting. Pacing stays off afterwards.
  void Drain();

  // With pacing on, the line is not read further while this many bytes wait
  // for their byte time: a program that floods it is held back by the kernel's
  // buffer, as a real interface holds it back, instead of growing our queue.
  static constexpr size_t kMaxPendingInput = 4096;
  // Bytes read from the line and not yet decoded.
  size_t PendingInput() const { return in_.size(); }

 private:
  void OnReadable();
  bool ReadOnce();  // true when bytes were read
  void OnAccept();
  void OnWritable();
  void Pump();
  void Arm();
  void Take(std::span<const uint8_t> bytes);
  // The program flushed its output: what has not reached the interface yet is gone.
  void DropUnsent();
  void Answer(const std::vector<uint8_t>& bytes);
  void WritePending(bool all);
  void WatchIo(int fd);
  void CloseClient();
  void CloseLine();
  std::vector<uint8_t> TakeQueued();
  int64_t NowMicros() const { return clock_.nsecsElapsed() / 1000; }

  Simulator& sim_;
  bool pacing_;
  bool draining_ = false;
  bool tcp_ = false;
  int master_ = -1;  // pty master
  int slave_ = -1;   // kept open so the master never sees a hang-up between clients
  int listen_ = -1;
  int client_ = -1;
  int io_ = -1;  // where bytes are read and written: master_ or client_
  uint16_t port_ = 0;
  std::string slavePath_;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  std::unique_ptr<QSocketNotifier> acceptNotifier_;
  std::deque<uint8_t> in_;
  std::deque<uint8_t> out_;
  QElapsedTimer clock_;
  int64_t nextInUs_ = 0;
  int64_t nextOutUs_ = 0;
  QTimer pump_;
};

}  // namespace sim
