// morant: the loco control.
//
//   morant [--windows-dir DIR] [--no-splash] [--grab PNG] [FILE.dat]
//   morant --list FILE.dat
//
// --list writes the printable list beside the vehicle file, shows it on stdout
// and ends, without any window. --grab writes a picture of the main window after
// start-up and ends the program (for documentation and checks of the look).
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include "locos/shell/loco_frame.h"
#include "locos/shell/vehicle_listing.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "shared/link/widgets/program_session.h"

namespace {

bool TakeFlag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      for (int j = i; j + 1 < argc; ++j)
        argv[j] = argv[j + 1];
      --argc;
      return true;
    }
  }
  return false;
}

QString TakeValue(int& argc, char** argv, const char* option, bool* present = nullptr) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], option) != 0) continue;
    if (present) *present = true;
    if (i + 1 >= argc) {
      --argc;
      return QString();
    }
    const QString value = QString::fromLocal8Bit(argv[i + 1]);
    for (int j = i; j + 2 < argc; ++j)
      argv[j] = argv[j + 2];
    argc -= 2;
    return value;
  }
  return QString();
}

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
  bool listing = false;
  const QString listFile = TakeValue(argc, argv, "--list", &listing);
  if (listing) return ListOnly(argc, argv, listFile);
  const bool noSplash = TakeFlag(argc, argv, "--no-splash");
  const QString grabFile = TakeValue(argc, argv, "--grab");

  QApplication app(argc, argv);
  comlink::ProgramSession session(app, QStringLiteral("Loksteuerung"), morant::LocoFrame::HelpFileName());
  comlink::InterfaceLink& link = session.Link();

  morant::FrameOptions options;
  options.splash = !noSplash;
  if (argc > 1) options.vehicleFile = QString::fromLocal8Bit(argv[1]);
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
