// install: installs the suite from its distribution folder.
//
//   install [--windows-dir DIR] [--system-dir DIR] [--source DIR]
//   install --yes [--target DIR] [--windows-dir DIR] [--system-dir DIR] [--source DIR]
//
// The script INSTALL.INI is read from the installer's own folder (or --source).
// --yes installs without any window: every question is answered Yes, the texts are
// printed, and the exit status is 0 after a successful installation, 1 otherwise.
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>

#include "installer/console.h"
#include "installer/installation.h"
#include "installer/paths.h"
#include "installer/strings.h"
#include "installer/widgets/main_dialog.h"
#include "platform/profile.h"
#include "platform/widgets/qt_ui.h"
#include "platform/widgets/translations.h"

namespace {

// Looks through the raw arguments before a Qt application exists, because the class of that
// application depends on the answer and QCommandLineParser can only run afterwards. Help and
// version count as headless too: they print and end, so they must work without a display. The
// spellings here have to match the options declared in main.
bool Headless(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--yes") == 0 || std::strcmp(argv[i], "-y") == 0) return true;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ApplyWindowsDirOption(argc, argv);
  // Held by the base class so both modes share the parsing below. Declared before the dialog and
  // the Ui objects, it outlives them.
  std::unique_ptr<QCoreApplication> app;
  if (Headless(argc, argv)) {
    app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    app = std::make_unique<QApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("install"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVIRO_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Installiert die Programme aus dem Verteilungsordner."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption yes({QStringLiteral("y"), QStringLiteral("yes")},
                               QStringLiteral("Ohne Fenster installieren, jede Frage mit Ja beantworten."));
  const QCommandLineOption target(QStringLiteral("target"),
                                  QStringLiteral("Zielverzeichnis (statt dem des Installationsskripts)."),
                                  QStringLiteral("DIR"));
  // main does not read this value itself: ApplyWindowsDirOption has been given the arguments
  // already. The declaration lets process() accept the option and list it in the help.
  const QCommandLineOption windowsDir(QStringLiteral("windows-dir"),
                                      QStringLiteral("Windows-Verzeichnis (WIN.INI, SYSTEM.INI)."),
                                      QStringLiteral("DIR"));
  const QCommandLineOption systemDir(QStringLiteral("system-dir"),
                                     QStringLiteral("Systemverzeichnis (Bibliotheken der Programme)."),
                                     QStringLiteral("DIR"));
  const QCommandLineOption source(QStringLiteral("source"),
                                  QStringLiteral("Verteilungsordner mit INSTALL.INI (statt dem eigenen)."),
                                  QStringLiteral("DIR"));
  parser.addOptions({yes, target, windowsDir, systemDir, source});
  // Ends the program itself for --help, --version and unknown options, so the code below does not
  // have to deal with them.
  parser.process(*app);
  // Folders on the command line are taken from the current folder, as a shell user expects.
  const auto commandLineFolder = [](const QString& text) {
    // "~" is expanded before the path is made absolute, or "~/x" would end up below the current
    // folder. Started in /srv, "out/" becomes "out" and then "/srv/out".
    const QString folder = installer::NormalizeDirectory(text, false);
    // Both are returned unresolved: absoluteFilePath would turn the marker into a folder name and
    // an empty text into the current folder.
    if (folder.compare(QStringLiteral(":WINSYS:"), Qt::CaseInsensitive) == 0 || folder.isEmpty())
      return folder;
    return QDir::current().absoluteFilePath(folder);
  };
  // An empty value removes the override, and SystemDirectory falls back to the environment or its
  // default.
  if (parser.isSet(systemDir)) installer::SetSystemDirectory(commandLineFolder(parser.value(systemDir)));
  if (!parser.positionalArguments().isEmpty()) {
    std::fputs(
        "Aufruf: install [--yes] [--target DIR] [--windows-dir DIR] [--system-dir DIR] [--source DIR]\n",
        stderr);
    return 2;
  }

  const QString folder = parser.isSet(source) ? parser.value(source) : QCoreApplication::applicationDirPath();
  const auto script = installer::InstallScript::Read(folder);
  if (!script) {
    // main has not installed a Ui at this point, so the message is printed directly or shown
    // through a QtUi of its own.
    const QString text =
        installer::LoadString(installer::kFileNotFound) + QDir(folder).filePath("INSTALL.INI");
    if (parser.isSet(yes)) {
      installer::PrintLines(text);
    } else {
      platform::QtUi ui;
      ui.MessageBox(text, installer::LoadString(installer::kDefaultTitle),
                    platform::MB_OK | platform::MB_ICONSTOP);
    }
    return 1;
  }
  installer::Installation installation(*script, installer::MenuFolders::FromEnvironment());

  if (parser.isSet(yes)) {
    installer::ConsoleUi ui;
    // Must come before Validate and Run, whose questions and messages go to the installed Ui; here
    // the console answers them.
    platform::ScopedUi scoped(ui);
    installer::InstallChoices choices{script->targetDirectory, script->createGroup, script->groupName};
    if (parser.isSet(target)) choices.targetDirectory = commandLineFolder(parser.value(target));
    if (installation.Validate(choices) != 0) return 1;
    installer::ConsoleView view;
    return installation.Run(choices, view) == installer::Outcome::Succeeded ? 0 : 1;
  }

  // Holds only when the object above was made as a QApplication, so Headless and the parser must
  // agree about --yes.
  auto& gui = static_cast<QApplication&>(*app);
  platform::widgets::InstallGermanTranslations(gui);
  platform::QtUi ui;
  ui.SetProgramHelpFile(installer::LoadString(installer::kHelpFile));
  platform::ScopedUi scoped(ui);
  installer::MainDialog dialog(installation);
  ui.SetOwner(&dialog);
  // The text is entered as if typed, without resolving it against the current folder. The name
  // id110 must belong to a QLineEdit inside MainDialog.
  if (parser.isSet(target))
    dialog.findChild<QLineEdit*>(QStringLiteral("id110"))->setText(parser.value(target));
  dialog.show();
  const int status = gui.exec();
  // Called after the event loop has ended, but while the Ui and its owner dialog still exist.
  ui.QuitHelp();
  return status;
}
