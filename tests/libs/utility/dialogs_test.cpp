// The choice dialogs and the file dialog of the utility library, driven offscreen.
#include <cstring>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "libs/utility/basic_colour_dialog.h"
#include "libs/utility/basic_colours.h"
#include "libs/utility/haldo.h"
#include "platform/ui.h"

using platform::RGB;

namespace {

// Runs act on the next modal dialog once its loop runs.
void OnDialog(std::function<void(QWidget*)> act) {
  // The zero timer fires only when an event loop runs, so OnDialog has to be called before the
  // blocking dialog call, whose own loop then runs act. A failed QVERIFY in here leaves just this
  // lambda, not the test function. Each act has to end by closing the dialog, as the call under
  // test does not return before that.
  QTimer::singleShot(0, [act = std::move(act)] {
    QWidget* dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    act(dialog);
  });
}

// Looks a control up by its object name and returns null when there is none. The warning puts the
// missing name in the log, which a bare null pointer would not.
template <typename T = QPushButton>
T* Child(QWidget* dialog, const QString& name) {
  T* child = dialog->findChild<T*>(name);
  if (!child) qWarning("no child %s", qPrintable(name));
  return child;
}

// Controls are named "id" plus a number. In these tests 1 confirms, 2 cancels and 998 is the help
// button.
void Click(QWidget* dialog, int id) {
  Child(dialog, QStringLiteral("id%1").arg(id))->click();
}

// Integer midpoint of the cell, used as a position in the dialog widget that receives the mouse
// event.
QPoint Centre(const platform::Rect& r) {
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

// One ScriptedUi serves all tests. It records boxes, beeps and help calls and hands out prepared
// answers, so a message box needs no OnDialog of its own.
class HaldoDialogsTest : public QObject {
  Q_OBJECT

  platform::ScriptedUi ui_;

 private slots:
  // Qt Test runs this before each test function and each data row, so exact counts such as one box
  // or two beeps start from nothing every time.
  void init() {
    ui_.Clear();
    platform::SetCurrentUi(&ui_);
  }
  void cleanup() { platform::SetCurrentUi(nullptr); }

  void basicColourPreselectsNearestAndReturnsClickedCell() {
    int preselected = -1;
    // Capturing locals by reference works because the call below runs the dialog's loop and
    // returns while they are still in scope.
    OnDialog([&](QWidget* w) {
      auto* dialog = qobject_cast<haldo::BasicColourDialog*>(w);
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), QStringLiteral("Farbe wählen"));
      // Read before the click below moves the selection to 9, and compared only after the dialog
      // has returned.
      preselected = dialog->Selected();
      QVERIFY(!Child(w, QStringLiteral("id998"))->isVisible());
      // Built from the dialog's real height, so the click positions follow the size the window
      // actually got.
      const haldo::BasicColourLayout layout(w->height());
      QTest::mouseClick(w, Qt::LeftButton, {}, Centre(layout.Cell(9)));
      QCOMPARE(dialog->Selected(), 9);
      Click(w, 1);
    });
    // The result is the colour of the clicked cell 9. The given RGB(129, 0, 0) decides only which
    // cell is selected at opening, here 3.
    QCOMPARE(GRUNDFARBE_WAEHLEN(nullptr, RGB(129, 0, 0), "", 0), RGB(128, 0, 128));
    QCOMPARE(preselected, 3);
  }

  // Cell 2 is clicked before cancelling, so getting RGB(1, 2, 3) back shows that cancel returns
  // the given colour and not the selection. The double click on cell 14 chooses and closes in one
  // step, with no click on button 1.
  void basicColourCancelAndDoubleClick() {
    OnDialog([](QWidget* w) {
      QVERIFY(!Child(w, QStringLiteral("id998"))->isVisible());  // a help file without a context
      QTest::mouseClick(w, Qt::LeftButton, {}, Centre(haldo::BasicColourLayout(w->height()).Cell(2)));
      Click(w, 2);
    });
    QCOMPARE(GRUNDFARBE_WAEHLEN(nullptr, RGB(1, 2, 3), "TAVIRO.HLP", 0), RGB(1, 2, 3));

    OnDialog([](QWidget* w) {
      QTest::mouseDClick(w, Qt::LeftButton, {}, Centre(haldo::BasicColourLayout(w->height()).Cell(14)));
    });
    QCOMPARE(GRUNDFARBE_WAEHLEN(nullptr, 0, nullptr, 0), RGB(255, 255, 0));
  }

  // Dragging with the button held moves the selection; outside the square nothing changes.
  void basicColourDragAndOutside() {
    OnDialog([](QWidget* w) {
      auto* dialog = qobject_cast<haldo::BasicColourDialog*>(w);
      const haldo::BasicColourLayout layout(w->height());
      // Two pixels beyond margin + side is just right of the square of cells. The selection stays
      // on 0, the cell that the given colour 0 opened with.
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(layout.margin + layout.side + 2, 5));
      QCOMPARE(dialog->Selected(), 0);
      QTest::mousePress(w, Qt::LeftButton, {}, Centre(layout.Cell(1)));
      // The move event is built by hand to state the held button: for a move, the button itself is
      // NoButton and the left one stands in the set of pressed buttons. Without it the event would
      // not count as dragging.
      QMouseEvent move(QEvent::MouseMove, Centre(layout.Cell(6)), w->mapToGlobal(Centre(layout.Cell(6))),
                       Qt::NoButton, Qt::LeftButton, {});
      // sendEvent delivers at once, so the selection can be checked on the next line.
      QApplication::sendEvent(w, &move);
      QCOMPARE(dialog->Selected(), 6);
      QTest::mouseRelease(w, Qt::LeftButton, {}, Centre(layout.Cell(6)));
      Click(w, 1);
    });
    // Green belongs to cell 6, where the drag ended, and not to cell 1, where it began.
    QCOMPARE(GRUNDFARBE_WAEHLEN(nullptr, 0, nullptr, 0), RGB(0, 255, 0));
  }

  // The nested calls run inside the first dialog's loop and have no act queued for them. They must
  // return at once, since a dialog that really opened here would have nobody to close it.
  void basicColourHelpAndOneAtATime() {
    platform::COLORREF nested = 0;
    OnDialog([&](QWidget* w) {
      auto* help = Child(w, QStringLiteral("id998"));
      QVERIFY(help->isVisible());
      help->click();
      // A second dialog while this one is open is refused and returns its colour.
      nested = GRUNDFARBE_WAEHLEN(nullptr, RGB(9, 9, 9), nullptr, 0);
      // The refused line dialog returns 2, the same value as a cancelled one, so a caller handles
      // both alike.
      int16_t style = 1, width = 2;
      QCOMPARE(LINIENART_WAEHLEN(nullptr, &style, &width, 10, nullptr, 0), 2);
      Click(w, 2);
    });
    // The result is ignored. What counts is the file name and context 77, which the click on the
    // help button passes on to the user interface.
    GRUNDFARBE_WAEHLEN(nullptr, 0, "TAVIRO.HLP", 77);
    QCOMPARE(nested, RGB(9, 9, 9));
    QCOMPARE(ui_.HelpCalls().size(), size_t(1));
    QCOMPARE(ui_.HelpCalls()[0].first, QStringLiteral("TAVIRO.HLP"));
    QCOMPARE(ui_.HelpCalls()[0].second, 77u);
  }

  // Starts at width 98 with maximum 99, so one step reaches the upper limit and the next one runs
  // into it. Style 2 shows up as radio button 162, which is 160 plus the style.
  void lineStyleOpensWithValuesAndSteps() {
    OnDialog([this](QWidget* w) {
      QCOMPARE(w->windowTitle(), QStringLiteral("Linien"));
      auto* edit = Child<QLineEdit>(w, QStringLiteral("id104"));
      QCOMPARE(edit->text(), QStringLiteral("98"));
      QVERIFY(Child<QRadioButton>(w, QStringLiteral("id162"))->isChecked());
      QVERIFY(!Child(w, QStringLiteral("id998"))->isVisible());
      auto* bar = Child<QScrollBar>(w, QStringLiteral("id105"));
      // A scroll bar's upper arrow subtracts, yet the width has to grow: the step down in the bar
      // is a step up in the number.
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // upper arrow
      QCOMPARE(edit->text(), QStringLiteral("99"));
      QCOMPARE(ui_.Beeps(), 0);
      // At the limit the text stays 99, a beep sounds and the text is selected, ready to be typed
      // over.
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      QCOMPARE(edit->text(), QStringLiteral("99"));
      QCOMPARE(ui_.Beeps(), 1);
      QCOMPARE(edit->selectedText(), QStringLiteral("99"));
      // The next step starts from the text in the field and not from the last stepped value, so 2
      // becomes 1. Another step at the minimum 1 gives the second beep.
      edit->setText(QStringLiteral("2"));
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // lower arrow
      QCOMPARE(edit->text(), QStringLiteral("1"));
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      QCOMPARE(edit->text(), QStringLiteral("1"));
      QCOMPARE(ui_.Beeps(), 2);
      Child(w, QStringLiteral("id204"))->click();  // the sample button picks its style
      Click(w, 1);
    });
    // The pointers carry values both ways: style 2 and width 98 go in, the choice 3 and 1 comes
    // out.
    int16_t style = 2, width = 98;
    QCOMPARE(LINIENART_WAEHLEN(nullptr, &style, &width, 99, nullptr, 0), 1);
    QCOMPARE(style, int16_t(3));
    QCOMPARE(width, int16_t(1));
  }

  // Qt Test runs the function of the same name without "_data" once per row. With the range 1 to
  // 12, 0 and 13 lie directly outside it, and "x" does not parse at all.
  void lineStyleRefusesWidthOutsideRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("zero") << "0";
    QTest::newRow("above maximum") << "13";
    QTest::newRow("not a number") << "x";
  }

  void lineStyleRefusesWidthOutsideRange() {
    QFETCH(QString, typed);
    // Noted inside the act, since the dialog is already closed when the call returns.
    bool stayedOpen = false;
    OnDialog([&](QWidget* w) {
      auto* edit = Child<QLineEdit>(w, QStringLiteral("id104"));
      edit->setText(typed);
      // The message box goes to the ScriptedUi and opens no window, so click() comes back here and
      // the same act can go on to correct the entry.
      Click(w, 1);
      stayedOpen = w->isVisible();
      QCOMPARE(edit->selectedText(), typed);
      Child<QRadioButton>(w, QStringLiteral("id160"))->setChecked(true);
      // 12 is the maximum itself and has to be accepted. Style button 160 stands for style 0.
      edit->setText(QStringLiteral("12"));
      Click(w, 1);
    });
    int16_t style = 4, width = 3;
    QCOMPARE(LINIENART_WAEHLEN(nullptr, &style, &width, 12, "TAVIRO.HLP", 5), 1);
    QVERIFY(stayedOpen);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    // Compared character by character, including the "\n\r" between the two lines and the limits
    // filled in from the call.
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Ungültige Linienstärke!\n\rMinimum=1, Maximum=12"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Linienart"));
    QCOMPARE(ui_.Boxes()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    QCOMPARE(style, int16_t(0));
    QCOMPARE(width, int16_t(12));
  }

  // Both fields are changed before cancelling, so unchanged variables show that the dialog writes
  // to the pointers only when confirmed.
  void lineStyleCancelKeepsValues() {
    OnDialog([](QWidget* w) {
      Child<QLineEdit>(w, QStringLiteral("id104"))->setText(QStringLiteral("7"));
      Child<QRadioButton>(w, QStringLiteral("id164"))->setChecked(true);
      Click(w, 2);
    });
    int16_t style = 1, width = 3;
    QCOMPARE(LINIENART_WAEHLEN(nullptr, &style, &width, 10, nullptr, 0), 2);
    QCOMPARE(style, int16_t(1));
    QCOMPARE(width, int16_t(3));
  }

  // Precision and quality start at 3, 2 and 1 so that the zeros at the end prove a reset. The
  // escapement of 450 has no control in the dialog and must come through unchanged.
  void fontConfirmReturnsEffectsAndColour() {
    platform::LogFont font;
    font.height = 16;
    font.weight = platform::FW_NORMAL;
    font.outPrecision = 3;
    font.clipPrecision = 2;
    font.quality = 1;
    font.escapement = 450;
    font.SetFace(QStringLiteral("Arial"));
    platform::COLORREF colour = RGB(0, 0, 0);
    OnDialog([](QWidget* w) {
      QCOMPARE(w->windowTitle(), QStringLiteral("Schriftart"));
      QCOMPARE(Child<QSpinBox>(w, QStringLiteral("size"))->value(), 16);
      Child<QCheckBox>(w, QStringLiteral("underline"))->setChecked(true);
      Child<QComboBox>(w, QStringLiteral("style"))->setCurrentIndex(3);  // bold italic
      Child<QSpinBox>(w, QStringLiteral("size"))->setValue(20);
      auto* colours = Child<QComboBox>(w, QStringLiteral("colour"));
      // The list entries carry their colour as an unsigned value, so the entry is found by colour
      // and does not depend on its position or text.
      colours->setCurrentIndex(colours->findData(uint(RGB(255, 0, 0))));
      Click(w, 1);
    });
    QVERIFY(SCHRIFTART_WAEHLEN(nullptr, &font, &colour));
    QCOMPARE(font.height, int16_t(20));  // the sign survives the dialog's negation
    // Style index 3 sets two fields at once, the bold weight and the italic flag.
    QCOMPARE(font.weight, int16_t(platform::FW_BOLD));
    QCOMPARE(int(font.italic), 1);
    QCOMPARE(int(font.underline), 1);
    QCOMPARE(int(font.strikeOut), 0);
    QCOMPARE(int(font.outPrecision) + int(font.clipPrecision) + int(font.quality), 0);
    QCOMPARE(font.escapement, int16_t(450));
    QCOMPARE(font.Face(),
             QStringLiteral("Arial"));  // untouched face stays, even if only a stand-in is installed
    QCOMPARE(colour, RGB(255, 0, 0));
  }

  // Comparing the whole structure also covers fields without a control, such as quality 2, which a
  // confirmed dialog would not have to keep.
  void fontCancelChangesNothing() {
    platform::LogFont font;
    font.height = -13;
    font.quality = 2;
    font.SetFace(QStringLiteral("Arial"));
    const platform::LogFont before = font;
    platform::COLORREF colour = RGB(1, 2, 3);  // not a listed colour
    OnDialog([](QWidget* w) {
      Child<QCheckBox>(w, QStringLiteral("strikeOut"))->setChecked(true);
      Click(w, 2);
    });
    QVERIFY(!SCHRIFTART_WAEHLEN(nullptr, &font, &colour));
    QVERIFY(font == before);
    QCOMPARE(colour, RGB(1, 2, 3));

    // This second run reuses font and colour, so it relies on the cancelled run having left both
    // alone. The height stays -13, just as the positive 16 above became a positive 20.
    OnDialog([](QWidget* w) { Click(w, 1); });  // confirming unchanged keeps an unlisted colour
    QVERIFY(SCHRIFTART_WAEHLEN(nullptr, &font, &colour));
    QCOMPARE(colour, RGB(1, 2, 3));
    QCOMPARE(font.height, int16_t(-13));
  }

  void colourDialogReturnsChoiceOrGiven() {
    OnDialog([](QWidget* w) {
      auto* dialog = qobject_cast<QColorDialog*>(w);
      QVERIFY(dialog);
      QCOMPARE(dialog->currentColor(), QColor(10, 20, 30));
      // The custom colours are static in QColorDialog and shared by all its instances. This slot
      // has to be filled before the dialog's loop runs.
      QCOMPARE(QColorDialog::customColor(2), QColor(32, 32, 32));
      dialog->setCurrentColor(QColor(200, 100, 50));
      dialog->accept();
    });
    QCOMPARE(FARBE_WAEHLEN(nullptr, RGB(10, 20, 30)), RGB(200, 100, 50));
    OnDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QCOMPARE(FARBE_WAEHLEN(nullptr, RGB(10, 20, 30)), RGB(10, 20, 30));
  }

  void fileDialogAddsDefaultExtension() {
    QTemporaryDir dir;
    char name[256] = {};
    // The buffer is input and output at once: the path with the pattern names the start folder,
    // and the chosen file replaces it. qstrncpy ends the text with a null byte even when it has to
    // cut it.
    qstrncpy(name, qPrintable(dir.path() + QStringLiteral("/*.bef")), sizeof name);
    OnDialog([](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      QCOMPARE(dialog->defaultSuffix(), QStringLiteral("bef"));
      // "fileNameEdit" is the object name inside Qt's own file dialog, so this needs the Qt dialog
      // and not one of the platform's.
      Child<QLineEdit>(w, QStringLiteral("fileNameEdit"))->setText(QStringLiteral("abend"));
      // accept() is protected in QFileDialog but public in QDialog. The cast allows the call, and
      // being virtual it still runs the file dialog's version with its checks and default suffix.
      qobject_cast<QDialog*>(w)->accept();
    });
    // Mode 2 is for saving, so "abend" need not exist. Mode 1 in the next test opens and gets a
    // file that does.
    QVERIFY(GETFILENAMEDIALOG("taviro", nullptr, 2, "*.bef", "Befehlsdateien|*.bef|", name));
    QCOMPARE(QString::fromUtf8(name), dir.path() + QStringLiteral("/abend.bef"));
  }

  void fileDialogOpenAndCancel() {
    QTemporaryDir dir;
    // The file is created empty first because the second run below accepts its name for opening.
    QFile file(dir.path() + QStringLiteral("/plan.tvr"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    char name[256] = {};
    qstrncpy(name, qPrintable(dir.path() + QStringLiteral("/plan.tvr")), sizeof name);
    OnDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QVERIFY(!GETFILENAMEDIALOG("taviro", nullptr, 1, "*.tvr", "Gleisbilder|*.tvr|", name));
    QCOMPARE(QString::fromUtf8(name), file.fileName());

    OnDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });  // the proposed name
    QVERIFY(GETFILENAMEDIALOG("taviro", nullptr, 1, "*.tvr", "Gleisbilder|*.tvr|", name));
    QCOMPARE(QString::fromUtf8(name), file.fileName());
  }

  // A path that does not fit the caller's 256 bytes is refused and the dialog comes back;
  // the buffer is never overrun nor left holding a cut name.
  void fileDialogRefusesAPathTooLongForTheBuffer() {
    QTemporaryDir dir;
    // The two folders and their slashes add 202 characters to the temporary path. "/kurz.tvr"
    // brings that to 211, while a slash, 40 letters and ".tvr" bring it to 247. A temporary path
    // of 9 to 43 characters therefore lets the proposed name fit and makes the chosen one too
    // long.
    const QString deep = dir.path() + QLatin1Char('/') + QString(100, QLatin1Char('a')) + QLatin1Char('/') +
                         QString(100, QLatin1Char('b'));
    QVERIFY(QDir().mkpath(deep));
    // The eight bytes behind the 256 are a guard. The comparison at the end covers them too, so a
    // write past the buffer would show.
    char buffer[256 + 8];
    std::memset(buffer, 'Z', sizeof buffer);
    char* name = buffer;
    qstrncpy(name, qPrintable(deep + QStringLiteral("/kurz.tvr")), 256);
    QVERIFY(std::strlen(name) < 255);  // the proposed name fits; only the chosen one is too long
    const QByteArray before(buffer, sizeof buffer);
    int shown = 0;
    // A std::function, since the act has to name itself to be queued again. OnDialog stores a
    // copy, but the copies share shown through the reference.
    std::function<void(QWidget*)> act = [&](QWidget* w) {
      ++shown;
      if (shown == 1) {
        // Queued before accept(), so it is waiting when the dialog comes back after the refusal.
        OnDialog(act);
        Child<QLineEdit>(w, QStringLiteral("fileNameEdit"))->setText(QString(40, QLatin1Char('c')));
        qobject_cast<QDialog*>(w)->accept();
      } else {
        // The second showing is cancelled, which ends the repetition and makes the call return
        // false.
        qobject_cast<QDialog*>(w)->reject();
      }
    };
    OnDialog(act);
    QVERIFY(!GETFILENAMEDIALOG("taviro", nullptr, 2, "*.tvr", "Gleisbilder|*.tvr|", name));
    QCOMPARE(shown, 2);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QVERIFY(ui_.Boxes()[0].text.startsWith(QStringLiteral("Der Dateiname ist zu lang")));
    QCOMPARE(QByteArray(buffer, sizeof buffer), before);
  }

  // Saving over an existing file asks first; "Nein" goes back to the dialog.
  void fileDialogAsksBeforeOverwriting() {
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/plan.tvr"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    char name[256] = {};
    qstrncpy(name, qPrintable(file.fileName()), sizeof name);
    // The answers are used in order: the first question gets no, which brings the dialog back, and
    // the second gets yes.
    ui_.Answer({platform::IDNO, platform::IDYES});
    int shown = 0;
    std::function<void(QWidget*)> accept = [&](QWidget* w) {
      ++shown;
      // Only the first showing queues another act. Both accept the same existing name, hence two
      // showings and two boxes.
      if (shown == 1) OnDialog(accept);
      qobject_cast<QDialog*>(w)->accept();
    };
    OnDialog(accept);
    QVERIFY(GETFILENAMEDIALOG("taviro", nullptr, 2, "*.tvr", "Gleisbilder|*.tvr|", name));
    QCOMPARE(shown, 2);
    QCOMPARE(ui_.Boxes().size(), size_t(2));
    QVERIFY(ui_.Boxes()[0].text.contains(QStringLiteral("existiert bereits")));
    QCOMPARE(QString::fromUtf8(name), file.fileName());
  }
};

// Creates the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(HaldoDialogsTest)
#include "dialogs_test.moc"
