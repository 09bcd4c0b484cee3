#include "shared/link/interface_link.h"

#include <algorithm>

#include "libs/utility/haldo.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/ui.h"

// The default lamp pictures live in the library's own resources; a static library
// has to register them explicitly (outside any namespace).
static void InitLinkResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(link_bitmaps);
    return true;
  }();
  (void)done;
}

namespace comlink {
using namespace protocol;
namespace {

constexpr uint16_t kInputQueue = 64;
constexpr uint16_t kOutputQueue = 128;
// The whole feedback answer must arrive within this time.
constexpr uint32_t kReadLimitMs = 500;
// Pause between polls of an empty input queue: short against the 4.6 ms a byte
// takes at 2400 baud, long enough not to spin.
constexpr uint32_t kReadPollMs = 1;
// How long a byte behind a feedback answer is looked for: two bytes' time on the line.
constexpr int kOverrunGraceMs = 10;
// The original delay routine could not wait a second or more.
constexpr int kMaxDelay = 99;
// A port that keeps delivering must not hold FlushInput for ever.
constexpr int kMaxFlushBytes = 4096;

const QString kCloseMessageName = QStringLiteral("CloseCOM_Msg");
const QString kStopMessageName = QStringLiteral("Notbremse_Msg");

QString OpenErrorText(int code) {
  switch (code) {
    case platform::IE_BADID:
      return QStringLiteral("Ungültige Schnittstelle");
    case platform::IE_OPEN:
      return QStringLiteral("Schnittstelle bereits geöffnet");
    case platform::IE_NOPEN:
      return QStringLiteral("Gerät nicht bereit");
    case platform::IE_MEMORY:
      return QStringLiteral("Warteschlange kann nicht eingerichtet werden");
    case platform::IE_DEFAULT:
      return QStringLiteral("Fehler in Standardparametern");
    case platform::IE_HARDWARE:
      return QStringLiteral("Hardware nicht vorhanden (wird von einem anderen Gerät gesperrt)");
    case platform::IE_BYTESIZE:
      return QStringLiteral("Ungültige Bytegröße");
    case platform::IE_BAUDRATE:
      return QStringLiteral("Nicht unterstützte Baudrate");
    default:
      return QString();
  }
}

SendErrorAnswer FoldAnswer(int answer) {
  switch (answer) {
    case platform::IDRETRY:
    case platform::IDYES:
      return SendErrorAnswer::Retry;
    case platform::IDIGNORE:
      return SendErrorAnswer::Ignore;
    default:
      return SendErrorAnswer::Abort;  // Abort, No, or a box closed otherwise
  }
}

}  // namespace

// busy stays set across nested operations (an Abort closes the port from inside
// a send) and is only cleared by the outermost one.
class InterfaceLink::BusyScope {
 public:
  explicit BusyScope(InterfaceLink& link) : link_(link), previous_(link.busy_) { link_.busy_ = true; }
  ~BusyScope() { link_.busy_ = previous_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  InterfaceLink& link_;
  bool previous_;
};

// An exchange with the line: what must not be cut into by another operation run
// from a nested event loop. Asked for meanwhile, that operation waits (RunPending).
class InterfaceLink::ExchangeScope {
 public:
  explicit ExchangeScope(InterfaceLink& link) : link_(link) { ++link_.exchangeDepth_; }
  ~ExchangeScope() {
    if (--link_.exchangeDepth_ == 0) link_.RunPending();
  }
  ExchangeScope(const ExchangeScope&) = delete;
  ExchangeScope& operator=(const ExchangeScope&) = delete;

 private:
  InterfaceLink& link_;
};

void InterfaceLink::RunPending() {
  if (runningPending_) return;
  runningPending_ = true;
  while (!pendingEmergency_.empty() || !deferred_.empty()) {
    if (!pendingEmergency_.empty()) {
      const uint8_t byte = pendingEmergency_.front();
      pendingEmergency_.erase(pendingEmergency_.begin());
      byte == kStop ? WriteStop() : WriteGo();
      continue;
    }
    std::function<void()> operation = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    operation();
  }
  runningPending_ = false;
}

InterfaceLink::InterfaceLink(platform::CommDriver& driver, QString applicationTitle)
    : driver_(driver), applicationTitle_(std::move(applicationTitle)) {
  InitLinkResources();
  InitLink();
}

InterfaceLink::~InterfaceLink() {
  // The programs close the link themselves at exit; this only keeps the handle
  // from leaking when a link dies with its port open.
  if (openPort_ > 0 && handle_ >= 0) driver_.CloseComm(handle_);
}

void InterfaceLink::InitLink() {
  closeMessage_ = platform::RegisterWindowMessage(kCloseMessageName);
  stopMessage_ = platform::RegisterWindowMessage(kStopMessageName);
  dialogRecord_ = RecordForPort(0);
  openPort_ = 0;
  handle_ = -1;
  busy_ = false;
  linkLamp_ = false;
  feedbackLamp_ = false;
  stopActive_ = false;
  programmingActive_ = false;
  resyncInput_ = false;
  pendingEmergency_.clear();
  deferred_.clear();
  moduleCount_ = 0;
  energised_ = 0;
}

void InterfaceLink::SetLinkDelays(int sendDelay, int goDelay, const QString& helpFile, uint32_t helpContext) {
  // Negative values from a hand-edited file would otherwise become minutes of
  // waiting per byte once taken as 16-bit counts.
  sendDelay_ = std::clamp(sendDelay, 0, kMaxDelay);
  goDelay_ = std::clamp(goDelay, 0, kMaxDelay);
  helpFile_ = helpFile;
  helpContext_ = helpContext;
}

void InterfaceLink::SetModuleCount(uint8_t count) {
  moduleCount_ = count;
  feedbackLamp_ = linkLamp_ && moduleCount_ > 0;
}

void InterfaceLink::SetPortDigit(int port) {
  portName_ = QStringLiteral("COM") + QString::number(port);
}

void InterfaceLink::Delay(int hundredths) const {
  if (hundredths > 0) HDELAY(static_cast<uint16_t>(hundredths));
}

void InterfaceLink::ShowInfo(const QString& text) {
  platform::CurrentUi().MessageBox(text, portName_, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// --- bytes on the line ---

int InterfaceLink::WriteOnce(const uint8_t* bytes, int count) {
  platform::CommTransaction transaction(driver_, handle_);
  return driver_.WriteComm(handle_, bytes, count);
}

int InterfaceLink::WriteByte(uint8_t byte) {
  if (openPort_ <= 0) return 1;
  ExchangeScope exchange(*this);
  Delay(sendDelay_);
  int written = WriteOnce(&byte, 1);
  for (int pause : kByteRetryPauses) {
    if (written >= 1 || openPort_ <= 0) break;
    Delay(pause);
    written = WriteOnce(&byte, 1);
  }
  return written;
}

int InterfaceLink::WritePair(uint8_t first, uint8_t second) {
  if (openPort_ <= 0) return 2;
  const uint8_t bytes[2] = {first, second};
  ExchangeScope exchange(*this);
  Delay(sendDelay_);
  int written = WriteOnce(bytes, 2);
  if (written < 2 && openPort_ > 0) {
    Delay(kPairRetryPause);
    written = WriteOnce(bytes, 2);
  }
  return written;
}

int InterfaceLink::ReadBytes(uint8_t* bytes, int count) {
  if (openPort_ <= 0) {
    std::fill(bytes, bytes + count, uint8_t{0});
    return count;
  }
  platform::Clock& clock = platform::CurrentClock();
  const uint32_t start = clock.TickCount();
  int received = 0;
  while (received < count) {
    if (driver_.ReadComm(handle_, bytes + received, 1) == 1) {
      ++received;
      continue;
    }
    const auto elapsed = static_cast<uint32_t>(clock.TickCount() - start);
    if (elapsed > kReadLimitMs) break;
    // Woken as the rest arrives where the port allows it, else a look every millisecond.
    if (!driver_.WaitForInput(handle_, static_cast<int>(kReadLimitMs + 1 - elapsed), count - received))
      clock.Wait(kReadPollMs);
  }
  return received;
}

bool InterfaceLink::AnswerOverruns() {
  uint8_t byte = 0;
  if (driver_.ReadComm(handle_, &byte, 1) == 1) return true;
  return driver_.WaitForInput(handle_, kOverrunGraceMs, 1) && driver_.ReadComm(handle_, &byte, 1) == 1;
}

int InterfaceLink::ReadAndClearErrors() {
  if (openPort_ <= 0 || handle_ < 0) return 0;
  return driver_.GetCommError(handle_, nullptr);
}

QString InterfaceLink::CauseText() {
  const int errors = ReadAndClearErrors();
  if (errors & platform::CE_CTSTO) return QStringLiteral("CTS-Unterbrechung (time out)\n\r");
  if (errors & platform::CE_TXFULL) return QStringLiteral("Sende-Warteschlange voll\n\r");
  return QStringLiteral("Fehler bei der Interface-Kommunikation\n\r");
}

// --- send errors ---

SendErrorAnswer InterfaceLink::AskRetry(const QString& text) {
  return FoldAnswer(platform::CurrentUi().MessageBox(
      text, portName_,
      platform::MB_ABORTRETRYIGNORE | platform::MB_DEFBUTTON2 | platform::MB_ICONEXCLAMATION));
}

SendErrorAnswer InterfaceLink::SendErrorDialog() {
  BEEP(20);
  const QString text = CauseText() + operationLabel_ + QStringLiteral("\n\r\n\rSendeversuch wiederholen?");
  const SendErrorAnswer answer = FoldAnswer(platform::CurrentUi().MessageBox(
      text, applicationTitle_ + QStringLiteral(": ") + portName_,
      platform::MB_ABORTRETRYIGNORE | platform::MB_DEFBUTTON2 | platform::MB_ICONEXCLAMATION));
  switch (answer) {
    case SendErrorAnswer::Retry:
      if (feedbackLamp_) {
        // A half-read answer would shift every later one: drop what is waiting.
        uint8_t discard[64];
        ReadBytes(discard, 64);
      }
      Delay(kRetryAfterErrorPause);
      break;
    case SendErrorAnswer::Abort:
      ClosePort(false);  // the line does not take bytes: no switch-off first
      ShowInfo(QStringLiteral(
          "Schnittstelle wurde geschlossen.\n\r\n\rEs werden keine Befehle mehr an das Interface gesendet!"));
      break;
    case SendErrorAnswer::Ignore:
      ShowInfo(QStringLiteral(
          "Sendefehler wurde ignoriert.\n\r\n\rSehr wahrscheinlich werden aber weitere Fehler folgen!"));
      break;
  }
  return answer;
}

bool InterfaceLink::WriteWithRetry(const QString& label, const std::function<int()>& write, int required) {
  operationLabel_ = label;
  for (;;) {
    if (write() >= required) return true;
    if (SendErrorDialog() != SendErrorAnswer::Retry) return false;
  }
}

// --- commands ---

void InterfaceLink::SendSwitchCommand(uint8_t command, uint16_t address) {
  if (address < 1 || address > 256) return;
  if (InExchange()) {
    deferred_.push_back([this, command, address] { SendSwitchCommand(command, address); });
    return;
  }
  BusyScope busy(*this);
  const uint8_t addressByte = static_cast<uint8_t>(address % 256);
  if (WriteWithRetry(
          QStringLiteral("(Stellbefehl)"), [&] { return WritePair(command, addressByte); }, 2)) {
    energised_ = command;
    energisedSince_ = platform::GetTickCount();
  }
}

void InterfaceLink::SendSwitchOff() {
  if (InExchange()) {
    deferred_.push_back([this] { SendSwitchOff(); });
    return;
  }
  BusyScope busy(*this);
  if (WriteWithRetry(
          QStringLiteral("(Stellbefehl)"), [&] { return WriteByte(kSwitchOff); }, 1))
    energised_ = 0;
}

void InterfaceLink::SendStop() {
  // The stop holds for the program at once, whatever becomes of its byte: no cycle
  // starts anything more, even while the byte waits for an exchange to end.
  stopActive_ = true;
  linkLamp_ = false;
  if (InExchange()) {
    pendingEmergency_.push_back(kStop);
    return;
  }
  WriteStop();
}

void InterfaceLink::WriteStop() {
  BusyScope busy(*this);
  stopActive_ = true;
  linkLamp_ = false;
  ++stopsWritten_;
  // No state is set after the write: a Go asked for meanwhile goes out after the
  // Stop and must be what the program then shows.
  WriteWithRetry(
      QStringLiteral("(Stop)"), [&] { return WriteByte(kStop); }, 1);
}

void InterfaceLink::SendGo() {
  if (InExchange()) {
    pendingEmergency_.push_back(kGo);
    return;
  }
  WriteGo();
}

void InterfaceLink::WriteGo() {
  BusyScope busy(*this);
  const uint32_t stops = stopsWritten_;
  WriteWithRetry(
      QStringLiteral("(Go)"), [&] { return WriteByte(kGo); }, 1);
  // The delay belongs to the Go: a Stop asked for during it follows the Go.
  ExchangeScope exchange(*this);
  Delay(goDelay_);
  // A Stop that went out while the Go's error box was open stands.
  if (stopsWritten_ != stops) return;
  stopActive_ = false;
  linkLamp_ = openPort_ > 0;
  feedbackLamp_ = linkLamp_ && moduleCount_ > 0;
}

void InterfaceLink::SendDriveCommand(uint8_t value, uint16_t address) {
  if (InExchange()) {
    deferred_.push_back([this, value, address] { SendDriveCommand(value, address); });
    return;
  }
  BusyScope busy(*this);
  const uint8_t addressByte = static_cast<uint8_t>(address % 256);
  WriteWithRetry(
      QStringLiteral("(Fahrbefehl)"), [&] { return WritePair(value, addressByte); }, 2);
}

bool InterfaceLink::RequestFeedback(uint8_t n, uint16_t* words) {
  // The request byte 0x80 + n only means "n modules" up to the 31 of a chain.
  if (n == 0 || n > kMaxModules || words == nullptr || openPort_ <= 0) return false;
  // Asked for inside another exchange (never by the cycle, which waits for the
  // link): counted as a failed poll rather than cut into the line.
  if (InExchange()) return false;
  BusyScope busy(*this);
  operationLabel_ = QStringLiteral("(Rückmeldung-Anfordern)");
  const int expected = 2 * n;
  for (;;) {
    uint8_t answer[2 * kMaxModules] = {};
    int received = -1;
    {
      // The request and its answer are one transaction: the other program must
      // not write between them, nor this one (a Stop waits for the answer).
      ExchangeScope exchange(*this);
      platform::CommTransaction transaction(driver_, handle_);
      if (resyncInput_) {
        uint8_t byte;
        for (int i = 0; i < kMaxFlushBytes && driver_.ReadComm(handle_, &byte, 1) == 1; ++i) {
        }
        resyncInput_ = false;
      }
      if (WriteByte(static_cast<uint8_t>(kFeedbackBase + n)) >= 1) {
        if (openPort_ <= 0) return false;
        operationLabel_ = QStringLiteral("(Rückmeldung-Empfangen)");
        received = ReadBytes(answer, expected);
        // The interface never sends more than it was asked for: a byte behind the
        // answer means noise got in, and the answer is shifted by it. Taken as it
        // stands, every later answer would be shifted too.
        if (received == expected && AnswerOverruns()) received = -2;
      }
    }
    if (received >= 0 || received == -2) {
      if (received < expected) {
        ReadAndClearErrors();
        resyncInput_ = true;
        return false;
      }
      for (int i = 0; i < n; ++i) {
        words[i] = static_cast<uint16_t>((answer[2 * i] << 8) | answer[2 * i + 1]);
      }
      return true;
    }
    if (SendErrorDialog() != SendErrorAnswer::Retry || openPort_ <= 0) return false;
  }
}

bool InterfaceLink::ProbeInterface(bool send) {
  if (InExchange()) return false;
  BusyScope busy(*this);
  if (send) {
    if (WriteByte(kGo) >= 1) return true;
    ReadAndClearErrors();
    return false;
  }
  return ReadAndClearErrors() == 0;
}

void InterfaceLink::FlushInput() {
  if (openPort_ <= 0) return;
  if (InExchange()) {
    deferred_.push_back([this] { FlushInput(); });
    return;
  }
  BusyScope busy(*this);
  uint8_t byte;
  for (int i = 0; i < kMaxFlushBytes && driver_.ReadComm(handle_, &byte, 1) == 1; ++i) {
  }
  ReadAndClearErrors();
}

// --- port dialog, opening and closing ---

int InterfaceLink::ChoosePort(void* parent, int& port, bool& changed) {
  dialogRecord_ = RecordForPort(openPort_);
  PortDialog* dialog = CurrentPortDialog();
  const int result =
      dialog ? dialog->Run(parent, dialogRecord_, helpFile_, helpContext_) : platform::IDCANCEL;
  if (result == platform::IDOK) {
    port = PortFromRecord(dialogRecord_);
    // The port in use mapped to another device (or speed) is opened anew too.
    changed = port != openPort_ || (port > 0 && dialog->MappingChanged());
  } else {
    port = std::max(0, port);
    changed = false;
  }
  return result;
}

void InterfaceLink::AskForPortAfterFailure(int& port) {
  int chosen = port;
  bool changed = false;
  if (ChoosePort(owner_, chosen, changed) == platform::IDOK) {
    port = chosen;
  } else {
    port = 0;
  }
}

void InterfaceLink::HandleOpenError(int code, int& port) {
  QString text = OpenErrorText(code);
  const QString hint = driver_.LastOpenHint();
  if (!hint.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n\r\n\r")) + hint;
  ShowInfo(text);
  AskForPortAfterFailure(port);
}

bool InterfaceLink::Configure(int& port) {
  // 2400 baud unless the port's mapping names the speed of a faster command station.
  const uint32_t baud = platform::MappingForPort(portName_.toStdString()).baudRate;
  platform::BuildCommDCB((portName_ + QStringLiteral(",%1,n,8,2").arg(baud == 0 ? 2400 : baud)).toStdString(),
                         dcb_);
  dcb_.rlsTimeout = 100;
  dcb_.ctsTimeout = 800;
  dcb_.dsrTimeout = 500;
  dcb_.binary = true;
  dcb_.outxCtsFlow = true;
  dcb_.outxDsrFlow = true;
  dcb_.outX = false;
  dcb_.inX = false;
  dcb_.parityCheck = false;
  dcb_.dtrDisable = false;
  dcb_.rtsDisable = false;
  dcb_.dtrFlow = false;
  dcb_.rtsFlow = false;
  if (driver_.SetCommState(handle_, dcb_) == 0) return true;
  ShowInfo(QStringLiteral("Fehler beim Einstellen der Übertragungsparameter"));
  ClosePort(false);
  AskForPortAfterFailure(port);
  return false;
}

bool InterfaceLink::TestAtOpening(int& port, platform::ProgressWindow& window) {
  int attempt = 1;
  for (;;) {
    if (WriteByte(kGo) >= 1) return true;
    BEEP(20);
    const QString text = CauseText() + QStringLiteral("(bei Initialisierung des Interface)\n\r") +
                         QStringLiteral("\n\rSendeversuch wiederholen?");
    switch (AskRetry(text)) {
      case SendErrorAnswer::Retry:
        window.Append(QStringLiteral("\n\r") + QString::number(attempt + 1) +
                      QStringLiteral(". Testbefehl senden   ... "));
        ++attempt;
        if (openPort_ <= 0) return false;
        break;
      case SendErrorAnswer::Abort:
        ClosePort(false);
        AskForPortAfterFailure(port);
        return false;
      case SendErrorAnswer::Ignore:
        ShowInfo(QStringLiteral(
            "Sendefehler wurde ignoriert.\n\r\n\rSehr wahrscheinlich werden aber weitere Fehler folgen!"));
        return false;
    }
  }
}

int InterfaceLink::OpenAtStart(void* parent, int configured) {
  int port = configured;
  if (port == -1) {
    bool changed = false;
    port = 0;
    ChoosePort(parent, port, changed);
  }
  return OpenLink(port);
}

int InterfaceLink::OpenLink(int& port) {
  if (port > 0) {
    BusyScope busy(*this);
    do {
      std::unique_ptr<platform::ProgressWindow> window =
          platform::CurrentUi().ShowMessageWindow(QStringLiteral("COM%1 wird geöffnet  ...").arg(port));
      SetPortDigit(port);
      int handle = driver_.OpenComm(portName_.toStdString(), kInputQueue, kOutputQueue);
      if (handle == platform::IE_OPEN) {
        // The other program holds the port; its handle number is ours too.
        handle = port - 1;
      } else if (handle < 0) {
        HandleOpenError(handle, port);
      }
      if (port > 0 && handle >= 0) {
        handle_ = handle;
        openPort_ = port;
        window->Append(QStringLiteral("   ok\n\rÜbertragungsparameter setzen ..."));
        if (Configure(port)) {
          window->Append(QStringLiteral("   ok\n\rTestbefehl senden   ... "));
          if (TestAtOpening(port, *window)) {
            WritePair(0x00, 0x4F);
            window->Append(QStringLiteral("   ok"));
          }
        }
      }
    } while (openPort_ == 0 && port != 0);
  }
  // A port changed during an emergency stop stays dark until Go.
  linkLamp_ = port > 0 && openPort_ > 0 && !stopActive_;
  feedbackLamp_ = linkLamp_ && moduleCount_ > 0;
  if (port > 0 && openPort_ > 0 && portOpened_) portOpened_(openPort_);
  return port;
}

int InterfaceLink::CloseLink() {
  if (InExchange()) {
    deferred_.push_back([this] { CloseLink(); });
    return openPort_;
  }
  ClosePort(true);
  return openPort_;
}

void InterfaceLink::ReleaseOutputs() {
  if (openPort_ <= 0 || energised_ == 0) return;
  BusyScope busy(*this);
  // The impulse keeps the least length the switch queue gives it.
  const uint32_t elapsed = platform::GetTickCount() - energisedSince_;
  if (elapsed < kSwitchGapMs) platform::CurrentClock().Wait(kSwitchGapMs - elapsed);
  // Silent: the program is leaving or changing port, no box may hold it.
  if (openPort_ > 0 && WriteByte(kSwitchOff) >= 1) energised_ = 0;
}

void InterfaceLink::ClosePort(bool releaseOutputs) {
  if (releaseOutputs) ReleaseOutputs();
  if (openPort_ > 0) {
    if (driver_.CloseComm(handle_) < 0) ShowInfo(QStringLiteral("Fehler beim Schließen"));
    const int closed = openPort_;
    openPort_ = 0;
    handle_ = -1;
    platform::CurrentBus().Broadcast(closeMessage_, static_cast<uint16_t>(closed), 0);
    if (portClosed_) portClosed_(closed);
  }
  linkLamp_ = false;
  feedbackLamp_ = false;
}

void InterfaceLink::ReopenLink(int port) {
  if (InExchange()) {
    deferred_.push_back([this, port] { ReopenLink(port); });
    return;
  }
  BusyScope busy(*this);
  if (openPort_ <= 0 || openPort_ != port) return;
  SetPortDigit(port);
  int handle = driver_.OpenComm(portName_.toStdString(), kInputQueue, kOutputQueue);
  if (handle == platform::IE_OPEN) handle = port - 1;
  if (handle < 0) {
    // Writes through a dead handle would only raise one send error after another:
    // say why and go on without a port.
    ShowInfo(OpenErrorText(handle));
    openPort_ = 0;
    handle_ = -1;
    linkLamp_ = false;
    feedbackLamp_ = false;
    if (portClosed_) portClosed_(port);
    return;
  }
  handle_ = handle;
  int chosen = port;
  if (!Configure(chosen) && chosen > 0) OpenLink(chosen);
}

void InterfaceLink::BroadcastEmergency(uint16_t go) const {
  platform::CurrentBus().Broadcast(stopMessage_, go, 0);
}

bool InterfaceLink::HandleMessage(unsigned message, uint16_t wParam) {
  if (message != closeMessage_ || message == 0) return false;
  ReopenLink(wParam);
  return true;
}

// --- lamps ---

void InterfaceLink::DrawLinkLamps(platform::DeviceContext& dc, int x, int y) const {
  const QByteArray module = bitmapModule_.toUtf8();
  DRAWBITMAP(module.constData(), &dc, kLampPanelBitmap, x, y, 32, 64, platform::SRCCOPY);
  if (!linkLamp_) return;
  DRAWBITMAP(module.constData(), &dc, kLinkLampBitmap, x + 3, y + 26, 9, 12, platform::SRCCOPY);
  if (feedbackLamp_)
    DRAWBITMAP(module.constData(), &dc, kFeedbackLampBitmap, x + 12, y + 26, 9, 12, platform::SRCCOPY);
}

}  // namespace comlink
