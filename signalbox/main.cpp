// taviro: the signal box.
//
//   taviro [--windows-dir DIR] [--no-splash] [--grab PNG] [FILE.tvr ...]
//   taviro --convert IN.tvr OUT.tvr
//   taviro --check FILE.bef [PAGE.tvr ...]
//
// --convert reads a page as "Öffnen" does and writes it as "Speichern unter" does,
// so an older page comes out in the current version; no window is opened.
//
// --check reads a command file against the pages given (their articles answer for
// their addresses) and prints what loading it would show: the summary and the
// warning, or the error with its line. Status 0, 1 after an error in the file, 2
// when a page cannot be read. No window and no port.
//
// --grab writes a picture of the main window after start-up and ends the program
// (for documentation and checks of the look).
#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <QTimer>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include "automation/model/command_file_check.h"
#include "diagrams/model/page_file.h"
#include "elements/solenoid/signals.h"
#include "elements/widgets/switching_track_dialog.h"
#include "shared/dialogs/file_name_chooser.h"
#include "signalbox/pages/page_windows.h"
#include "signalbox/shell/layout_participants.h"

#include "platform/broadcast.h"
#include "platform/gdi.h"
#include "platform/profile.h"
#include "platform/serial.h"
#include "platform/ui.h"
#include "shared/link/interface_link.h"
#include "shared/link/widgets/program_session.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/model/program_settings.h"

namespace {

// Takes the options of this program out of argv; the rest are diagram files.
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

}  // namespace

int Convert(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Aufruf: taviro --convert EIN.tvr AUS.tvr\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const QString message =
      taviro::ConvertPage(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (!message.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(platform::PlainLines(message)));
    return 1;
  }
  return 0;
}

int Check(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Aufruf: taviro [--windows-dir VERZEICHNIS] --check DATEI.bef [SEITE.tvr ...]\n");
    return taviro::kCheckPageError;
  }
  QCoreApplication app(argc, argv);
  QStringList pages;
  for (int i = 3; i < argc; ++i)
    pages << QString::fromLocal8Bit(argv[i]);
  const taviro::ProgramSettings settings(1024, 768);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return taviro::CheckCommandFile(QString::fromLocal8Bit(argv[2]), pages, settings.MaxMagAdr(), out, err);
}

int main(int argc, char** argv) {
  platform::ApplyWindowsDirOption(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--convert") == 0) return Convert(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--check") == 0) return Check(argc, argv);
  const bool noSplash = TakeFlag(argc, argv, "--no-splash");
  QString grabFile;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--grab") == 0) {
      grabFile = QString::fromLocal8Bit(argv[i + 1]);
      for (int j = i; j + 2 < argc; ++j)
        argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  }
  QApplication app(argc, argv);
  comlink::ProgramSession session(app, QStringLiteral("Gleisbildstellwerk"),
                                  taviro::SignalBoxFrame::HelpFile());
  comlink::InterfaceLink& link = session.Link();

  taviro::LayoutParticipants layout(link);

  taviro::FrameOptions options;
  options.splash = !noSplash;
  int status = 0;
  {
    taviro::SignalBoxFrame frame(link, options);
    // The signals read these before the pages of the last run reopen and send their aspects.
    taviro::SetSignalSettings({frame.Settings().Hp2Search(), frame.Settings().Hp2Hp1Kombi()});
    session.SetMainWindow(&frame);
    dialogs::ScopedFileDialogChooser chooser(&frame);
    taviro::widgets::ElementDialogs elementDialogs(&frame, frame.Settings().MaxMagAdr(),
                                                   taviro::SignalBoxFrame::HelpFile());
    taviro::PageWindows pages(frame, {&layout.Feedback(), &elementDialogs});
    frame.SetPages(&pages);
    frame.SetCycleParticipants(&layout);
    layout.SetAutomation([&frame, &layout](bool contactsChanged) {
      frame.Automation().AutomationPass(&layout.Feedback(), contactsChanged);
    });
    frame.setWindowIcon(QIcon(QPixmap::fromImage(
        platform::LoadBitmapResource(QStringLiteral("taviro"), frame.Settings().ProgIcon()))));
    frame.show();
    frame.StartUp();
    QStringList files;
    for (int i = 1; i < argc; ++i)
      files << QString::fromLocal8Bit(argv[i]);
    frame.OpenPages(files);
    if (!grabFile.isEmpty()) {
      QTimer::singleShot(500, &frame, [&frame, grabFile] {
        frame.grab().save(grabFile);
        frame.close();
      });
    }
    status = session.Exec();
    layout.SetAutomation(nullptr);
    // The page windows use the page services: they go first.
    qDeleteAll(frame.Client().subWindowList());
    frame.SetPages(nullptr);
  }
  return status;
}
