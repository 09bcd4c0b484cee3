// taviro: the signal box.
//
//   taviro [--windows-dir DIR] [--no-splash] [--grab PNG] [FILE.tvr ...]
//   taviro --convert IN.tvr OUT.tvr
//   taviro --check FILE.bef [PAGE.tvr ...]
//   taviro --print PAGE.tvr OUT.pdf|OUT.svg
//   taviro --import FILE.tav [FILE.tav ...] OUTDIR
//   taviro --help | --version
//
// The command line is read before any window exists; the modes without a window
// are dispatched in main before the display is asked for (a new one goes there).
//
// --convert reads a page as "Öffnen" does and writes it as "Speichern unter" does,
// so an older page comes out in the current version; no window is opened.
//
// --check reads a command file against the pages given (their articles answer for
// their addresses) and prints what loading it would show: the summary and the
// warning, or the error with its line. Status 0, 1 after an error in the file, 2
// when a page cannot be read. No window and no port.
//
// --print prints a page with the stored margins ("Druckrand") on one A4 sheet to a
// PDF (text stays text) or writes it as an SVG picture. Status 0, 1 with a message
// when the page cannot be read or the file cannot be written. No window and no port.
//
// --import turns every page of the DOS diagrams given into a page file in OUTDIR,
// named after the page's title, and prints the files written. Status 0, 1 with the
// message of a file that cannot be imported. No window and no port.
//
// --grab writes a picture of the main window after start-up and ends the program
// (for documentation and checks of the look).
#include <QApplication>
#include <QIcon>
#include <QTextStream>
#include <QTimer>

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

#include "automation/model/command_file_check.h"
#include "diagrams/model/dos_import_command.h"
#include "diagrams/model/page_file.h"
#include "diagrams/window/page_print.h"
#include "elements/solenoid/signals.h"
#include "elements/turntables/turntable_base.h"
#include "elements/widgets/switching_track_dialog.h"
#include "elements/widgets/turntable_dialogs.h"
#include "shared/dialogs/file_name_chooser.h"
#include "signalbox/pages/page_windows.h"
#include "signalbox/shell/layout_participants.h"
#include "signalbox/shell/turntable_line.h"

#include "platform/bitmap_resources.h"
#include "platform/broadcast.h"
#include "platform/command_line.h"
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

int Convert(int argc, char** argv, const QStringList& files) {
  if (files.size() != 2) {
    std::fprintf(stderr, "Aufruf: taviro --convert EIN.tvr AUS.tvr\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const QString message = taviro::ConvertPage(files[0], files[1]);
  if (!message.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(platform::PlainLines(message)));
    return 1;
  }
  return 0;
}

int Check(int argc, char** argv, const QStringList& files) {
  if (files.isEmpty()) {
    std::fprintf(stderr, "Aufruf: taviro [--windows-dir VERZEICHNIS] --check DATEI.bef [SEITE.tvr ...]\n");
    return taviro::kCheckPageError;
  }
  QCoreApplication app(argc, argv);
  const taviro::ProgramSettings settings(1024, 768);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return taviro::CheckCommandFile(files.first(), files.mid(1), settings.MaxMagAdr(), out, err);
}

int Print(int argc, char** argv, const QStringList& files) {
  if (files.size() != 2) {
    std::fprintf(stderr, "Aufruf: taviro [--windows-dir VERZEICHNIS] --print SEITE.tvr AUS.pdf|AUS.svg\n");
    return 2;
  }
  // Fonts need a GUI application, but nothing is shown: no display is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const taviro::ProgramSettings settings(1024, 768);
  const QString message = taviro::window::PrintPageFile(files[0], files[1], settings.PrintMargins());
  if (!message.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(platform::PlainLines(message)));
    return 1;
  }
  return 0;
}

int Import(int argc, char** argv, const QStringList& files) {
  if (files.size() < 2) {
    std::fprintf(
        stderr,
        "Aufruf: taviro [--windows-dir VERZEICHNIS] --import DATEI.tav [DATEI.tav ...] ZIELVERZEICHNIS\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return taviro::ImportDosFiles(files.mid(0, files.size() - 1), files.last(), out, err);
}

}  // namespace

int main(int argc, char** argv) {
  platform::ApplyWindowsDirOption(argc, argv);
  platform::ProgramCommandLine line(
      QStringLiteral("taviro"),
      {QStringLiteral("[Optionen] [SEITE.tvr ...]"), QStringLiteral("--convert EIN.tvr AUS.tvr"),
       QStringLiteral("--check DATEI.bef [SEITE.tvr ...]"),
       QStringLiteral("--print SEITE.tvr AUS.pdf|AUS.svg"),
       QStringLiteral("--import DATEI.tav [DATEI.tav ...] ZIELVERZEICHNIS")},
      QStringLiteral("Gleisbildstellwerk für Märklin-Digital: öffnet die genannten Gleisbilder."));
  line.AddWindowOptions(QStringLiteral("TAVIRO.INI"));
  line.Add(QCommandLineOption(
      QStringLiteral("convert"),
      QStringLiteral("Gleisbild lesen und in der aktuellen Version schreiben (ohne Fenster).")));
  line.Add(
      QCommandLineOption(QStringLiteral("check"),
                         QStringLiteral("Befehlsdatei gegen die Gleisbilder prüfen (ohne Fenster und "
                                        "Schnittstelle); Status 0, 1 bei einem Fehler in der Datei, 2 wenn "
                                        "ein Gleisbild nicht lesbar ist.")));
  line.Add(QCommandLineOption(
      QStringLiteral("print"),
      QStringLiteral("Gleisbild mit den gespeicherten Druckrändern als PDF drucken oder als SVG-Bild "
                     "schreiben (ohne Fenster und Schnittstelle); Status 0, 1 mit Meldung.")));
  line.Add(QCommandLineOption(
      QStringLiteral("import"),
      QStringLiteral("Gleisbilder (DOS) einlesen und jede Seite als Gleisbild in ZIELVERZEICHNIS schreiben "
                     "(ohne Fenster und Schnittstelle); Status 0, 1 mit Meldung.")));
  if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
  // The modes without a window: here, before anything needs a display.
  if (line.IsSet(QStringLiteral("convert"))) return Convert(argc, argv, line.Positional());
  if (line.IsSet(QStringLiteral("check"))) return Check(argc, argv, line.Positional());
  if (line.IsSet(QStringLiteral("print"))) return Print(argc, argv, line.Positional());
  if (line.IsSet(QStringLiteral("import"))) return Import(argc, argv, line.Positional());
  if (const std::optional<int> status = platform::RequireDisplay(line.Program())) return *status;
  const bool noSplash = line.IsSet(QStringLiteral("no-splash"));
  const QString grabFile = line.Value(QStringLiteral("grab"));
  const QStringList files = line.Positional();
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
    taviro::SetTurntableSettings({frame.Settings().D7186LrDauerkontakt(), frame.Settings().D7686StepTime(),
                                  frame.Settings().TimerInterval()});
    session.SetMainWindow(&frame);
    dialogs::ScopedFileDialogChooser chooser(&frame);
    taviro::widgets::ElementDialogs elementDialogs(&frame, frame.Settings().MaxMagAdr(),
                                                   taviro::SignalBoxFrame::HelpFile());
    // The turntables' control dialogs and the decoder programming's line.
    taviro::widgets::TurntableControlWindows turntableWindows(&frame);
    taviro::SetTurntableControlService(&turntableWindows);
    taviro::TurntableLine turntableLine(link, layout.Feedback());
    taviro::SetProgrammingLine(&turntableLine);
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
    taviro::SetProgrammingLine(nullptr);
    taviro::SetTurntableControlService(nullptr);
  }
  return status;
}
