// The file dialog that documents ask for a name: "Speichern unter..." through it.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/stream.h"
#include "platform/ui.h"
#include "shared/dialogs/file_name_chooser.h"

namespace {

// The smallest document that can be saved: the base class handles the name, the file dialog and
// the header, and the page adds a single word as its record.
class Page : public dialogs::FileDocument {
 public:
  Page()
      : FileDocument(QStringLiteral("Seite1"), QStringLiteral("*.tvr"), QStringLiteral("Gleisbilder"), "GBS",
                     "01.10", "GBS_EOF") {}
  void WriteRecord(platform::OutStream& out) const override { out.PutWord(300); }
};

// Answers the file dialog once it is open: a path, or Cancel when path is empty.
void AnswerFileDialog(const QString& path, QString* shownDirectory, QStringList* filters) {
  // The lambda runs after this function has returned, so it copies the path and the pointers. The
  // variables they point to must live until the dialog has been answered.
  QTimer::singleShot(0, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    if (shownDirectory) *shownDirectory = dialog->directory().absolutePath();
    if (filters) *filters = dialog->nameFilters();
    if (path.isEmpty()) {
      dialog->reject();
    } else {
      dialog->selectFile(path);
      // accept() is protected in QFileDialog, so it is called by name through the meta object.
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
}

}  // namespace

class FileNameChooserTest : public QObject {
  Q_OBJECT

 private slots:
  void saveAsWritesToTheChosenName() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    QWidget frame;
    dialogs::ScopedFileDialogChooser chooser(&frame);
    // Constructing the scoped object is enough to register its chooser as the current one.
    QCOMPARE(dialogs::CurrentFileNameChooser(), &chooser.Chooser());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ANLAGE.tvr"));

    Page page;
    QStringList filters;
    AnswerFileDialog(path, nullptr, &filters);
    QVERIFY(page.SaveAs());
    QCOMPARE(filters, QStringList{QStringLiteral("Gleisbilder (*.tvr)")});
    QCOMPARE(page.fileName, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with strings preceded by their length: 3 and "GBS", then 5 and "01.10". The
    // literal is split because "\x05" directly followed by "01" would be read as one longer hex
    // escape.
    QVERIFY(
        file.readAll().startsWith(QByteArray("\x03GBS\x05"
                                             "01.10")));

    // The next "Speichern unter..." starts in the folder of the current name; Cancel changes nothing.
    QString shown;
    AnswerFileDialog(QString(), &shown, nullptr);
    QVERIFY(!page.SaveAs());
    // Both paths are made canonical because the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QDir(shown).canonicalPath(), QDir(dir.path()).canonicalPath());
    QCOMPARE(page.fileName, path);
    QVERIFY(ui.Boxes().empty());
  }

  void theChooserUnregistersWhenItEnds() {
    {
      // The chooser also works without a parent window.
      dialogs::ScopedFileDialogChooser chooser(nullptr);
      QVERIFY(dialogs::CurrentFileNameChooser() != nullptr);
    }
    QCOMPARE(dialogs::CurrentFileNameChooser(), nullptr);
    Page page;
    // With no chooser registered SaveAs fails at once, so no answer has to be queued.
    QVERIFY(!page.SaveAs());  // no dialog, no name, nothing written
    QVERIFY(page.fileName.isEmpty());
  }
};

QTEST_MAIN(FileNameChooserTest)
#include "file_name_chooser_test.moc"
