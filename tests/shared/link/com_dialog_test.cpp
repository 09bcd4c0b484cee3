// The port dialog: its controls by id, the preset and the answer.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/profile.h"
#include "platform/ui.h"
#include "shared/link/widgets/com_dialog.h"

// Drives the port dialog by clicking its controls, found by object name, and checks the record it
// hands back. A port number is packed into a record, the dialog presets its radio buttons from it,
// and OK writes the choice back while Cancel leaves it alone. Run blocks in a modal loop, so the
// clicks are queued with a timer before the call. The last test also covers the device mapping,
// which is kept in the [ports] section of WIN.INI.
class ComDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheGermanTextsAndThePreset() {
    comlink::ComDialog dialog(comlink::RecordForPort(2), QString(), 0);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anschluß für Märklin-Interface"));
    const char* texts[] = {"keine", "COM1", "COM2", "COM3", "COM4"};
    for (int i = 0; i < 5; ++i) {
      // The radio ids run from 102 for no port, so port n is id 102 + n: the preset 2 checks
      // id104, COM2.
      auto* button = dialog.findChild<QRadioButton*>(QStringLiteral("id%1").arg(102 + i));
      QVERIFY(button != nullptr);
      QCOMPARE(button->text(), QString::fromLatin1(texts[i]));
      QCOMPARE(button->isChecked(), i == 2);
    }
    for (const char* id : {"id1", "id2", "id998"})
      QVERIFY(dialog.findChild<QPushButton*>(QString::fromLatin1(id)));
  }

  void OkReturnsTheChosenButton() {
    comlink::WidgetPortDialog service;
    comlink::PortDialogRecord record = comlink::RecordForPort(0);
    // A zero timer fires once the modal loop inside Run is turning, when the dialog is the active
    // modal widget. The clicks must end by closing it, or Run would not return.
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<comlink::ComDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->findChild<QRadioButton*>(QStringLiteral("id105"))->click();
      dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    QCOMPARE(service.Run(nullptr, record, QString(), 0), platform::IDOK);
    QCOMPARE(comlink::PortFromRecord(record), 3);
  }

  void CancelKeepsTheRecordAndHelpOpensTheContext() {
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    comlink::WidgetPortDialog service;
    comlink::PortDialogRecord record = comlink::RecordForPort(1);
    QTimer::singleShot(0, [] {
      auto* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog);
      // COM4 is chosen first so that Cancel has a change to discard. Help comes before Cancel
      // because it must leave the dialog open.
      dialog->findChild<QRadioButton*>(QStringLiteral("id106"))->click();
      dialog->findChild<QPushButton*>(QStringLiteral("id998"))->click();
      dialog->findChild<QPushButton*>(QStringLiteral("id2"))->click();
    });
    QCOMPARE(service.Run(nullptr, record, QStringLiteral("TAVIRO.HLP"), 3010), platform::IDCANCEL);
    QCOMPARE(comlink::PortFromRecord(record), 1);
    QCOMPARE(ui.HelpCalls().size(), size_t{1});
    QCOMPARE(ui.HelpCalls()[0].second, 3010u);
  }

  // Each port shows its device; the chosen one is mapped to another device and speed.
  void TheChosenPortIsMappedToADeviceInWinIni() {
    QTemporaryDir windows;
    platform::SetWindowsDirectory(windows.path());
    QFile ini(windows.filePath(QStringLiteral("WIN.INI")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // COM1 has a device without a speed and COM4 has both. COM2 and COM3 are left out, so their
    // labels must fall back to /dev/ttyS1 and /dev/ttyS2.
    ini.write("[ports]\nCOM1:=/dev/ttyUSB3\nCOM4:=tcp:zentrale:5000,19200\n");
    ini.close();
    platform::ScriptedUi ui;
    platform::ScopedUi scoped(ui);
    // The reply has to be queued before Run, since the message appears in the middle of the
    // clicks.
    ui.Answer(platform::IDOK);  // the message about a text that names no device
    comlink::WidgetPortDialog service;
    comlink::PortDialogRecord record = comlink::RecordForPort(1);
    QStringList labels;
    int refusals = 0;
    // Capturing by reference is fine here: the lambda runs inside Run, while these locals are
    // still alive.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<comlink::ComDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      for (int i = 1; i <= 4; ++i)
        labels << dialog->findChild<QLabel*>(QStringLiteral("idMapping%1").arg(i))->text();
      dialog->findChild<QRadioButton*>(QStringLiteral("id104"))->click();  // COM2
      auto* device = dialog->findChild<QComboBox*>(QStringLiteral("idDevice"));
      auto* speed = dialog->findChild<QComboBox*>(QStringLiteral("idSpeed"));
      device->setEditText(QStringLiteral("irgendwas"));
      dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
      refusals = dialog->isVisible() ? 1 : 0;  // still open after the message
      device->setEditText(QStringLiteral("/dev/ttyACM5"));
      // The speed is picked by the number stored with the entry, not by its shown text.
      speed->setCurrentIndex(speed->findData(19200));
      dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    QCOMPARE(service.Run(nullptr, record, QString(), 0), platform::IDOK);
    QCOMPARE(labels,
             (QStringList{"/dev/ttyUSB3", "/dev/ttyS1", "/dev/ttyS2", "tcp:zentrale:5000, 19200 Baud"}));
    QCOMPARE(refusals, 1);
    QCOMPARE(ui.Boxes().size(), size_t{1});
    QCOMPARE(comlink::PortFromRecord(record), 2);
    QVERIFY(service.MappingChanged());
    // The profile key includes the colon, "COM2:", and the value joins device and speed with a
    // comma. The entry for COM1 must come through unchanged.
    QCOMPARE(platform::GetProfileString("ports", "COM2:", QString(), 256),
             QStringLiteral("/dev/ttyACM5,19200"));
    QCOMPARE(platform::GetProfileString("ports", "COM1:", QString(), 256), QStringLiteral("/dev/ttyUSB3"));
    // The directory setting outlives this test, so it is reset before the temporary folder is
    // removed.
    platform::SetWindowsDirectory(QString());
  }
};

QTEST_MAIN(ComDialogTest)
#include "com_dialog_test.moc"
