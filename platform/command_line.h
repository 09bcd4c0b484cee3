#pragma once
// The command line of the suite's programs, read before any window or display is
// needed: --help, --version and the headless modes work on a machine without one.
// Help and messages are German, like everything else the programs say.
//
//   platform::ProgramCommandLine line("taviro", {"[Optionen] [SEITE.tvr ...]"}, "Gleisbildstellwerk ...");
//   line.Add({{"no-splash"}, "Ohne Startbild."});
//   if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
//   if (line.IsSet("convert")) return Convert(line.Positional());   // headless modes here
//   if (const std::optional<int> status = platform::RequireDisplay("taviro")) return *status;
//   QApplication app(argc, argv);
#include <optional>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace platform {

// The version of the suite, the same for every program.
QString SuiteVersion();

class ProgramCommandLine {
 public:
  // program: the executable's name; usage: the forms of the call after the name;
  // description: one or two lines on what the program is.
  ProgramCommandLine(QString program, QStringList usage, QString description);
  ProgramCommandLine(const ProgramCommandLine&) = delete;
  ProgramCommandLine& operator=(const ProgramCommandLine&) = delete;

  // Options in the order of the help; --help (-h) and --version (-v) are there already.
  void Add(const QCommandLineOption& option);
  // The options both windowed programs begin with: --windows-dir (the folder with
  // `profile` and WIN.INI), --no-splash and --grab.
  void AddWindowOptions(const QString& profile);
  // A note below the options (what the arguments are, where the settings live).
  void AddNote(const QString& text) { notes_ << text; }

  // Reads the arguments. Returns the exit status when the program is to end at once:
  // 0 after printing the help or the version on stdout, 2 after a German message
  // on stderr for an unknown option or a missing value.
  std::optional<int> Parse(int argc, char** argv);
  std::optional<int> Parse(const QStringList& arguments);

  bool IsSet(const QString& name) const { return parser_.isSet(name); }
  bool IsSet(const QCommandLineOption& option) const { return parser_.isSet(option); }
  QString Value(const QString& name) const { return parser_.value(name); }
  QString Value(const QCommandLineOption& option) const { return parser_.value(option); }
  QStringList Values(const QCommandLineOption& option) const { return parser_.values(option); }
  QStringList Positional() const { return parser_.positionalArguments(); }
  QString HelpText() const;
  const QString& Program() const { return program_; }

 private:
  QString program_;
  QStringList usage_;
  QString description_;
  QStringList notes_;
  QList<QCommandLineOption> options_;
  QCommandLineParser parser_;
};

// Whether a window can be shown here. Without a display the platform layer would
// abort the program; this says why in German (on stderr, with the program's name)
// and returns status 1. Returns nothing when a display (or a platform without one,
// such as offscreen) is there.
std::optional<int> RequireDisplay(const QString& program);

// The test behind RequireDisplay: empty when a display answers, else the reason.
QString MissingDisplayReason();

}  // namespace platform
