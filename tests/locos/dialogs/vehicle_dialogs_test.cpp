// The vehicle dialogs as windows, offscreen: their controls by resource id, what
// OK takes from them, their refusals and their keys.
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "locos/dialogs/vehicle_dialogs.h"
#include "locos/model/vehicle_list.h"
#include "platform/ui.h"
#include "tests/locos/throttle/throttle_fakes.h"

using namespace morant;

namespace {

// Controls are named "id" plus their resource number. Null means that there is no such control of
// type W. The default QWidget suits tests that only ask whether one exists.
template <class W = QWidget>
W* Control(QWidget& dialog, int id) {
  return dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
}

// Choose returns 0 for whatever type it is given. The list dialog needs such an object to be
// built, though its test adds no vehicle.
class NoTypes : public TypeChoice {
 public:
  uint16_t Choose(uint16_t) override { return 0; }
};

// Run returns 2 and leaves the vehicle data as it was.
class NoParameters : public ParameterDialogs {
 public:
  int Run(const char*, VehicleDialogData&) override { return 2; }
};

}  // namespace

class VehicleDialogsTest : public QObject {
  Q_OBJECT

 private:
  platform::ScriptedUi ui_;
  // Held by pointer so that the scope can begin in init and end in cleanup, which a plain member
  // could not do. Declared after ui_, it is also destroyed before the object it refers to.
  std::unique_ptr<platform::ScopedUi> scoped_;

 private slots:
  // Runs before each test and each data row. Emptying ui_ matters for tests that count the boxes.
  void init() {
    ui_.Clear();
    scoped_ = std::make_unique<platform::ScopedUi>(ui_);
  }
  void cleanup() { scoped_.reset(); }

  void parameterDialogsHaveTheControlsOfTheirType_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<uint>("help");
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<QList<int>>("absent");
    // The controls that all four forms share. aux and functions are the two optional groups, and
    // 620 is listed separately because the FW form alone goes without it.
    const QList<int> base = {600, 601, 603, 112, 602, 1, 2, 998};
    const QList<int> aux = {610, 611, 612, 621, 622};
    const QList<int> functions = {631, 632, 633, 634, 641, 644, 651, 654};
    // Plus binds tighter than the stream operator, so each sum is one column. The help number
    // needs its u, as the streamed type must match the uint column exactly.
    QTest::newRow("DELTA") << "LOKDELTA_PARAM" << 143u << base + QList<int>{620} << aux + functions;
    QTest::newRow("LOK") << "LOK_PARAM" << 142u << base + aux + QList<int>{620} << functions;
    QTest::newRow("FW") << "FW_Param" << 144u << base + functions << aux + QList<int>{620};
    // This form has every control, so its list of absent ones is empty but still has to be given.
    QTest::newRow("LOKI") << "LOKI_Param" << 146u << base + aux + functions + QList<int>{620} << QList<int>{};
  }

  void parameterDialogsHaveTheControlsOfTheirType() {
    QFETCH(QString, resource);
    QFETCH(uint, help);
    QFETCH(QList<int>, present);
    QFETCH(QList<int>, absent);
    const QByteArray name = resource.toLatin1();
    const ParameterForm* form = FormFor(name.constData());
    QVERIFY(form);
    VehicleDialogData data;
    // The dialog is not shown. The controls have to exist and have their size once it is
    // constructed.
    ParameterDialog dialog(*form, data, false);
    QCOMPARE(dialog.objectName(), resource);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Fahrzeugparameter"));
    QCOMPARE(dialog.HelpContext(), help);
    for (int id : present)
      QVERIFY2(Control(dialog, id) != nullptr, qPrintable(QString::number(id)));
    for (int id : absent)
      QVERIFY2(Control(dialog, id) == nullptr, qPrintable(QString::number(id)));
    QCOMPARE(Control(dialog, 112)->size(), QSize(42, 42));
  }

  // One dialog goes through three refusals and then a success. The data it refers to must stay as
  // it was until the last accept().
  void okTakesTheFieldsAndRefusesWhatIsWrong() {
    VehicleDialogData data;
    data.name = QStringLiteral("BR 44");
    data.address = 12;
    data.symbol = 57;
    data.acceleration = 3;
    data.auxName = QStringLiteral("Licht");
    data.functionNames = {QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3"),
                          QStringLiteral("f4")};
    data.functions = {false, true, false, false};
    std::vector<int> checked;
    // Records each address it is asked about, which later shows how often and at what point the
    // check ran.
    data.addressCheck = [&](int address) {
      checked.push_back(address);
      return address != 13;  // 13 belongs to another vehicle and the user says no
    };
    // The LOKI form is used since it has all groups of controls, so every field of the data can be
    // tested at once.
    ParameterDialog dialog(*FormFor("LOKI_Param"), data, false);
    dialog.show();
    auto* name = Control<QLineEdit>(dialog, 600);
    auto* address = Control<QLineEdit>(dialog, 601);
    QCOMPARE(name->text(), QStringLiteral("BR 44"));
    QCOMPARE(name->maxLength(), 16);
    QCOMPARE(Control<QLineEdit>(dialog, 610)->maxLength(), 8);
    QCOMPARE(address->text(), QStringLiteral("12"));
    // Function buttons count from 651, so the second function being on checks 652. Button 611 is
    // the off position of the extra function, 612 the on position.
    QVERIFY(Control<QRadioButton>(dialog, 652)->isChecked());
    QVERIFY(Control<QRadioButton>(dialog, 611)->isChecked());

    // 81 is the first number above the range. The dialog stays open and does not ask the address
    // check about it.
    address->setText(QStringLiteral("81"));
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Eingabefehler: Zahl muß zwischen 1 und 80 liegen"));
    // Both fields would be refused now: the name is only blanks and 13 belongs to another vehicle.
    // The box is about the name, so the name is tested first.
    name->setText(QStringLiteral("  "));
    address->setText(QStringLiteral("13"));
    dialog.accept();
    QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Feld muß unbedingt ausgefüllt werden"));
    QCOMPARE(ui_.Boxes().back().caption, QStringLiteral("Fahrzeugname"));
    name->setText(QStringLiteral("BR 45"));
    dialog.accept();
    QVERIFY(dialog.isVisible());  // the address check said no
    // Exactly one entry: neither 81 nor the attempt with the blank name got as far as the check.
    QCOMPARE(checked, std::vector<int>{13});
    QCOMPARE(data.name, QStringLiteral("BR 44"));  // nothing taken yet

    // 14 passes the check. The controls changed below cover the remaining fields, while the icon
    // is not touched and keeps its 57.
    address->setText(QStringLiteral("14"));
    Control<QScrollBar>(dialog, 620)->setValue(9);
    Control<QRadioButton>(dialog, 612)->setChecked(true);
    Control<QRadioButton>(dialog, 622)->setChecked(true);
    // The second function stays on while this switches on the first, so both are true in the
    // result. Each function has its own group of buttons.
    Control<QRadioButton>(dialog, 651)->setChecked(true);
    Control<QLineEdit>(dialog, 634)->setText(QStringLiteral("Pfeife"));
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(data.name, QStringLiteral("BR 45"));
    QCOMPARE(data.address, 14);
    QCOMPARE(data.symbol, 57);
    QCOMPARE(data.acceleration, 9);
    QVERIFY(data.auxOn);
    QVERIFY(data.hardwareDelay);
    QCOMPARE(data.functions, (std::array<bool, 4>{true, true, false, false}));
    QCOMPARE(data.functionNames[3], QStringLiteral("Pfeife"));
  }

  // Chosen() follows the checked button without accept(). Button 109 stands for the type given to
  // the constructor and 110 for the function car.
  void typeDialogOffersTheFourKinds() {
    TypeDialog dialog(kTypeFunctionLoco);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Typ des neuen Fahrzeugs wählen"));
    QCOMPARE(Control<QRadioButton>(dialog, 112)->text(), QStringLiteral("Lok ohne Zusatzfunktion (DELTA)"));
    QCOMPARE(Control<QRadioButton>(dialog, 111)->text(),
             QStringLiteral("Lok mit Zusatz- und 4 Sonderfunktionen"));
    QVERIFY(Control<QRadioButton>(dialog, 109)->isChecked());
    QCOMPARE(dialog.Chosen(), kTypeFunctionLoco);
    Control<QRadioButton>(dialog, 110)->setChecked(true);
    QCOMPARE(dialog.Chosen(), kTypeFunctionCar);
    QVERIFY(Control(dialog, 998) == nullptr);
  }

  void iconChoiceShowsTheCurrentIconAndMovesByKey() {
    IconChoiceDialog dialog(IconChoiceTitle(QStringLiteral("BR 44")), 8);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Symbol wählen"));
    QCOMPARE(Control<QLabel>(dialog, 114)->text(), QStringLiteral("Tachosymbol für Fahrzeug BR 44"));
    QCOMPARE(dialog.Chosen(), 8);
    // Selection() counts from 0, so position 19 is index 18.
    QCOMPARE(dialog.Grid().Selection(), 18);  // icon 8 stands at position 19
    QScrollBar* bar = Control<QScrollBar>(dialog, 115);
    QCOMPARE(bar->maximum(), dialog.Grid().ScrollMax());
    // The keys are sent to the scroll bar, yet they move the selection in the grid. The bar's
    // value is only the first visible row.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(dialog.Grid().Selection(), 19);
    // Four pages are enough to push the selection out of the first view, so the grid has to scroll
    // and the bar has to follow.
    QTest::keyClick(bar, Qt::Key_PageDown);
    QTest::keyClick(bar, Qt::Key_PageDown);
    QTest::keyClick(bar, Qt::Key_PageDown);
    QTest::keyClick(bar, Qt::Key_PageDown);
    QCOMPARE(bar->value(), dialog.Grid().FirstRow());
    QVERIFY(bar->value() > 1);
    // A click on the first visible cell selects it; a double click chooses it.
    QWidget* grid = Control(dialog, 112);
    // Rows count from 1 and indices from 0. With 8 columns and first row 17 the first visible cell
    // would have index (17 - 1) * 8 = 128.
    const int first = (dialog.Grid().FirstRow() - 1) * dialog.Grid().Columns();
    // (10, 10) lies in the first visible cell, whose click area begins at (4, 4).
    QTest::mouseDClick(grid, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(dialog.Grid().Selection(), first);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Chosen() is the icon's number and not its position, as the grid shows the icons in an order
    // of its own.
    QCOMPARE(dialog.Chosen(), dialog.Grid().NumberAt(first));
  }

  void vehicleChoiceRefusesDoubleHeadingWithAFunctionCar() {
    VehicleList list;
    auto loco = std::make_unique<FunctionLoco>();
    // Names are stored at a fixed length. The leading blanks are there to show that the list
    // displays the name trimmed.
    loco->name = PadOem("  Ae 6/6", kNameLength);
    // The list takes ownership, and the local pointer is empty from here on.
    list.Append(std::move(loco));
    auto car = std::make_unique<FunctionCar>();
    car->name = PadOem("Kranwagen", kNameLength);
    list.Append(std::move(car));
    VehicleChoiceDialog dialog(list);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Lok wählen"));
    QListWidget* names = Control<QListWidget>(dialog, 700);
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->item(0)->text(), QStringLiteral("Ae 6/6"));
    QCOMPARE(dialog.Selected(), 0);
    names->setCurrentRow(1);
    // Button 205 asks for double heading. With the function car selected it must only report and
    // leave the dialog open for another choice.
    Control<QToolButton>(dialog, 205)->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Vorspann mit Funktionsmodellen nicht möglich!"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Lokwahl"));
    names->setCurrentRow(0);
    Control<QToolButton>(dialog, 205)->click();
    // The result is kCouple and not plain acceptance, which lets the caller tell double heading
    // from an ordinary choice.
    QCOMPARE(dialog.result(), VehicleChoiceDialog::kCouple);
  }

  void vehicleListDialogShowsTheWorkingListAndItsKeys() {
    // The host owns the vehicles, and the dialog is given the list as well as the host. Checking
    // host.vehicles therefore shows what has really been taken over.
    test::FakeHost host;
    for (const char* n : {"Ae 6/6", "Re 4/4"}) {
      auto v = std::make_unique<DeltaLoco>();
      v->name = PadOem(n, kNameLength);
      host.vehicles.Append(std::move(v));
    }
    NoParameters parameters;
    NoTypes types;
    VehicleListDialog dialog(host.vehicles, QStringLiteral("/tmp/FAHRZEUG.DAT"), parameters, types, host);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Fahrzeugliste"));
    QCOMPARE(Control<QLabel>(dialog, 701)->text(), QStringLiteral("2 Fahrzeuge enthalten"));
    QCOMPARE(Control<QLabel>(dialog, 710)->text(), QStringLiteral("/tmp/FAHRZEUG.DAT"));
    QListWidget* list = Control<QListWidget>(dialog, 700);
    // Two vehicles and an empty last row. The count stays one above the number of vehicles after
    // deleting too.
    QCOMPARE(list->count(), 3);
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Ae 6/6\t")));
    QCOMPARE(list->item(2)->text(), QString());
    for (int id : {702, 703, 704})
      QVERIFY(Control<QPushButton>(dialog, id));
    list->setCurrentRow(1);
    // Ctrl+Up moves the entry itself, and the current row moves along with it. The Delete key
    // below therefore hits Re 4/4, now in row 0.
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Re 4/4\t")));
    // Deleting asks first, so the answer must be waiting before the key is sent.
    ui_.Answer(platform::IDYES);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(list->count(), 2);
    QCOMPARE(Control<QLabel>(dialog, 701)->text(), QStringLiteral("1 Fahrzeuge enthalten"));
    QCOMPARE(host.vehicles.Count(), 2);  // nothing reaches the list before OK
    dialog.accept();
    QCOMPARE(host.vehicles.Count(), 1);
    // Ae 6/6 is the one left over, and its stored name still has the full padded length.
    QCOMPARE(host.vehicles.At(0)->name, PadOem("Ae 6/6", kNameLength));
  }

  void vehicleFileDialogWantsAnExistingFile() {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("LOKS.DAT"));
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Opens with a name that does not exist in the folder, so the first accept() has to be refused
    // and the corrected name accepted by the same dialog.
    VehicleFileDialog dialog(dir.filePath(QStringLiteral("FEHLT.DAT")));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Fahrzeugdaten"));
    QVERIFY(Control<QToolButton>(dialog, 141));
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui_.Boxes().back().text, QStringLiteral("Angegebene Datei existiert nicht!"));
    QCOMPARE(ui_.Boxes().back().caption, QStringLiteral("Dateiname"));
    Control<QLineEdit>(dialog, 102)->setText(existing);
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Name(), existing);
  }

  void aboutBoxHasItsTextsAndIcons() {
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Info über MORANT"));
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
      texts << label->text();
    // The texts are read as UTF-8 because of the umlaut in "für", which would not match if read as
    // Latin-1.
    for (const char* text : {"Loksteuerung", "für Windows", "Version 1.3"})
      QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    for (const char* icon : {"PIKTORA003", "PIKTORA014", "PIKTORA033"}) {
      // An icon label carries the name of its picture as object name. The pixmap is tested too, as
      // a label would exist even if its picture had not been loaded.
      auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(icon));
      QVERIFY2(label && !label->pixmap().isNull(), icon);
    }
    // The box has no control 2, unlike the parameter dialogs.
    QVERIFY(Control(dialog, 2) == nullptr);
  }
};

// Supplies the QApplication without which no widget can be created, then runs the private slots,
// with init and cleanup around each test.
QTEST_MAIN(VehicleDialogsTest)
#include "vehicle_dialogs_test.moc"
