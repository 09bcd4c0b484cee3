#pragma once
// The simulated interface: takes the bytes the PC sends, decodes them, keeps
// the layout's state, logs every command and warns about what would harm real
// hardware. It knows nothing of the line itself (pseudo-terminal, TCP,
// pacing); the transport feeds it and sends back what it answers.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "simulator/event_log.h"
#include "simulator/layout_state.h"
#include "simulator/protocol_decoder.h"
#include "simulator/turntable_decoder.h"

namespace sim {

class VirtualLayout;

// The plug of the line between the PC and the interface, worked by the scenario
// commands unplug and plug: a USB adapter pulled out and put in again.
class LinePlug {
 public:
  virtual ~LinePlug() = default;
  // False with a German reason when it cannot be done (already out, no new line).
  virtual bool Unplug(std::string& error) = 0;
  virtual bool Plug(std::string& error) = 0;
  virtual bool Plugged() const = 0;
};

struct SimulatorSettings {
  // A solenoid output energised longer than this without a switch-off is reported.
  int64_t maxEnergisedMs = 5000;
  // Two switching commands closer than this are reported; 0 turns the check off.
  // The signal box never sends them less than 50 ms apart.
  int64_t minGapMs = 50;
  // An output energised for less than this is too short to throw a point; 0: no check.
  int64_t minEnergisedMs = 30;
  // A byte this soon after a switch-off is taken as the next command although a client
  // may have meant it as part of the switch-off (which is the one byte 32); 0: no check.
  int64_t offGapMs = 8;
};

class Simulator {
 public:
  Simulator(EventLog& log, SimulatorSettings settings = {});

  // Bytes from the line, in order; returns the bytes the interface answers.
  std::vector<uint8_t> Receive(std::span<const uint8_t> bytes);
  std::vector<uint8_t> Receive(uint8_t byte) { return Receive(std::span<const uint8_t>(&byte, 1)); }
  // Checks the time-bound warnings; call it now and then (the program does every 100 ms).
  void Tick();
  // The line was reset (a TCP client left): a half command is dropped as broken.
  void LineReset();

  // Scenario actions; each is logged.
  void SetContact(int module, int contact, bool occupied);
  void SetPowered(bool on);
  void SetSilent(bool on);
  // How feedback answers go wrong: "normal", "short" (each cut to bytes), "cut"
  // (the next cut to bytes, then silence) or "garbage" (noise and one byte more).
  void SetAnswerFault(const std::string& mode, int bytes);
  // A loco's decoder takes a speed step as from a drive command, without the line
  // (logged as a drive from the scenario).
  void DriveLoco(int address, int speed);

  const LayoutState& State() const { return state_; }
  // The whole state as one JSON object, with the trains when a layout runs.
  std::string StateJson() const;
  // The virtual layout whose articles follow the switching commands; null for none.
  void SetLayout(VirtualLayout* layout) { layout_ = layout; }
  VirtualLayout* Layout() const { return layout_; }
  // Plays a turntable decoder on keyboard 14 or 15 (0: none), its check lamps on
  // the contacts given (module 0: not wired).
  void SetTurntable(int keyboard, std::array<LampContact, 3> lamps);
  const TurntableDecoder& Turntable() const { return turntable_; }
  // The line's plug; null where the simulator has no line of its own (the state
  // then says nothing about it).
  void SetPlug(LinePlug* plug) { plug_ = plug; }
  LinePlug* Plug() const { return plug_; }
  EventLog& Log() { return log_; }

 private:
  void Apply(const Command& command, std::vector<uint8_t>& answer);
  void ApplySwitch(const Command& command);
  void ApplySwitchOff();
  void ApplyLoco(const Command& command);
  void LogBroken(const Command& command);
  void CheckEnergisedTime(int address, int64_t held);
  void CheckByteAfterOff(uint8_t byte);

  EventLog& log_;
  SimulatorSettings settings_;
  LayoutState state_;
  ProtocolDecoder decoder_;
  TurntableDecoder turntable_{log_, [this](int m, int c, bool on) { SetContact(m, c, on); }};
  std::string answerFault_ = "normal";
  int answerBytes_ = 0;
  uint32_t noise_ = 0x2545F491u;
  int64_t lastSwitchAt_ = 0;
  bool anySwitch_ = false;
  int64_t offAt_ = -1;  // when the last switch-off came, until the next byte
  VirtualLayout* layout_ = nullptr;
  LinePlug* plug_ = nullptr;
};

std::string HexBytes(std::span<const uint8_t> bytes);

}  // namespace sim
