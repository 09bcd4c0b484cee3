// Links in help topics, clicked as a user clicks them: the help window shows
// topics of its own book only and hands web pages to the desktop's browser.
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "platform/widgets/help_window.h"

namespace platform {

// Stands in for the desktop's browser.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

// Each row of linksStayInTheBook_data opens a new help window on the book built in initTestCase,
// clicks one link and checks the topic shown and the URLs that reached browser_.
class HelpLinksTest : public QObject {
  Q_OBJECT

  static void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // Clicks the link whose text is label, as the mouse does.
  static bool Click(QTextBrowser* browser, const QString& label) {
    // A null cursor means the label is not in the shown page, which the caller reports as a failed
    // click.
    QTextCursor found = browser->document()->find(label);
    if (found.isNull()) return false;
    QTextCursor middle(browser->document());
    // The middle of the label keeps the click away from its edges: a label from 10 to 22 is
    // clicked at 16.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QPoint at = browser->cursorRect(middle).center();
    // cursorRect gives viewport coordinates, so the click goes to the viewport and not to the
    // browser widget.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    return true;
  }

  QTemporaryDir dir_;
  QString folder_;
  UrlCatcher browser_;

 private slots:
  // Runs once before all rows. The secret page lies one level above the help folder, so three
  // links reach it by different ways: a relative path, an absolute URL and a symlink.
  void initTestCase() {
    folder_ = dir_.path() + "/book/help";
    QVERIFY(QDir().mkpath(folder_));
    Write(dir_.path() + "/book/secret.html", "<html><body>GEHEIM</body></html>");
    Write(folder_ + "/topic.html", "<html><head><title>Thema</title></head><body>THEMA</body></html>");
    const QString secret = QUrl::fromLocalFile(dir_.path() + "/book/secret.html").toString();
    // By its name alias.html is in the help folder; only resolving the link shows that its target
    // is outside.
    QVERIFY(QFile::link(dir_.path() + "/book/secret.html", folder_ + "/alias.html"));
    Write(folder_ + "/index.html", ("<html><head><title>Inhalt</title></head><body>"
                                    "<p><a href=\"topic.html\">Nachbarthema</a></p>"
                                    "<p><a href=\"../secret.html\">Hinauf</a></p>"
                                    "<p><a href=\"" +
                                    secret +
                                    "\">Absolut</a></p>"
                                    "<p><a href=\"alias.html\">Verknuepft</a></p>"
                                    "<p><a href=\"https://example.org/fahrplan\">Netz</a></p>"
                                    "<p><a href=\"x-run:rm\">Befehl</a></p>"
                                    "</body></html>")
                                       .toUtf8());
    // Both schemes are caught, so a wrongly forwarded x-run link would show up in opened instead
    // of going to the desktop.
    QDesktopServices::setUrlHandler("https", &browser_, "open");
    QDesktopServices::setUrlHandler("x-run", &browser_, "open");
  }
  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("x-run");
  }

  // index.html in the second column means that the click left the start page in place.
  void linksStayInTheBook_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");  // file name of the topic afterwards
    QTest::newRow("topic beside it") << "Nachbarthema"
                                     << "topic.html";
    QTest::newRow("up out of the folder") << "Hinauf"
                                          << "index.html";
    QTest::newRow("absolute file url") << "Absolut"
                                       << "index.html";
    QTest::newRow("symlink leading out") << "Verknuepft"
                                         << "index.html";
    QTest::newRow("web page") << "Netz"
                              << "index.html";
    QTest::newRow("other scheme") << "Befehl"
                                  << "index.html";
  }

  void linksStayInTheBook() {
    QFETCH(QString, label);
    QFETCH(QString, shown);
    HelpWindow window;
    // Context 0 has to bring up index.html, since that page holds all the labels.
    QVERIFY(window.ShowContext(dir_.path() + "/book/help", 0));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The catcher is shared by all rows, so URLs from an earlier one must go first.
    browser_.opened.clear();
    QVERIFY(Click(window.Browser(), label));
    QCOMPARE(QFileInfo(window.Browser()->source().toLocalFile()).fileName(), shown);
    // Checks the text as well as the source name, in case the secret page is shown under another
    // name.
    QVERIFY(!window.Browser()->toPlainText().contains("GEHEIM"));
    const QList<QUrl> expected =
        label == "Netz" ? QList<QUrl>{QUrl("https://example.org/fahrplan")} : QList<QUrl>{};
    QCOMPARE(browser_.opened, expected);
  }
};

}  // namespace platform

QTEST_MAIN(platform::HelpLinksTest)
#include "help_links_test.moc"
