/*
 * Handles a program's command line, answering help, version and mistakes with German text, and
 * checks whether a display can be reached. Options added through Add go both into the parser and
 * into a list of their own, from which the help text and the message about a missing value are
 * built. An empty result from Parse or RequireDisplay means the program carries on; a number is
 * its exit code, and the text has then already been printed.
 */
#include "platform/command_line.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/unique_fd.h"

namespace platform {
namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  // Written as counted bytes in the local encoding, so a percent sign in the text is not taken as
  // a format.
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// True when an X server listens on the local display number n (its socket in the
// file system or in the abstract namespace, as Xorg and Xvfb offer it).
bool LocalXServerAnswers(int n) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
  // The abstract name goes first. Its leading zero byte comes from the zeroed address, which is
  // why the path is then copied to offset 1 instead of 0.
  for (bool abstract : {true, false}) {
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return true;  // nothing to tell: let the platform try
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    // Every byte within the length belongs to an abstract name, so passing the whole structure
    // would name another socket. For display 0 the path has 17 characters, which makes 18 bytes of
    // sun_path in the abstract case and 17 in the other.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) return true;
  }
  return false;
}

}  // namespace

QString SuiteVersion() {
  return QStringLiteral(TAVIRO_VERSION);
}

ProgramCommandLine::ProgramCommandLine(QString program, QStringList usage, QString description)
    : program_(std::move(program)), usage_(std::move(usage)), description_(std::move(description)) {
  // Makes "-grab" mean the option "grab" rather than the four letters g, r, a and b.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  Add(QCommandLineOption({"h", "help"}, QStringLiteral("Zeigt diese Hilfe.")));
  Add(QCommandLineOption({"v", "version"}, QStringLiteral("Zeigt die Version.")));
  // The window system's own options, taken by the application object later.
  for (const char* name : {"platform", "display", "style", "stylesheet", "qwindowgeometry", "qwindowtitle"}) {
    // The parser has to know these, or it would refuse them as unknown. They bypass Add and so
    // stay out of options_, which keeps them out of HelpText.
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("WERT"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser_.addOption(option);
  }
}

void ProgramCommandLine::Add(const QCommandLineOption& option) {
  options_ << option;
  parser_.addOption(option);
}

void ProgramCommandLine::AddWindowOptions(const QString& profile) {
  Add(QCommandLineOption(QStringLiteral("windows-dir"),
                         QStringLiteral("Windows-Verzeichnis mit %1 und WIN.INI.").arg(profile),
                         QStringLiteral("VERZEICHNIS")));
  Add(QCommandLineOption(QStringLiteral("no-splash"), QStringLiteral("Ohne Startbild.")));
  Add(QCommandLineOption(QStringLiteral("grab"),
                         QStringLiteral("Bild des Hauptfensters nach dem Start schreiben, dann beenden."),
                         QStringLiteral("PNG")));
}

std::optional<int> ProgramCommandLine::Parse(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return Parse(arguments);
}

std::optional<int> ProgramCommandLine::Parse(const QStringList& arguments) {
  // parse() reports failure through its result instead of ending the process, so the message and
  // the exit code stay in this method's hands.
  if (!parser_.parse(arguments)) {
    // The parser's own texts are English; the program speaks German.
    const QStringList unknown = parser_.unknownOptionNames();
    QString what = QStringLiteral("Ungültiger Aufruf");
    if (!unknown.isEmpty()) {
      what = QStringLiteral("Unbekannte Option „%1“").arg(unknown.first());
    } else if (!arguments.isEmpty()) {
      // The other refusal: an option that takes a value came last.
      QString last = arguments.last();
      // With "--grab" as the last argument the dashes are stripped, "grab" matches an option whose
      // value name is PNG, and the message says that "--grab" requires PNG. Without a match the
      // general text stays.
      while (last.startsWith('-'))
        last.remove(0, 1);
      for (const QCommandLineOption& option : options_)
        if (!option.valueName().isEmpty() && option.names().contains(last))
          what = QStringLiteral("Die Option „%1“ verlangt %2").arg(arguments.last(), option.valueName());
    }
    Print(stderr, QStringLiteral("%1: %2\n%3 --help zeigt die Aufrufe.\n").arg(program_, what, program_));
    return 2;
  }
  // Help is looked at before version, so a call with both prints only the help.
  if (parser_.isSet(QStringLiteral("help"))) {
    Print(stdout, HelpText());
    return 0;
  }
  if (parser_.isSet(QStringLiteral("version"))) {
    Print(stdout, QStringLiteral("%1 %2\n").arg(program_, SuiteVersion()));
    return 0;
  }
  return std::nullopt;
}

QString ProgramCommandLine::HelpText() const {
  QString text;
  for (int i = 0; i < usage_.size(); ++i)
    text += (i == 0 ? QStringLiteral("Aufruf: ") : QStringLiteral("        ")) + program_ + ' ' + usage_[i] +
            '\n';
  text += '\n' + description_ + QStringLiteral("\n\nOptionen:\n");
  QStringList left;
  // The descriptions can line up only once the widest entry is known, so a first loop builds the
  // left column and a second one prints it. If "--windows-dir VERZEICHNIS" with its 25 characters
  // is the widest, every entry is padded to 27. left and options_ share their indices.
  int width = 0;
  for (const QCommandLineOption& option : options_) {
    QStringList names;
    for (const QString& name : option.names())
      names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString entry = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty()) entry += ' ' + option.valueName();
    left << entry;
    width = std::max(width, static_cast<int>(entry.size()));
  }
  for (int i = 0; i < options_.size(); ++i) {
    QString line = QStringLiteral("  ") + left[i].leftJustified(width + 2) + options_[i].description();
    if (!options_[i].defaultValues().isEmpty())
      line += QStringLiteral(" (Vorgabe: %1)").arg(options_[i].defaultValues().join(','));
    text += line + '\n';
  }
  for (const QString& note : notes_)
    text += '\n' + note + '\n';
  return text;
}

// An empty result means that nothing known stands in the way; otherwise the text is the reason,
// ready to be put into RequireDisplay's sentence.
QString MissingDisplayReason() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  const QByteArray display = qgetenv("DISPLAY");
  // offscreen, minimal, vnc and the like need no display of their own.
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return {};
  if (platform.startsWith("wayland"))
    return wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY ist nicht gesetzt") : QString();
  if (display.isEmpty()) {
    // With no platform chosen, a Wayland session is enough even without DISPLAY. When xcb was
    // asked for, this does not help and the missing DISPLAY is reported.
    if (platform.isEmpty() && !wayland.isEmpty()) return {};
    return QStringLiteral("kein Bildschirm (DISPLAY ist nicht gesetzt)");
  }
  // ":N" or ":N.S" is a server of this machine; it must answer. A display on another
  // machine is the platform's to try.
  if (display.startsWith(':')) {
    bool ok = false;
    // ":1.0" loses its colon and its screen part and gives 1. If what remains is no number, no
    // probe is made and no reason is reported.
    const int n = display.mid(1).split('.').first().toInt(&ok);
    if (ok && !LocalXServerAnswers(n))
      return QStringLiteral("der Bildschirm %1 antwortet nicht (kein X-Server)")
          .arg(QString::fromLocal8Bit(display));
  }
  return {};
}

std::optional<int> RequireDisplay(const QString& program) {
  const QString reason = MissingDisplayReason();
  if (reason.isEmpty()) return std::nullopt;
  Print(stderr,
        QStringLiteral("%1: %2. Das Programm braucht eine grafische Oberfläche; %1 --help zeigt, was ohne "
                       "Fenster geht.\n")
            .arg(program, reason));
  // Differs from the 2 that Parse returns for a wrong call, so a script can tell the two apart.
  return 1;
}

}  // namespace platform
