// The dialogs "AUTOLISTE" and "ZUGLISTE": loading, refusing and deactivating command
// files; entering, saving, loading and cancelling train numbers.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <deque>

#include "automation/model/automation_files.h"
#include "automation/model/train_numbers.h"
#include "automation/widgets/automation_list_dialog.h"
#include "automation/widgets/train_number_dialog.h"
#include "platform/ui.h"

namespace {

// File choices answered from a script; an empty answer is "Abbrechen".
struct ScriptedChoice {
  std::deque<QString> answers;
  std::vector<std::pair<int, QString>> asked;  // mode and pattern
  // The returned function holds a pointer to this object, which must stay in place for as long as
  // the dialog may ask. Running out of answers counts as cancelling, so a missing answer can't
  // block a test.
  taviro::FileChoice Function() {
    return [this](QWidget*, int mode, const QString& pattern, const QString&, QString& name) {
      // Recorded before the answer is looked up, so a request appears here even when the script
      // has run out.
      asked.emplace_back(mode, pattern);
      if (answers.empty()) return false;
      name = answers.front();
      answers.pop_front();
      return !name.isEmpty();
    };
  }
};

// Reads the texts from the widget itself, so the comparisons cover what is displayed and in which
// order.
QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i)
    lines << list->item(i)->text();
  return lines;
}

// Types text into the next input line that opens and presses OK.
void AnswerInputLine(const QString& text) {
  // Call this before the dialog is opened: opening it blocks the caller, and the timer then fires
  // inside the dialog's own event loop. A call placed after NewEntry() would come too late.
  QTimer::singleShot(0, [text] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("INPUTLINE") && w->isVisible()) {
        w->findChild<QLineEdit*>(QStringLiteral("id101"))->setText(text);
        qobject_cast<QDialog*>(w)->accept();
        // Returning here ends the chain of timers; otherwise the function would set another one
        // below and type into the following input line as well.
        return;
      }
    }
    AnswerInputLine(text);  // not open yet
  });
}

}  // namespace

// Qt Test runs all test functions on one object, so the folder and its files outlive a single
// test. Just the recorded boxes are cleared between them.
class AutomationDialogsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  platform::ScriptedUi ui_;

  // An existing file of that name is overwritten. The path comes back even if the file could not
  // be opened, and closing at the end of the function puts the bytes on disk.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
  }

 private slots:
  void init() {
    platform::SetCurrentUi(&ui_);
    ui_.Clear();
  }
  // Runs after a failed test too, because QVERIFY and QCOMPARE merely return from the test
  // function.
  void cleanup() { platform::SetCurrentUi(nullptr); }

  void automationListLoadsRefusesAndDeactivates() {
    taviro::AutomationFiles files;
    const QString a = Write("a.bef", "K(1,1) (30 ROT).");
    const QString b = Write("b.bef", "K(1,2) (30 ROT). K(1,3) (31 ROT).");
    // The same form as a.bef with another word for the position, which is what the reader refuses
    // further down.
    const QString broken = Write("kaputt.bef", "K(1,1) (30 BLAU).");
    QCOMPARE(files.Activate(a, true), 1);
    ScriptedChoice choice;
    taviro::AutomationListDialog dialog(nullptr, files, QStringLiteral("TAVIRO.HLP"), choice.Function());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Automatikbefehle"));
    QCOMPARE(Lines(dialog.List()), QStringList{a});
    for (int id : {111, 114}) {
      QVERIFY(!dialog.Button(id)->isEnabled());
      QVERIFY(dialog.Button(id)->isHidden());
    }
    QVERIFY(dialog.Button(113)->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("id2")));  // no cancel

    // One answer for each of the four Load() calls below, in this order.
    choice.answers = {a, b, broken, dir_.path() + "/./a.bef"};
    dialog.Load();  // already loaded
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text,
             QStringLiteral("Datei ") + a +
                 QStringLiteral(" ist schon geladen, kann kein zweites mal geladen werden!"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Gleisbildstellwerk"));
    QCOMPARE(choice.asked[0], (std::pair<int, QString>(1, "*.bef")));
    dialog.Load();  // no article at 30 and 31: the summary, then the warning
    // The boxes are not cleared in between: one from the refused second loading plus two from this
    // one make three.
    QCOMPARE(ui_.Boxes().size(), size_t(3));
    QCOMPARE(ui_.Boxes()[1].text, QStringLiteral("2 Befehle in 1 Zeilen gelesen."));
    QVERIFY(ui_.Boxes()[2].text.startsWith(QStringLiteral("Warnung:  ")));
    // The file just loaded becomes the selected row.
    QCOMPARE(dialog.List()->currentRow(), 1);
    dialog.Load();  // an error: not activated
    QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Fehler in Zeile 1:unmögliche Stellung!"));
    dialog.Load();  // the same file under another path text is another file
    QCOMPARE(Lines(dialog.List()), (QStringList{a, b, dir_.path() + "/./a.bef"}));
    QCOMPARE(files.Names(), Lines(dialog.List()));
    // One command from a.bef, two from b.bef and one more from a.bef under its other path; the
    // refused file adds none.
    QCOMPARE(files.Commands().Size(), size_t(4));

    dialog.List()->setCurrentRow(1);
    dialog.Deactivate();
    QCOMPARE(files.Names(), (QStringList{a, dir_.path() + "/./a.bef"}));
    // The two commands of b.bef went with it, which leaves the two copies of the one in a.bef.
    QCOMPARE(files.Commands().Size(), size_t(2));
    QCOMPARE(dialog.List()->currentRow(), 1);  // the entry now at that place
    dialog.Deactivate();
    QCOMPARE(dialog.List()->currentRow(), 0);  // it was the last: the one before
    dialog.Deactivate();
    QCOMPARE(files.Count(), 0);
    QCOMPARE(files.Commands().Size(), size_t(0));
    QVERIFY(!dialog.Button(113)->isEnabled());
  }

  void trainNumbersEnterSaveAndTakeOverOnOk() {
    taviro::TrainNumberList list;
    list.items.push_back(std::make_unique<taviro::TrainNumber>(QStringLiteral("IC 2")));
    ScriptedChoice choice;
    const QString file = dir_.filePath("zuege.zgl");
    // The file exists beforehand, so that saving over it has something to keep as the backup
    // checked below.
    Write("zuege.zgl", "alt");
    choice.answers = {file};
    taviro::TrainNumberDialog dialog(nullptr, list, QStringLiteral("TAVIRO.HLP"), choice.Function());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Zugnummern"));
    QVERIFY(dialog.StatusText()->text().isEmpty());
    // The text is queued first, because NewEntry() doesn't return until its input line is closed.
    AnswerInputLine(QStringLiteral("EC 123456789"));
    dialog.NewEntry();
    AnswerInputLine(QStringLiteral("D 1"));
    dialog.NewEntry();
    QCOMPARE(Lines(dialog.List()), (QStringList{"D 1", "EC 12345", "IC 2"}));  // sorted, cut to 8
    QCOMPARE(dialog.StatusText()->text(), QStringLiteral("nicht gesichert"));
    // The flag is set on the program's list at once, while the entries themselves wait in the
    // dialog for OK.
    QVERIFY(list.modified);
    QCOMPARE(list.items.size(), size_t(1));  // the program's list is untouched so far

    QTest::mouseClick(dialog.Button(115), Qt::LeftButton);  // no name yet: asks in save mode
    QCOMPARE(choice.asked.back(), (std::pair<int, QString>(2, "*.zgl")));
    // Saving takes "nicht gesichert" away and clears the flag, although the dialog is still open.
    QVERIFY(dialog.StatusText()->text().isEmpty());
    QCOMPARE(dialog.NameText()->text(), file);
    QVERIFY(!list.modified);
    QFile bak(dir_.filePath("zuege.BAK"));
    QVERIFY(bak.open(QIODevice::ReadOnly));
    QCOMPARE(bak.readAll(), QByteArray("alt"));

    // OK hands over the three entries and the file name together.
    dialog.accept();
    QCOMPARE(list.items.size(), size_t(3));
    QCOMPARE(list.fileName, file);
    taviro::TrainNumberList reloaded;
    reloaded.LoadTrainNumbers(file);
    QCOMPARE(reloaded.items.size(), size_t(3));
    // The file was written in the dialog's sorted order, so index 1 is the shortened "EC 12345"
    // between "D 1" and "IC 2".
    QCOMPARE(reloaded.items[1]->ItemText(), QStringLiteral("EC 12345"));
  }

  void trainNumbersCancelKeepsTheListAndItsFlag() {
    taviro::TrainNumberList list;
    list.items.push_back(std::make_unique<taviro::TrainNumber>(QStringLiteral("A")));
    list.fileName = dir_.filePath("fest.zgl");
    ScriptedChoice choice;
    // A length word of 4 and a kind that isn't "Zugnummern". The size is given because the second
    // byte is zero and would otherwise end the array.
    const QString wrong = Write("falsch.zgl", QByteArray("\x04\x00"
                                                         "Bahn",
                                                         6));
    choice.answers = {wrong};
    taviro::TrainNumberDialog dialog(nullptr, list, QStringLiteral("TAVIRO.HLP"), choice.Function());
    dialog.Select(0);
    dialog.DeleteSelected();
    // Deleting marks the program's list as changed right away, so cancelling has to take that
    // back.
    QVERIFY(list.modified);
    dialog.LoadFile();  // refused: the dialog keeps its entries
    QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Falscher Dateityp!"));
    // Zero is the state after the deletion: the refused file neither brought entries in nor
    // restored the old one.
    QCOMPARE(dialog.Count(), 0);
    dialog.reject();
    // Cancelling restores the flag to its value from before the dialog; the entry deleted there
    // was never removed from the list itself.
    QVERIFY(!list.modified);
    QCOMPARE(list.items.size(), size_t(1));
    QCOMPARE(list.fileName, dir_.filePath("fest.zgl"));
  }
};

// QTEST_MAIN supplies main() and runs the private slots as tests, with init() and cleanup() around
// each. The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included
// here.
QTEST_MAIN(AutomationDialogsTest)
#include "automation_dialogs_test.moc"
