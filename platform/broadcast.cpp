#include "platform/broadcast.h"

#include <map>
#include <mutex>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace platform {
namespace {

constexpr unsigned kFirstMessage = 0xC000;
constexpr unsigned kMessageRange = 0x4000;  // 0xC000..0xFFFF
const char* const kPath = "/org/taviro/Broadcast";
const char* const kInterface = "org.taviro.Broadcast";
const char* const kMember = "WindowMessage";

struct Registry {
  std::mutex mutex;
  std::map<QString, unsigned> byName;    // case-folded name -> number
  std::map<unsigned, QString> byNumber;  // number -> name as first registered
};

Registry& Messages() {
  static Registry registry;
  return registry;
}

// FNV-1a: the first slot of a name is the same in every program, so the two
// programs of the suite normally agree on the numbers too.
unsigned FirstSlot(const QString& folded) {
  uint32_t hash = 2166136261u;
  for (char c : folded.toUtf8()) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return hash % kMessageRange;
}

class SystemMessageBus;

// Lives in the application's thread and takes the bus's signals there.
class BusReceiver : public QObject {
  Q_OBJECT
 public:
  explicit BusReceiver(SystemMessageBus* bus) : bus_(bus) {}
 public slots:
  void OnSignal(const QDBusMessage& message);

 private:
  SystemMessageBus* bus_;
};

class SystemMessageBus : public MessageBus {
 public:
  void Broadcast(unsigned message, uint16_t wParam, int32_t lParam) override {
    Attach();
    QString name = RegisteredMessageName(message);
    if (receiver_ && connected_ && !name.isEmpty()) {
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (bus.isConnected()) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
        signal << name << static_cast<quint16>(wParam) << static_cast<qint32>(lParam);
        // The bus brings the signal back to this program too: that is its own
        // delivery, so it is not delivered locally as well.
        if (bus.send(signal)) return;
      }
    }
    if (receiver_) {
      QMetaObject::invokeMethod(
          receiver_.data(), [this, message, wParam, lParam] { local_.Deliver(message, wParam, lParam); },
          Qt::QueuedConnection);
    } else {
      // No application, so no event loop to queue into.
      local_.Deliver(message, wParam, lParam);
    }
  }

  int Subscribe(Handler handler) override {
    Attach();
    return local_.Subscribe(std::move(handler));
  }

  void Unsubscribe(int id) override { local_.Unsubscribe(id); }

  void Arrived(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() != 3 || args[0].metaType().id() != QMetaType::QString) return;
    bool okW = false, okL = false;
    unsigned w = args[1].toUInt(&okW);
    int l = args[2].toInt(&okL);
    if (!okW || !okL || w > 0xFFFF) return;  // not one of ours
    unsigned id = RegisterWindowMessage(args[0].toString());
    if (id == 0) return;
    local_.Deliver(id, static_cast<uint16_t>(w), l);
  }

 private:
  // Joins the session bus once an application exists; a program that has none
  // (or no bus) delivers within itself.
  void Attach() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || receiver_) return;
    auto* receiver = new BusReceiver(this);
    if (app->thread() == QThread::currentThread()) {
      receiver->setParent(app);  // goes with the application
    } else {
      receiver->moveToThread(app->thread());
    }
    receiver_ = receiver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    connected_ = bus.isConnected() &&
                 bus.connect(QString(), kPath, kInterface, kMember, receiver, SLOT(OnSignal(QDBusMessage)));
  }

  LocalBus local_;
  QPointer<BusReceiver> receiver_;
  bool connected_ = false;
};

void BusReceiver::OnSignal(const QDBusMessage& message) {
  bus_->Arrived(message);
}

MessageBus* g_current = nullptr;

}  // namespace

unsigned RegisterWindowMessage(const QString& name) {
  if (name.isEmpty()) return 0;
  QString folded = name.toCaseFolded();
  Registry& r = Messages();
  std::lock_guard lock(r.mutex);
  if (auto it = r.byName.find(folded); it != r.byName.end()) return it->second;
  unsigned slot = FirstSlot(folded);
  for (unsigned i = 0; i < kMessageRange; ++i) {
    unsigned number = kFirstMessage + (slot + i) % kMessageRange;
    if (r.byNumber.count(number) == 0) {
      r.byName[folded] = number;
      r.byNumber[number] = name;
      return number;
    }
  }
  return 0;  // every number taken
}

QString RegisteredMessageName(unsigned message) {
  Registry& r = Messages();
  std::lock_guard lock(r.mutex);
  auto it = r.byNumber.find(message);
  return it == r.byNumber.end() ? QString() : it->second;
}

MessageBus& SystemBus() {
  static SystemMessageBus bus;
  return bus;
}

MessageBus& CurrentBus() {
  return g_current ? *g_current : SystemBus();
}

void SetCurrentBus(MessageBus* bus) {
  g_current = bus;
}

}  // namespace platform

#include "broadcast.moc"
