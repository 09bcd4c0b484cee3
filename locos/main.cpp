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
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include "locos/shell/loco_frame.h"
#include "locos/shell/vehicle_listing.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/termination.h"
#include "platform/ui.h"
#include "platform/widgets/qt_ui.h"
#include "platform/widgets/translations.h"
#include "shared/dialogs/message_window.h"
#include "shared/link/interface_link.h"
#include "shared/link/widgets/com_dialog.h"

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
  // A terminating signal closes the program as its close box does (the questions
  // about unsaved work included); before the main window exists it just ends.
  // A signal during start-up (a message box open in a nested event loop) ends those
  // loops too, and the main loop is then not entered at all.
  QPointer<QWidget> mainWindow;
  bool terminating = false;
  platform::HandleTerminationSignals([&mainWindow, &terminating] {
    if (mainWindow && !mainWindow->close()) return;  // the user chose to go on working
    terminating = true;
    QCoreApplication::exit(0);
  });
  QApplication::setApplicationName(QStringLiteral("Loksteuerung"));
  QApplication::setOrganizationName(QStringLiteral("taviro"));
  platform::widgets::InstallGermanTranslations(app);

  platform::QtUi ui;
  ui.SetProgramHelpFile(morant::LocoFrame::HelpFileName());
  platform::SetCurrentUi(&ui);
  dialogs::InstallMessageWindow(ui);
  comlink::InstallWidgetPortDialog();

  std::unique_ptr<platform::CommDriver> driver = platform::CreateSystemCommDriver();
  comlink::InterfaceLink link(*driver, QStringLiteral("Loksteuerung"));
  link.InitLink();

  morant::FrameOptions options;
  options.splash = !noSplash;
  if (argc > 1) options.vehicleFile = QString::fromLocal8Bit(argv[1]);
  int status = 0;
  {
    morant::LocoFrame frame(link, options);
    ui.SetOwner(&frame);
    frame.show();
    mainWindow = &frame;
    frame.StartUp();
    if (!grabFile.isEmpty()) {
      QTimer::singleShot(500, &frame, [&frame, grabFile] {
        frame.grab().save(grabFile);
        frame.close();
      });
    }
    status = terminating ? 0 : app.exec();
  }
  platform::SetCurrentUi(nullptr);
  return status;
}
