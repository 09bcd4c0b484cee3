// End to end: the failures a layout meets most, with the signal box on the real
// serial driver and the interface simulator: an interface that answers nothing,
// and a line that goes away while the program polls its contact tracks.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "diagrams/demo/demo_page.h"
#include "diagrams/window/diagram_window.h"
#include "elements/feedback/feedback_registry.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "shared/link/interface_link.h"
#include "shared/link/port_dialog.h"
#include "signalbox/model/program_settings.h"
#include "signalbox/shell/signal_box_cycle.h"
#include "simulator/sim_harness.h"
#include "tests/e2e/signal_box_run.h"
#include "tests/support/workplace.h"

namespace {

const QString kSendErrorTail = QStringLiteral("\n\r\n\rSendeversuch wiederholen?");
const QString kClosedText = QStringLiteral(
    "Schnittstelle wurde geschlossen.\n\r\n\rEs werden keine Befehle mehr an das Interface gesendet!");
const QString kIgnoredText = QStringLiteral(
    "Sendefehler wurde ignoriert.\n\r\n\rSehr wahrscheinlich werden aber weitere Fehler folgen!");

// The port dialog answered from the test: counts its calls, always cancelled.
class CancelledPortDialog : public comlink::PortDialog {
 public:
  int Run(void*, comlink::PortDialogRecord& record, const QString&, uint32_t) override {
    ++calls;
    if (choose <= 0) return platform::IDCANCEL;
    record = comlink::RecordForPort(choose);
    return platform::IDOK;
  }
  int calls = 0;
  int choose = 0;  // a port the user chooses instead of cancelling
};

// Passes the cycle's work on to the layout and notes whether any part of it was
// entered while another was still running (a nested cycle).
class WatchedParticipants : public taviro::CycleParticipants {
 public:
  explicit WatchedParticipants(taviro::CycleParticipants& inner) : inner_(inner) {}

  bool SwitchQueueSuspended() const override { return inner_.SwitchQueueSuspended(); }
  void ProcessSwitchQueue() override {
    Enter enter(*this, "ProcessSwitchQueue");
    inner_.ProcessSwitchQueue();
  }
  int SwitchQueueLength() const override { return inner_.SwitchQueueLength(); }
  bool PollFeedback(uint16_t& pollCount) override {
    Enter enter(*this, "PollFeedback");
    ++polls;
    const uint16_t before = pollCount;
    const bool changed = inner_.PollFeedback(pollCount);
    goodReads += pollCount - before;
    return changed;
  }
  bool LastSwitched() const override { return inner_.LastSwitched(); }
  void ClearLastSwitched() override { inner_.ClearLastSwitched(); }
  void RunAutomation() override {
    Enter enter(*this, "RunAutomation");
    inner_.RunAutomation();
  }

  int polls = 0;
  int goodReads = 0;
  int deepest = 0;
  QString nested;  // the first nesting seen: "outer > inner"

 private:
  struct Enter {
    Enter(WatchedParticipants& w, const char* part) : w_(w) {
      if (!w_.stack_.isEmpty() && w_.nested.isEmpty()) w_.nested = w_.stack_.join(" > ") + " > " + part;
      w_.stack_ << QString::fromLatin1(part);
      w_.deepest = std::max(w_.deepest, static_cast<int>(w_.stack_.size()));
    }
    ~Enter() { w_.stack_.removeLast(); }
    WatchedParticipants& w_;
  };
  QStringList stack_;
  taviro::CycleParticipants& inner_;
};

// A switch queue whose first run pauses (as the real one does between a
// switch-off and the next impulse) with the link free, across several ticks.
class PausingQueue : public taviro::CycleParticipants {
 public:
  void ProcessSwitchQueue() override {
    if (++runs == 1) platform::CurrentClock().Wait(400);
  }
  int runs = 0;
};

// CPU time (user and system) this process has used, in milliseconds.
long CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

// CPU milliseconds spent while the event loop runs for ms.
long CpuWhileWaiting(int ms) {
  const long before = CpuMs();
  QTest::qWait(ms);
  return CpuMs() - before;
}

// Kills the simulator child like a pulled plug: no goodbye on the line.
bool KillSimulator() {
  QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile children(tasks.filePath(task + QStringLiteral("/children")));
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& pid : children.readAll().split(' ')) {
      if (pid.trimmed().isEmpty()) continue;
      QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
      if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "taviro-sim")
        return ::kill(static_cast<pid_t>(pid.trimmed().toInt()), SIGKILL) == 0;
    }
  }
  return false;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The simulator's feedback records from index on that carried an answer.
int AnsweredPolls(const sim::SimHarness& sim, size_t from = 0) {
  const std::vector<QJsonObject> records = sim.Records("feedback");
  int answered = 0;
  for (size_t i = from; i < records.size(); ++i)
    if (!records[i]["answer"].toString().isEmpty()) ++answered;
  return answered;
}

}  // namespace

class FailuresTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  platform::ScriptedUi& ui_ = place_.ui;
  CancelledPortDialog portDialog_;

  // The program saves the positions into its page on leaving, so it works on a copy: the
  // build tree's page is shared with the other tests and must stay as it was written.
  QByteArray builtDemo_;
  QString DemoFile() const { return place_.File(QStringLiteral("demo.tvr")); }
  QString IniPath() const { return place_.File(QStringLiteral("TAVIRO.INI")); }

  // COM1 on device, configured in the program's settings; a fresh script.
  bool PrepareLine(const QString& device) {
    if (!e2e::UseLineOnCom1(device)) return false;
    ui_.Clear();
    portDialog_.calls = 0;
    return true;
  }

  bool PrepareLine(const sim::SimHarness& sim) {
    return PrepareLine(QString::fromStdString(sim.SlavePath()));
  }

  // The serial driver of one run, made before the run and gone after it.
  struct Driver {
    std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  };
  // One run of the program on its own serial driver, its cycle watched, its frame shown.
  struct Program : Driver, e2e::SignalBoxRun {
    Program() : SignalBoxRun(*driver), watched(layout) {
      frame.SetCycleParticipants(&watched);
      frame.resize(900, 600);
      frame.show();
    }
    ~Program() { Close(); }  // before the watch goes
    // Starts up on the line and opens the demo page: true when the port opened and
    // the page is in its window.
    bool StartOnTheDemo(const QString& demo) {
      frame.StartUp();
      if (link.OpenPort() != 1) return false;
      frame.OpenPages({demo});
      return pages.Windows().size() == 1;
    }
    WatchedParticipants watched;
  };

  // COM1 chosen in the port dialog of the menu ("&Anschluß für Interface..."): empty
  // when the dialog was asked once and the port is open on COM1 with its lamp on and
  // no box shown, else what is not so.
  QString ChooseCom1InThePortDialog(Program& program) {
    ui_.Clear();
    portDialog_.calls = 0;
    portDialog_.choose = 1;
    program.frame.Command(301);
    portDialog_.choose = 0;
    if (portDialog_.calls != 1)
      return QStringLiteral("the port dialog was asked %1 times").arg(portDialog_.calls);
    if (program.link.OpenPort() != 1) return QStringLiteral("port %1 is open").arg(program.link.OpenPort());
    if (!program.link.LinkLamp()) return QStringLiteral("the link's lamp is off");
    if (program.frame.Settings().Port() != 1)
      return QStringLiteral("the settings name port %1").arg(program.frame.Settings().Port());
    if (!ui_.Boxes().empty()) return ui_.Boxes()[0].text;
    return {};
  }

 private slots:
  void initTestCase() {
    QVERIFY(place_.Install());
    comlink::SetPortDialog(&portDialog_);
    builtDemo_ = ReadAll(QStringLiteral(TAVIRO_DEMO_PAGE));
    QVERIFY2(!builtDemo_.isEmpty(), TAVIRO_DEMO_PAGE);
    QVERIFY(QFile::copy(QStringLiteral(TAVIRO_DEMO_PAGE), DemoFile()));
  }
  void cleanupTestCase() {
    QCOMPARE(ReadAll(QStringLiteral(TAVIRO_DEMO_PAGE)), builtDemo_);
    comlink::SetPortDialog(nullptr);
    place_.Uninstall();
  }

  void aPortThatCannotBeOpenedAsksForAnotherAndEndsWithout();
  void aSilentInterfaceOpensAndItsPollsFailQuietlyUntilItAnswers();
  void aLineThatGoesAwayIsReportedAndClosedOnAbort_data();
  void aLineThatGoesAwayIsReportedAndClosedOnAbort();
  void aLineThatGoesAwayWhileTurnoutsAreSwitchedNeverNestsTheCycle();
  void aTickDuringAPauseOfTheQueueDoesNotStartAnotherCycle();
  void answersCutShortOrNoisyFailTheirPollsQuietlyAndTheLineRecovers_data();
  void answersCutShortOrNoisyFailTheirPollsQuietlyAndTheLineRecovers();
  void anAdapterPulledAndPluggedInAgainIsOpenedFromThePortDialog();
  void aLineThatHangsUpAndComesBackUnderItsNameIsOpenedFromThePortDialog();
};

void FailuresTest::answersCutShortOrNoisyFailTheirPollsQuietlyAndTheLineRecovers_data() {
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("mend");  // what brings the interface back
  QTest::newRow("short answers") << "answer short 3"
                                 << "answer normal";
  QTest::newRow("stops mid-answer") << "answer cut 5"
                                    << "silent off";
  QTest::newRow("noise with a byte too many") << "answer garbage"
                                              << "answer normal";
}

void FailuresTest::answersCutShortOrNoisyFailTheirPollsQuietlyAndTheLineRecovers() {
  QFETCH(QString, fault);
  QFETCH(QString, mend);
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(PrepareLine(sim));
  {
    Program program;
    QVERIFY(program.StartOnTheDemo(DemoFile()));
    const taviro::FeedbackRegistry& feedback = program.layout.Feedback();
    QVERIFY(!feedback.Registrations().empty());
    const taviro::ContactRegistration contact = feedback.Registrations().front();
    QTRY_VERIFY_WITH_TIMEOUT(program.watched.goodReads >= 3, 10000);
    QVERIFY(sim.SetContact(contact.decoder, contact.contact, true));
    QTRY_VERIFY_WITH_TIMEOUT(feedback.Current(contact.decoder, contact.contact), 5000);

    QCOMPARE(sim.Command(fault.toStdString()), std::string("ok"));
    const size_t faultAt = sim.Records("feedback").size();
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("feedback").size() >= faultAt + 3, 10000);
    // The contact is freed meanwhile: no wrong answer may have shown it, nor anything else.
    QVERIFY(sim.SetContact(contact.decoder, contact.contact, false));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    const int goodBefore = program.watched.goodReads;
    QTest::qWait(1500);
    ticker.stop();
    QVERIFY2(ticks >= 15, qPrintable(QString("the test's 50 ms timer fired %1 times in 1.5 s").arg(ticks)));
    QCOMPARE(program.watched.goodReads, goodBefore);
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));
    QCOMPARE(program.link.OpenPort(), 1);
    QVERIFY(feedback.Current(contact.decoder, contact.contact));  // no answer came through

    QCOMPARE(sim.Command(mend.toStdString()), std::string("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!feedback.Current(contact.decoder, contact.contact), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(program.watched.goodReads >= goodBefore + 3, 5000);
    // In step again: every contact as the layout has it.
    for (const taviro::ContactRegistration& r : feedback.Registrations())
      QVERIFY2(!feedback.Current(r.decoder, r.contact),
               qPrintable(QString("%1.%2").arg(r.decoder).arg(r.contact)));
    QVERIFY(ui_.Boxes().empty());
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));
  }
}

void FailuresTest::anAdapterPulledAndPluggedInAgainIsOpenedFromThePortDialog() {
  // COM1 is the adapter's name, as udev gives it; behind it the simulator's line.
  const QString adapter = place_.File(QStringLiteral("ttyUSB-adapter"));
  QFile::remove(adapter);
  auto first = std::make_unique<sim::SimHarness>();
  QVERIFY2(first->Start(), first->ErrorText().c_str());
  QVERIFY(QFile::link(QString::fromStdString(first->SlavePath()), adapter));
  QVERIFY(PrepareLine(adapter));
  {
    Program program;
    QVERIFY(program.StartOnTheDemo(DemoFile()));
    QTRY_VERIFY_WITH_TIMEOUT(program.layout.SwitchQueueLength() == 0 && program.watched.goodReads >= 3,
                             10000);

    // Pulled: the line dies under the polls; the user gives up on it.
    ui_.Answer(platform::IDABORT);
    QVERIFY(KillSimulator());
    first.reset();
    QFile::remove(adapter);
    QTRY_VERIFY_WITH_TIMEOUT(program.link.OpenPort() == 0, 15000);
    QVERIFY(!ui_.Boxes().empty());
    QCOMPARE(ui_.Boxes().back().text, kClosedText);
    QCOMPARE(program.frame.Settings().Port(), 0);

    // Plugged in again under its name: the port dialog opens it, no restart needed.
    sim::SimHarness second;
    QVERIFY2(second.Start(), second.ErrorText().c_str());
    QVERIFY(QFile::link(QString::fromStdString(second.SlavePath()), adapter));
    const QString reopened = ChooseCom1InThePortDialog(program);
    QVERIFY2(reopened.isEmpty(), qPrintable(reopened));
    const int goodBefore = program.watched.goodReads;
    QTRY_VERIFY_WITH_TIMEOUT(program.watched.goodReads >= goodBefore + 3, 10000);
    // The layout behind the new line learns where the articles stand.
    QTRY_VERIFY_WITH_TIMEOUT(second.Records("switch").size() >= 8, 10000);
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));
  }
  QFile::remove(adapter);
}

void FailuresTest::aLineThatHangsUpAndComesBackUnderItsNameIsOpenedFromThePortDialog() {
  // The simulator itself pulls its plug and puts it in again: its pseudo-terminal hangs
  // up under the polls and its device name goes, then a new one comes under that name.
  const QString adapter = place_.File(QStringLiteral("ttyUSB-replugged"));
  QFile::remove(adapter);
  sim::SimHarness::Options options;
  options.linkPath = adapter.toStdString();
  sim::SimHarness sim(options);
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(PrepareLine(adapter));
  {
    Program program;
    QVERIFY(program.StartOnTheDemo(DemoFile()));
    const taviro::FeedbackRegistry& feedback = program.layout.Feedback();
    QVERIFY(!feedback.Registrations().empty());
    const taviro::ContactRegistration contact = feedback.Registrations().front();
    QTRY_VERIFY_WITH_TIMEOUT(program.layout.SwitchQueueLength() == 0 && program.watched.goodReads >= 3,
                             10000);
    QVERIFY(ui_.Boxes().empty());

    // The event loop goes on while the link retries, asks and closes.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticker.start(50);
    // Retry cannot bring the line back; Abort closes it.
    ui_.Answer({platform::IDRETRY, platform::IDABORT});
    QCOMPARE(sim.Command("unplug"), std::string("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(program.link.OpenPort() == 0, 15000);
    ticker.stop();
    // The link's longest wait, half a second after Retry, would show as a gap of that size.
    QVERIFY2(longestGap < 400, qPrintable(QString("the test's 50 ms timer waited %1 ms").arg(longestGap)));
    const QString error =
        QStringLiteral("Fehler bei der Interface-Kommunikation\n\r(Rückmeldung-Anfordern)") + kSendErrorTail;
    QStringList shown;
    for (const platform::ScriptedUi::Box& box : ui_.Boxes())
      shown << box.text;
    QCOMPARE(shown, (QStringList{error, error, kClosedText}));
    QCOMPARE(program.frame.Settings().Port(), 0);
    QVERIFY(!program.link.LinkLamp());
    QVERIFY2(!QFileInfo::exists(adapter), "the device name went with the line");

    // Meanwhile a train reaches a contact; then the plug goes in again.
    QVERIFY(sim.SetContact(contact.decoder, contact.contact, true));
    QCOMPARE(sim.Command("plug"), std::string("ok"));
    QVERIFY(QFileInfo::exists(adapter));
    const size_t polledBefore = sim.Records("feedback").size();
    const size_t switchedBefore = sim.Records("switch").size();
    const QString reopened = ChooseCom1InThePortDialog(program);
    QVERIFY2(reopened.isEmpty(), qPrintable(reopened));
    QTRY_VERIFY_WITH_TIMEOUT(AnsweredPolls(sim, polledBefore) >= 3, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(feedback.Current(contact.decoder, contact.contact), 5000);
    // The layout behind the new line learns where the articles stand.
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("switch").size() >= switchedBefore + 8, 10000);
    QVERIFY(ui_.Boxes().empty());
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));
  }
  sim.Stop();
  QVERIFY(!QFileInfo::exists(adapter));
}

void FailuresTest::aPortThatCannotBeOpenedAsksForAnotherAndEndsWithout() {
  // The adapter is unplugged: its device is gone before the program starts.
  const QString device = place_.File(QStringLiteral("ttyUSB-unplugged"));
  QVERIFY(PrepareLine(device));
  QElapsedTimer started;
  started.start();
  {
    Program program;
    program.frame.StartUp();
    QVERIFY2(started.elapsed() < 5000, "opening gives up at once");
    QCOMPARE(ui_.Boxes().size(), size_t{1});
    const platform::ScriptedUi::Box& box = ui_.Boxes()[0];
    QVERIFY2(box.text.startsWith(QStringLiteral("Ungültige Schnittstelle")), qPrintable(box.text));
    QVERIFY2(box.text.contains(device), "the box names the missing device");
    QCOMPARE(box.caption, QStringLiteral("COM1"));
    QCOMPARE(box.style & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
    QCOMPARE(portDialog_.calls, 1);  // cancelled: no port
    QCOMPARE(program.link.OpenPort(), 0);
    QVERIFY(!program.link.LinkLamp());
    QCOMPARE(program.frame.Settings().Port(), 0);

    // Without a port the page still opens and nothing is asked any more.
    program.frame.OpenPages({DemoFile()});
    QCOMPARE(program.pages.Windows().size(), 1);
    QVERIFY(program.link.ModuleCount() > 0);
    QVERIFY(!program.link.FeedbackLamp());
    QVERIFY2(CpuWhileWaiting(1500) < 750, "without a port the idle cycle rests");
    QCOMPARE(ui_.Boxes().size(), size_t{1});
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));
  }
  QVERIFY2(ReadAll(IniPath()).contains("COMx=0"), ReadAll(IniPath()).constData());
}

void FailuresTest::aSilentInterfaceOpensAndItsPollsFailQuietlyUntilItAnswers() {
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QCOMPARE(sim.Command("silent on"), std::string("ok"));
  QVERIFY(PrepareLine(sim));
  {
    Program program;
    QElapsedTimer started;
    started.start();
    program.frame.StartUp();
    QVERIFY(started.elapsed() < 5000);

    // The test at opening only sends Go: an interface that answers nothing still
    // takes it, so the port opens without a word.
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));
    QCOMPARE(portDialog_.calls, 0);
    QCOMPARE(ui_.ProgressTexts().size(), size_t{1});
    QCOMPARE(ui_.ProgressTexts()[0],
             QStringLiteral("COM1 wird geöffnet  ...   ok\n\rÜbertragungsparameter setzen "
                            "...   ok\n\rTestbefehl senden   ...    ok"));
    QCOMPARE(program.link.OpenPort(), 1);
    QVERIFY(program.link.LinkLamp());
    QVERIFY(sim.WaitForLog("go", 1));

    program.frame.OpenPages({DemoFile()});
    QCOMPARE(program.pages.Windows().size(), 1);
    QVERIFY(program.link.FeedbackLamp());
    const taviro::FeedbackRegistry& feedback = program.layout.Feedback();
    QVERIFY(!feedback.Registrations().empty());

    // The polls go out, nothing comes back: each is a failed read without a
    // message. Meanwhile the event loop runs on (a timer of the test keeps firing),
    // no cycle runs inside another, and waiting for the answer costs no CPU.
    QTRY_VERIFY_WITH_TIMEOUT(sim.Records("feedback").size() >= 2, 5000);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    const int pollsBefore = program.watched.polls;
    const long cpu = CpuWhileWaiting(2000);
    ticker.stop();
    QVERIFY2(cpu < 1000, qPrintable(QString("%1 ms CPU in 2 s of silent polling").arg(cpu)));
    QVERIFY2(ticks >= 20, qPrintable(QString("the test's 50 ms timer fired %1 times in 2 s").arg(ticks)));
    QVERIFY(program.watched.polls > pollsBefore);
    QCOMPARE(program.watched.goodReads, 0);
    QCOMPARE(AnsweredPolls(sim), 0);
    QCOMPARE(program.frame.Cycle().PollsShown(), uint16_t{0});
    QVERIFY2(ui_.Boxes().empty(), ui_.Boxes().empty() ? "" : qPrintable(ui_.Boxes()[0].text));
    QCOMPARE(program.link.OpenPort(), 1);
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));

    // A contact occupied while the interface is silent is reported once it answers.
    const taviro::ContactRegistration contact = feedback.Registrations().front();
    QVERIFY(sim.SetContact(contact.decoder, contact.contact, true));
    QVERIFY(!feedback.Current(contact.decoder, contact.contact));
    QCOMPARE(sim.Command("silent off"), std::string("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(feedback.Current(contact.decoder, contact.contact), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(program.frame.Cycle().PollsShown() > 0, 5000);
    QVERIFY(program.watched.goodReads > 0);
    QVERIFY(ui_.Boxes().empty());
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));
  }
}

void FailuresTest::aLineThatGoesAwayIsReportedAndClosedOnAbort_data() {
  QTest::addColumn<QList<int>>("answers");
  QTest::addColumn<QStringList>("texts");  // the boxes after the send-error box, in order

  const QString error =
      QStringLiteral("Fehler bei der Interface-Kommunikation\n\r(Rückmeldung-Anfordern)") + kSendErrorTail;
  QTest::newRow("abort") << QList<int>{platform::IDABORT} << QStringList{error, kClosedText};
  // Retry cannot bring a vanished line back: the box comes again.
  QTest::newRow("retry, then abort") << QList<int>{platform::IDRETRY, platform::IDABORT}
                                     << QStringList{error, error, kClosedText};
  // Ignore gives up this poll only; the next one meets the dead line again.
  QTest::newRow("ignore, then abort") << QList<int>{platform::IDIGNORE, platform::IDOK, platform::IDABORT}
                                      << QStringList{error, kIgnoredText, error, kClosedText};
  // Yes counts as Retry and No as Abort.
  QTest::newRow("yes, then no") << QList<int>{platform::IDYES, platform::IDNO}
                                << QStringList{error, error, kClosedText};
}

void FailuresTest::aLineThatGoesAwayIsReportedAndClosedOnAbort() {
  QFETCH(QList<int>, answers);
  QFETCH(QStringList, texts);

  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(PrepareLine(sim));
  {
    Program program;
    QVERIFY(program.StartOnTheDemo(DemoFile()));
    // The page's turnout positions go out first; the line dies while only polls run.
    QTRY_VERIFY_WITH_TIMEOUT(program.layout.SwitchQueueLength() == 0 && program.link.Energised() == 0 &&
                                 sim.Records("switch").size() >= 8 && program.watched.goodReads >= 3,
                             10000);
    QVERIFY(ui_.Boxes().empty());

    for (int answer : answers)
      ui_.Answer(answer);
    QVERIFY(KillSimulator());
    QTRY_VERIFY_WITH_TIMEOUT(program.link.OpenPort() == 0, 15000);

    QStringList shown;
    for (const platform::ScriptedUi::Box& box : ui_.Boxes())
      shown << box.text;
    QCOMPARE(shown, texts);
    for (const platform::ScriptedUi::Box& box : ui_.Boxes()) {
      if (box.text.endsWith(kSendErrorTail)) {
        QCOMPARE(box.caption, QStringLiteral("Gleisbildstellwerk: COM1"));
        QCOMPARE(box.style & platform::MB_TYPEMASK, platform::MB_ABORTRETRYIGNORE);
        QCOMPARE(box.style & platform::MB_DEFMASK, platform::MB_DEFBUTTON2);
      } else {
        QCOMPARE(box.caption, QStringLiteral("COM1"));
      }
    }
    QVERIFY(ui_.Beeps() >= 1);

    // Closed: lamps off, the configured port 0, no more questions, no spinning.
    QVERIFY(!program.link.LinkLamp());
    QVERIFY(!program.link.FeedbackLamp());
    QCOMPARE(program.frame.Settings().Port(), 0);
    const int pollsAfter = program.watched.polls;
    const long cpu = CpuWhileWaiting(2000);
    QVERIFY2(cpu < 1000, qPrintable(QString("%1 ms CPU in 2 s after the line went away").arg(cpu)));
    QCOMPARE(ui_.Boxes().size(), size_t(texts.size()));
    QVERIFY2(program.watched.polls - pollsAfter < 100, "no request is made on a closed port");
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));

    // Leaving the program writes the settings as they are now.
    QVERIFY(program.frame.close());
  }
  const QByteArray ini = ReadAll(IniPath());
  QVERIFY2(ini.contains("COMx=0"), ini.constData());
  QVERIFY2(ini.contains("File1="), ini.constData());
  QVERIFY2(ini.contains(QFileInfo(DemoFile()).fileName().toLocal8Bit()), ini.constData());
  sim.Stop();
}

void FailuresTest::aLineThatGoesAwayWhileTurnoutsAreSwitchedNeverNestsTheCycle() {
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(PrepareLine(sim));
  {
    Program program;
    program.frame.StartUp();
    QCOMPARE(program.link.OpenPort(), 1);
    // Only the switch queue talks to the line: the failing write is a switching
    // command, and its box's waits run while the queue is being processed.
    program.layout.Feedback().SetSuspended(true);
    QVERIFY(KillSimulator());
    ui_.Answer({platform::IDRETRY, platform::IDRETRY, platform::IDABORT});
    program.frame.OpenPages({DemoFile()});
    QCOMPARE(program.pages.Windows().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(program.link.OpenPort() == 0, 15000);
    // The queue drains one command per tick: the demo page's sixty-odd take seven seconds.
    QTRY_VERIFY_WITH_TIMEOUT(program.layout.SwitchQueueLength() == 0, 20000);
    QVERIFY2(program.watched.deepest == 1, qPrintable(program.watched.nested));

    const QString error =
        QStringLiteral("Fehler bei der Interface-Kommunikation\n\r(Stellbefehl)") + kSendErrorTail;
    QStringList shown;
    for (const platform::ScriptedUi::Box& box : ui_.Boxes())
      shown << box.text;
    QCOMPARE(shown, (QStringList{error, error, error, kClosedText}));
    QCOMPARE(program.frame.Settings().Port(), 0);
    QVERIFY(CpuWhileWaiting(1000) < 500);
    QCOMPARE(ui_.Boxes().size(), size_t{4});
  }
  sim.Stop();
}

void FailuresTest::aTickDuringAPauseOfTheQueueDoesNotStartAnotherCycle() {
  // A port and a module to poll, so the idle cycle is armed beside the ticks.
  sim::SimHarness sim;
  QVERIFY2(sim.Start(), sim.ErrorText().c_str());
  QVERIFY(PrepareLine(sim));
  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  comlink::InterfaceLink link(*driver, QStringLiteral("Gleisbildstellwerk"));
  link.InitLink();
  link.SetModuleCount(1);
  PausingQueue queue;
  WatchedParticipants watched(queue);
  {
    taviro::FrameOptions options;
    options.splash = false;
    taviro::SignalBoxFrame frame(link, options);
    frame.SetCycleParticipants(&watched);
    frame.show();
    frame.StartUp();
    QCOMPARE(link.OpenPort(), 1);
    QVERIFY(frame.TimerRunning());
    QTRY_VERIFY_WITH_TIMEOUT(queue.runs >= 3, 3000);
    QVERIFY2(watched.deepest == 1, qPrintable(watched.nested));
    QVERIFY(watched.polls > 0);
    frame.SetCycleParticipants(nullptr);
  }
  link.CloseLink();
}

QTEST_MAIN(FailuresTest)
#include "failures_test.moc"
