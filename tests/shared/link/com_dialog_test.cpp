// The port dialog: its controls by id, the preset and the answer.
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "platform/ui.h"
#include "shared/link/widgets/com_dialog.h"

class ComDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheGermanTextsAndThePreset() {
    comlink::ComDialog dialog(comlink::RecordForPort(2), QString(), 0);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anschluß für Märklin-Interface"));
    const char* texts[] = {"keine", "COM1", "COM2", "COM3", "COM4"};
    for (int i = 0; i < 5; ++i) {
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
      dialog->findChild<QRadioButton*>(QStringLiteral("id106"))->click();
      dialog->findChild<QPushButton*>(QStringLiteral("id998"))->click();
      dialog->findChild<QPushButton*>(QStringLiteral("id2"))->click();
    });
    QCOMPARE(service.Run(nullptr, record, QStringLiteral("TAVIRO.HLP"), 3010), platform::IDCANCEL);
    QCOMPARE(comlink::PortFromRecord(record), 1);
    QCOMPARE(ui.HelpCalls().size(), size_t{1});
    QCOMPARE(ui.HelpCalls()[0].second, 3010u);
  }
};

QTEST_MAIN(ComDialogTest)
#include "com_dialog_test.moc"
