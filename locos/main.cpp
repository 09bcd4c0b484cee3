// morant: the loco control.
//
//   morant [--windows-dir DIR] [--no-splash] [--grab PNG] [FILE.dat]
//   morant --list FILE.dat
//   morant --help | --version
//
// The command line is read before any window exists; the modes without a window
// are dispatched in main before the display is asked for (a new one goes there).
//
// --list writes the printable list beside the vehicle file, shows it on stdout
// and ends, without any window. --grab writes a picture of the main window after
// start-up and ends the program (for documentation and checks of the look).
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

#include "locos/shell/loco_frame.h"
#include "locos/shell/vehicle_listing.h"
#include "platform/command_line.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "shared/link/widgets/program_session.h"

namespace {

int ListOnly(int argc, char** argv, const QString& fileName) {
  QCoreApplication app(argc, argv);
  if (fileName.isEmpty()) {
    std::fputs("Aufruf: morant --list FAHRZEUGDATEI\n", stderr);
    return 2;
  }
  const morant::ListingResult result = morant::ListVehicleFile(fileName);
  std::fputs(result.errors.toLocal8Bit().constData(), stderr);
  std::fwrite(result.output.constData(), 1, size_t(result.output.size()), stdout);
  return result.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ApplyWindowsDirOption(argc, argv);
  platform::ProgramCommandLine line(
      QStringLiteral("morant"),
      {QStringLiteral("[Optionen] [FAHRZEUGDATEI]"), QStringLiteral("--list FAHRZEUGDATEI")},
      QStringLiteral(
          "Loksteuerung für Märklin-Digital: öffnet die Fahrzeugdatei (Vorgabe: die zuletzt benutzte)."));
  line.AddWindowOptions(QStringLiteral("MORANT.INI"));
  line.Add(QCommandLineOption(
      QStringLiteral("list"),
      QStringLiteral("Druckliste neben die Fahrzeugdatei schreiben und zeigen (ohne Fenster)."),
      QStringLiteral("FAHRZEUGDATEI")));
  if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
  // The modes without a window: here, before anything needs a display.
  if (line.IsSet(QStringLiteral("list"))) return ListOnly(argc, argv, line.Value(QStringLiteral("list")));
  if (const std::optional<int> status = platform::RequireDisplay(line.Program())) return *status;
  const bool noSplash = line.IsSet(QStringLiteral("no-splash"));
  const QString grabFile = line.Value(QStringLiteral("grab"));
  const QStringList files = line.Positional();

  QApplication app(argc, argv);
  comlink::ProgramSession session(app, QStringLiteral("Loksteuerung"), morant::LocoFrame::HelpFileName());
  comlink::InterfaceLink& link = session.Link();

  morant::FrameOptions options;
  options.splash = !noSplash;
  if (!files.isEmpty()) options.vehicleFile = files.first();
  int status = 0;
  {
    morant::LocoFrame frame(link, options);
    session.SetMainWindow(&frame);
    frame.show();
    frame.StartUp();
    if (!grabFile.isEmpty()) {
      QTimer::singleShot(500, &frame, [&frame, grabFile] {
        frame.grab().save(grabFile);
        frame.close();
      });
    }
    status = session.Exec();
  }
  return status;
}
