/*
 * Shows the pages of one help book in a text browser with contents, back and forward buttons.
 * ShowContext opens the book and keeps it; the contents button, the help on help and FollowLink
 * then work on the book it left behind. Files reach the browser as its source, which feeds the
 * history behind the back and forward buttons, while the built-in texts are set as plain HTML.
 */
#include "platform/widgets/help_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {
namespace {

const char* const kHelpOnHelp =
    "<h1>Hilfe verwenden</h1>"
    "<p>Die Hilfe zeigt zu jedem Dialog und Befehl ein Thema. Die Schaltfl&auml;che "
    "<b>Hilfe</b> eines Dialogs &ouml;ffnet das Thema dieses Dialogs.</p>"
    "<p><b>Inhalt</b> zeigt die &Uuml;bersicht aller Themen; unterstrichene Verweise "
    "f&uuml;hren zu weiteren Themen. Mit <b>Zur&uuml;ck</b> und <b>Vor</b> bl&auml;ttern Sie "
    "durch die zuletzt gezeigten Themen.</p>";

const char* const kNoHelp = "<h1>Hilfe</h1><p>Die Hilfedatei %1 wurde nicht gefunden.</p>";

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Hilfe"));
  // Closing hides the window instead of deleting it, so the same object can be shown again with
  // its book and history.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(560, 480);

  auto* contents = new QPushButton(QStringLiteral("&Inhalt"), this);
  contents->setObjectName(QStringLiteral("index"));
  back_ = new QPushButton(QStringLiteral("&Zurück"), this);
  back_->setObjectName(QStringLiteral("back"));
  forward_ = new QPushButton(QStringLiteral("&Vor"), this);
  forward_->setObjectName(QStringLiteral("forward"));
  auto* onHelp = new QPushButton(QStringLiteral("Hilfe &verwenden"), this);
  onHelp->setObjectName(QStringLiteral("helpOnHelp"));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("browser"));
  // Every link goes through FollowLink: topics of the book open here, web pages
  // in the desktop's browser, anything else not at all.
  browser_->setOpenExternalLinks(false);
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back_);
  buttons->addWidget(forward_);
  buttons->addStretch(1);
  buttons->addWidget(onHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);

  // There is no history yet; from here on the browser's availability signals switch both buttons.
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowIndex);
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(onHelp, &QPushButton::clicked, this, &HelpWindow::ShowHelpOnHelp);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
  // Back, forward and FollowLink change the page without passing through ShowFile, so current_ is
  // brought up to date here.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    if (url.isLocalFile()) current_ = url.toLocalFile();
  });
}

bool HelpWindow::ShowContext(const QString& helpFile, uint32_t context) {
  // A valid book is reused while the name stays the same, without reading its map again. A book
  // that was not found is looked for anew on each call.
  if (helpFile != helpFile_ || !book_.IsValid()) {
    book_ = HelpBook::Open(helpFile);
    helpFile_ = helpFile;
  }
  if (!book_.IsValid()) {
    // The name is put into HTML, so a character such as "<" in it must be escaped to show as text.
    ShowText(QString::fromUtf8(kNoHelp).arg(helpFile.toHtmlEscaped()));
    Present();
    return false;
  }
  QString topic = book_.Topic(context);
  if (topic.isEmpty()) topic = book_.Index();
  if (topic.isEmpty()) {
    ShowText(QString::fromUtf8(kNoHelp).arg(helpFile.toHtmlEscaped()));
  } else {
    ShowFile(topic);
  }
  Present();
  return true;
}

void HelpWindow::ShowIndex() {
  const QString index = book_.Index();
  // A book that is not valid has no index either, so the contents button then ends at the help on
  // help, which has a built-in text to fall back on.
  if (index.isEmpty()) {
    ShowHelpOnHelp();
    return;
  }
  ShowFile(index);
  Present();
}

void HelpWindow::ShowHelpOnHelp() {
  const QString page = book_.HelpOnHelp();
  if (page.isEmpty()) {
    ShowText(QString::fromUtf8(kHelpOnHelp));
  } else {
    ShowFile(page);
  }
  Present();
}

void HelpWindow::ShowFile(const QString& file) {
  // Set directly, so CurrentTopic does not depend on the browser reporting a new source.
  current_ = file;
  browser_->setSource(QUrl::fromLocalFile(file));
  if (!browser_->documentTitle().isEmpty())
    setWindowTitle(QStringLiteral("Hilfe – ") + browser_->documentTitle());
}

void HelpWindow::FollowLink(const QUrl& link) {
  const QString scheme = link.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    // Only ever on the user's click: the browser signals nothing else.
    QDesktopServices::openUrl(link);
    return;
  }
  const QUrl here = browser_->source();
  if (!here.isLocalFile() || !book_.IsValid()) return;  // a built-in text links nowhere
  // Relative links count from the page shown: "3010.html" on <folder>/index.html becomes
  // <folder>/3010.html.
  const QUrl target = here.resolved(link);
  if (!target.isLocalFile()) return;  // mailto:, javascript:, a program's own scheme: never
  const QFileInfo file(target.toLocalFile());
  // Open may have stored a folder path that still contains symlinks, while the file's path below
  // is canonical. Both sides must be canonical for the prefix comparison to hold.
  const QString folder = QDir(book_.Folder()).canonicalPath();
  // Empty when the file does not exist. The slash added to the folder in the test below keeps a
  // neighbour such as "help2" from matching "help".
  const QString path = file.canonicalFilePath();
  // Topics stay inside the book, whatever "..", absolute paths or symlinks say.
  if (folder.isEmpty() || path.isEmpty() || !file.isFile() || !path.startsWith(folder + QLatin1Char('/')))
    return;
  // A link to a place on the page already shown just scrolls there and does not load the page
  // again.
  if (path == QFileInfo(here.toLocalFile()).canonicalFilePath() && target.hasFragment()) {
    browser_->scrollToAnchor(target.fragment());
    return;
  }
  QUrl url = QUrl::fromLocalFile(path);
  // The canonical path carries no fragment, so the link's own is put back.
  url.setFragment(target.fragment());
  browser_->setSource(url);
  setWindowTitle(browser_->documentTitle().isEmpty()
                     ? QStringLiteral("Hilfe")
                     : QStringLiteral("Hilfe – ") + browser_->documentTitle());
}

void HelpWindow::ShowText(const QString& html) {
  current_.clear();
  browser_->setHtml(html);
  setWindowTitle(QStringLiteral("Hilfe"));
}

void HelpWindow::Present() {
  // A window that is already visible is not brought forward by show alone: raise puts it on top
  // and activateWindow asks for the keyboard focus.
  show();
  raise();
  activateWindow();
}

}  // namespace platform
