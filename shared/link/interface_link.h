#pragma once
// The serial connection to the Märklin interface: every byte sent and read, the
// handling of send errors, opening and closing the port and sharing it with the
// other program of the suite, and the two status lamps.
//
// One instance per program. Every operation that talks to the port sets busy for
// its whole duration; waits and message boxes run nested event loops, so the
// programs' cycles test busy first and skip their work while it is set.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/serial.h"
#include "shared/link/link_outputs.h"
#include "shared/link/port_dialog.h"
#include "shared/link/protocol.h"

namespace platform {
class DeviceContext;
class ProgressWindow;
}  // namespace platform

namespace comlink {

// The private message the link sends its own main window after closing the port.
inline constexpr unsigned kPortClosedMessage = 601;

// Lamp bitmaps of the control panel.
inline constexpr int kLampPanelBitmap = 100;
inline constexpr int kLinkLampBitmap = 101;
inline constexpr int kFeedbackLampBitmap = 102;

// Answers of the send-error dialog after Yes/No were folded into Retry/Abort.
enum class SendErrorAnswer { Abort, Retry, Ignore };

// The loco control sends its vehicles' commands through DriveOutput, the signal box
// its switching commands through SwitchOutput and its feedback requests through
// FeedbackSource.
class InterfaceLink : public DriveOutput, public SwitchOutput, public FeedbackSource {
 public:
  // applicationTitle is the caption prefix of the send-error box
  // ("Gleisbildstellwerk" or "Loksteuerung").
  InterfaceLink(platform::CommDriver& driver, QString applicationTitle);
  ~InterfaceLink() override;
  InterfaceLink(const InterfaceLink&) = delete;
  InterfaceLink& operator=(const InterfaceLink&) = delete;

  // --- both programs ---
  void InitLink();
  void SetLinkDelays(int sendDelay, int goDelay, const QString& helpFile, uint32_t helpContext);
  // The port dialog; returns IDOK or IDCANCEL.
  int ChoosePort(void* parent, int& port, bool& changed);
  int OpenLink(int& port);
  // At program start: the configured port (-1 when none was ever chosen, so the port
  // dialog asks first) is opened; returns the port open now, 0 for none.
  int OpenAtStart(void* parent, int configured);
  // Closes the port; an output still energised is switched off first (with the
  // least distance to its command), so that no coil is left powered.
  int CloseLink();
  void ReopenLink(int port);
  // The emergency stop takes effect for the program at once (the cycles stop);
  // asked for during an exchange with the line, its byte follows that exchange,
  // ahead of everything else waiting.
  void SendStop() override;
  void SendGo() override;
  void DrawLinkLamps(platform::DeviceContext& dc, int x, int y) const;

  // --- signal box ---
  void SendSwitchCommand(uint8_t command, uint16_t address) override;
  void SendSwitchOff() override;
  bool RequestFeedback(uint8_t n, uint16_t* words) override;
  bool ProbeInterface(bool send);
  void FlushInput();

  // --- loco control ---
  void SendDriveCommand(uint8_t value, uint16_t address) override;

  // --- the broadcast messages ---
  unsigned CloseMessage() const { return closeMessage_; }
  unsigned StopMessage() const { return stopMessage_; }
  // Broadcasts "Notbremse_Msg": 0 stop, 1 go. Both programs, the sender
  // included, then send the byte themselves.
  void BroadcastEmergency(uint16_t go) const;
  // Takes the main window's part for "CloseCOM_Msg" (ReopenLink); true when the
  // message was that one.
  bool HandleMessage(unsigned message, uint16_t wParam);

  // The owner's reaction to message 601 (the configured port becomes 0).
  void SetPortClosedHandler(std::function<void(int port)> handler) { portClosed_ = std::move(handler); }
  // Told whenever OpenLink ends with a port open, also when it runs on its own (a
  // reopen whose configuration failed lets the user choose another port): the owner
  // keeps that port as its configured one and tells its elements the link is there.
  void SetPortOpenedHandler(std::function<void(int port)> handler) { portOpened_ = std::move(handler); }
  // The resource module the lamp bitmaps are taken from ("link" ships defaults).
  void SetBitmapModule(const QString& module) { bitmapModule_ = module; }
  // The owner window of the dialogs the link raises itself (a QWidget*).
  void SetOwnerWindow(void* window) { owner_ = window; }

  // --- state ---
  int OpenPort() const { return openPort_; }
  int Handle() const { return handle_; }
  QString PortName() const { return portName_; }
  bool Busy() const override { return busy_; }
  // Bytes are on their way (a write with its pause and retries, a feedback request
  // and its answer, the Go with its delay): nothing may cut into it, nor close the
  // port under it. Unlike busy, it is never set while a message box waits.
  bool InExchange() const { return exchangeDepth_ > 0; }
  bool LinkLamp() const { return linkLamp_; }
  bool FeedbackLamp() const { return feedbackLamp_; }
  bool StopActive() const override { return stopActive_; }
  bool ProgrammingActive() const { return programmingActive_; }
  void SetProgrammingActive(bool active) { programmingActive_ = active; }
  uint8_t ModuleCount() const { return moduleCount_; }
  // Kept up to date by the feedback registry; the feedback lamp follows it.
  void SetModuleCount(uint8_t count) override;
  uint8_t Energised() const override { return energised_; }
  int SendDelay() const { return sendDelay_; }
  int GoDelay() const { return goDelay_; }
  QString OperationLabel() const { return operationLabel_; }
  const PortDialogRecord& DialogRecord() const { return dialogRecord_; }
  const platform::DCB& DeviceControlBlock() const { return dcb_; }

 private:
  class BusyScope;
  class ExchangeScope;

  // Stop, Go and the other operations asked for while an exchange with the line is
  // under way (from a nested event loop: the other program's broadcast, a timer)
  // wait for its end; then the emergency bytes go out first, in the order asked.
  void RunPending();
  void WriteStop();
  void WriteGo();
  // Closes the port; releaseOutputs: switch an energised output off first.
  void ClosePort(bool releaseOutputs);
  void ReleaseOutputs();

  void SetPortDigit(int port);
  void Delay(int hundredths) const;
  int WriteOnce(const uint8_t* bytes, int count);
  int WriteByte(uint8_t byte);
  int WritePair(uint8_t first, uint8_t second);
  int ReadBytes(uint8_t* bytes, int count);
  int ReadAndClearErrors();
  // True when a byte follows a complete feedback answer (it is read away).
  bool AnswerOverruns();
  QString CauseText();
  SendErrorAnswer AskRetry(const QString& text);
  SendErrorAnswer SendErrorDialog();
  // Writes with the retry pattern; true when all bytes went out.
  bool WriteWithRetry(const QString& label, const std::function<int()>& write, int required);
  // After a refusal or a failure: the port dialog, port := its choice or 0.
  void AskForPortAfterFailure(int& port);
  void HandleOpenError(int code, int& port);
  bool Configure(int& port);
  bool TestAtOpening(int& port, platform::ProgressWindow& window);
  void ShowInfo(const QString& text);

  platform::CommDriver& driver_;
  QString applicationTitle_;
  int openPort_ = 0;
  int handle_ = -1;
  QString portName_ = QStringLiteral("COM0");
  bool busy_ = false;
  bool linkLamp_ = false;
  bool feedbackLamp_ = false;
  bool stopActive_ = false;
  bool programmingActive_ = false;
  uint8_t moduleCount_ = 0;
  uint8_t energised_ = 0;
  int sendDelay_ = 1;
  int goDelay_ = 1;
  QString helpFile_;
  uint32_t helpContext_ = 0;
  QString operationLabel_;
  PortDialogRecord dialogRecord_{};
  platform::DCB dcb_;
  unsigned closeMessage_ = 0;
  unsigned stopMessage_ = 0;
  int exchangeDepth_ = 0;
  bool runningPending_ = false;
  std::vector<uint8_t> pendingEmergency_;
  std::vector<std::function<void()>> deferred_;
  // Counts the Stop bytes written, so that a Go whose delay or error box let a
  // Stop through does not end that stop.
  uint32_t stopsWritten_ = 0;
  // Tick of the last switching command that went out (the impulse's start).
  uint32_t energisedSince_ = 0;
  // A short feedback answer may be followed by its late bytes: they are dropped
  // before the next request so the answers stay aligned to their modules.
  bool resyncInput_ = false;
  std::function<void(int)> portClosed_;
  std::function<void(int)> portOpened_;
  QString bitmapModule_ = QStringLiteral("link");
  void* owner_ = nullptr;
};

}  // namespace comlink
