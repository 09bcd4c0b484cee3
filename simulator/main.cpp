// taviro-sim: stands in for the Märklin interface and the layout.
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <optional>

#include "platform/command_line.h"
#include "simulator/simulator_instance.h"

namespace {

// The event loop watches end 0, and the signal handler writes to end 1. The pair is at file scope
// because a signal handler gets nothing but the signal number. Both ends stay -1 until socketpair
// fills them in main, which has to happen before the handler is installed.
int signalPipe[2] = {-1, -1};

// This can interrupt the program at almost any point, so it calls nothing but write, which POSIX
// allows in a signal handler. The value of the byte has no meaning; its arrival makes the other
// end readable and so wakes the event loop.
void OnSignal(int) {
  const char byte = 1;
  (void)!::write(signalPipe[1], &byte, 1);
}

// The text must be a decimal int as a whole, so "50ms" and a number too large for int both fail. A
// number below low, such as -1 with low 0, also gives false, but value has been overwritten by
// then. Callers may use value only after true.
bool ToNumber(const QString& text, int low, int& value) {
  bool ok = false;
  value = text.toInt(&ok);
  return ok && value >= low;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ProgramCommandLine parser(
      QStringLiteral("taviro-sim"), {QStringLiteral("[Optionen]")},
      QStringLiteral(
          "Simulator des Märklin-Interface mit Anlage (Magnetartikel, Loks, Rückmelder). Die erste Zeile "
          "der Ausgabe nennt die Leitung (Pseudo-Terminal oder tcp:RECHNER:PORT)."));
  const QCommandLineOption tcp(
      "tcp", "TCP-Anschluss auf 127.0.0.1 statt Pseudo-Terminal (0: freier Anschluss).", "PORT");
  const QCommandLineOption link("link", "Symbolische Verknüpfung auf das Pseudo-Terminal anlegen.", "PATH");
  const QCommandLineOption noPacing("no-pacing", "Bytes ohne die Geschwindigkeit von 2400 Baud übertragen.");
  const QCommandLineOption log("log", "Protokoll in diese Datei (Vorgabe: Standardfehlerausgabe).", "FILE");
  const QCommandLineOption maxEnergised(
      "max-energised", "Warnen, wenn ein Magnetartikel länger eingeschaltet ist.", "MS", "5000");
  const QCommandLineOption minGap("min-gap", "Warnen, wenn Stellbefehle dichter folgen (0: aus).", "MS",
                                  "50");
  const QCommandLineOption minEnergised(
      "min-energised", "Warnen, wenn ein Magnetartikel kürzer eingeschaltet ist (0: aus).", "MS", "30");
  const QCommandLineOption offGap(
      "off-gap", "Warnen, wenn ein Byte so bald nach dem Ausschaltbefehl folgt (0: aus).", "MS", "8");
  const QCommandLineOption scenario("scenario", "Szenario-Datei ausführen.", "FILE");
  const QCommandLineOption control("control", "Steuer-Socket (Unix) für Szenario-Befehle.", "PATH");
  const QCommandLineOption layout(
      "layout", "Gleisbild (.tvr), auf dem virtuelle Züge fahren; mehrfach für mehrere Seiten.", "FILE");
  for (const QCommandLineOption& option :
       {tcp, link, noPacing, log, maxEnergised, minGap, minEnergised, offGap, scenario, control, layout})
    parser.Add(option);
  // A status set by Parse ends the program here, before the application object or any signal
  // handling exists.
  if (const std::optional<int> status = parser.Parse(argc, argv)) return *status;
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("taviro-sim");
  if (!parser.Positional().isEmpty()) {
    std::fprintf(stderr, "taviro-sim: unerwartete Angabe \"%s\"\n", qPrintable(parser.Positional().first()));
    return 2;
  }

  sim::InstanceOptions options;
  options.pacing = !parser.IsSet(noPacing);
  int number = 0;
  // tcpPort is assigned only when --tcp was given. ToNumber knows just a lower bound, so the upper
  // one is tested here: 65535 passes and 65536 ends with status 2.
  if (parser.IsSet(tcp)) {
    if (!ToNumber(parser.Value(tcp), 0, number) || number > 65535) {
      std::fprintf(stderr, "taviro-sim: --tcp erwartet einen Anschluss 0..65535\n");
      return 2;
    }
    options.tcpPort = number;
  }
  // These four limits are checked on every start, given or not. An option left out must therefore
  // yield its default text, since an empty one would fail ToNumber. Only this limit begins at 1;
  // the three below accept 0, which turns their warning off.
  if (!ToNumber(parser.Value(maxEnergised), 1, number)) {
    std::fprintf(stderr, "taviro-sim: --max-energised erwartet Millisekunden größer 0\n");
    return 2;
  }
  options.settings.maxEnergisedMs = number;
  if (!ToNumber(parser.Value(minGap), 0, number)) {
    std::fprintf(stderr, "taviro-sim: --min-gap erwartet Millisekunden (0: aus)\n");
    return 2;
  }
  options.settings.minGapMs = number;
  if (!ToNumber(parser.Value(minEnergised), 0, number)) {
    std::fprintf(stderr, "taviro-sim: --min-energised erwartet Millisekunden (0: aus)\n");
    return 2;
  }
  options.settings.minEnergisedMs = number;
  if (!ToNumber(parser.Value(offGap), 0, number)) {
    std::fprintf(stderr, "taviro-sim: --off-gap erwartet Millisekunden (0: aus)\n");
    return 2;
  }
  options.settings.offGapMs = number;
  options.linkPath = parser.Value(link).toStdString();
  options.logPath = parser.Value(log).toStdString();
  options.scenarioPath = parser.Value(scenario).toStdString();
  options.controlPath = parser.Value(control).toStdString();
  for (const QString& page : parser.Values(layout))
    options.layoutPaths.push_back(page.toStdString());

  // Signals end the event loop normally, so the link and the control socket are removed.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return 1;
  // A socket notifier needs the application object, so it comes after app. The byte is never read
  // back, so a signal that arrives before exec() still leaves the socket readable and ends the
  // loop once it runs.
  QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  // The value-initialised struct leaves sa_flags at 0, so SA_RESTART is not set and a blocking
  // call interrupted by one of these signals can fail with EINTR.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    sigaction(s, &action, nullptr);
  // Writing to a socket whose reader has gone would otherwise kill the process. Ignored, the
  // signal turns into a failed write with EPIPE, which the line transport handles by discarding
  // the answer.
  std::signal(SIGPIPE, SIG_IGN);

  int status = 0;
  {
    // The inner block destroys the instance before main returns, while app and the signal notifier
    // are still alive. status is declared outside so that it survives the block.
    sim::SimulatorInstance instance(options);
    std::string error;
    if (!instance.Start(error)) {
      std::fprintf(stderr, "taviro-sim: %s\n", error.c_str());
      // The wording of the message decides the exit status: text containing "Zeile " gives 2, the
      // same as a bad argument, and anything else gives 1.
      return error.find("Zeile ") != std::string::npos ? 2 : 1;
    }
    // The first line of stdout names the line, so a script or test can wait for it.
    std::printf("%s\n", instance.Endpoint().c_str());
    // Into a pipe or file stdout is normally buffered in full, so without the flush a waiting
    // reader would not get the line while the loop runs.
    std::fflush(stdout);
    status = QCoreApplication::exec();
  }
  return status;
}
