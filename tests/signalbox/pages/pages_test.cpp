// The signal box's pages in its frame: the pages of the last run at start, the
// page list at exit, the close questions, and commands for the active page.
#include <QFile>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <QtTest>
#include <functional>

#include <memory>

#include "../../diagrams/model/page_fixture.h"
#include "../../diagrams/model/tav_fixture.h"
#include "diagrams/window/diagram_client.h"
#include "diagrams/window/diagram_window.h"
#include "elements/solenoid/switch_queue.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/widgets/menu_resource.h"
#include "shared/dialogs/model/file_document.h"
#include "shared/link/interface_link.h"
#include "shared/link/port_dialog.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/signal_box_frame.h"
#include "signalbox/pages/page_windows.h"
#include "signalbox/shell/layout_participants.h"
#include "tests/support/fake_serial.h"
#include "tests/support/workplace.h"

using taviro::PageWindows;

// The port dialog as the user answers it: the chosen port, then OK.
class ChoosingPortDialog : public comlink::PortDialog {
 public:
  int port = 0;
  int runs = 0;
  int Run(void*, comlink::PortDialogRecord& record, const QString&, uint32_t) override {
    ++runs;
    record = comlink::RecordForPort(port);
    return platform::IDOK;
  }
};
using taviro::SignalBoxFrame;

class PagesTest : public QObject {
  Q_OBJECT

 private:
  platform::TestWorkplace place_;
  platform::ScriptedUi& ui_ = place_.ui;
  std::unique_ptr<platform::FakeCommDriver> driver_;
  std::unique_ptr<comlink::InterfaceLink> link_;
  std::unique_ptr<SignalBoxFrame> frame_;
  std::unique_ptr<PageWindows> pages_;

  QString PageFile(const QString& name, int tracks) {
    pagefixture::Page page;
    page.elements.clear();
    for (int i = 0; i < tracks; ++i)
      page.elements.push_back(pagefixture::TrackRecord(static_cast<int16_t>(20 * i)));
    const QString path = place_.File(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(pagefixture::Build(page));
    return path;
  }

  void WriteIni(const QByteArray& text) {
    QFile file(place_.File("TAVIRO.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  QString Ini(const QString& key) {
    return platform::GetPrivateProfileString("TAVIRO 1.00", key, "<none>", 200, "TAVIRO.INI");
  }

  void Start() {
    driver_ = std::make_unique<platform::FakeCommDriver>();
    link_ = std::make_unique<comlink::InterfaceLink>(*driver_, "Gleisbildstellwerk");
    link_->InitLink();
    taviro::FrameOptions options;
    options.splash = false;
    frame_ = std::make_unique<SignalBoxFrame>(*link_, options);
    pages_ = std::make_unique<PageWindows>(*frame_);
    frame_->SetPages(pages_.get());
    frame_->resize(900, 700);
    frame_->show();
    frame_->StartUp();
  }

  QList<taviro::window::DiagramWindow*> Windows() { return pages_->Windows(); }

  // Answers the next file dialog with `path` (empty: cancels it) and keeps its filters.
  QStringList AnswerFileDialog(const QString& path) {
    auto filters = std::make_shared<QStringList>();
    QTimer::singleShot(0, [path, filters] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      *filters = dialog->nameFilters();
      if (path.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();
    });
    frame_->Command(109);
    return *filters;
  }

  // The switching bytes (a command, its address, the switch-off) sent in `ticks` cycles.
  int SwitchingBytesInCycles(int ticks) {
    platform::ManualClock clock(platform::GetTickCount());
    platform::ScopedClock scoped(clock);
    for (int i = 0; i < ticks; ++i) {
      clock.Advance(60);
      frame_->Cycle().OnTimer();
      QCoreApplication::processEvents();
    }
    int count = 0;
    for (uint8_t byte : driver_->SentBytes())
      if (byte == 32 || byte == 33 || byte == 34) ++count;
    return count;
  }

  static QByteArray ElementBytes(const taviro::PageDocument& page) {
    platform::OutStream out;
    for (const auto& e : page.Elements().Elements())
      e->Write(out);
    return out.Data();
  }

  // The ids of every enabled item of the menu bar, submenus included.
  QList<int> EnabledMenuIds() {
    QList<int> ids;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
      for (QAction* action : menu->actions()) {
        if (action->menu()) {
          walk(action->menu());
        } else if (!action->isSeparator() && action->isEnabled()) {
          for (int id = 0; id < 30000; ++id) {
            if (frame_->Menu().Has(id) && frame_->Menu().Actions(id).contains(action)) {
              ids << id;
              break;
            }
          }
        }
      }
    };
    for (QAction* top : frame_->menuBar()->actions())
      if (top->menu()) walk(top->menu());
    return ids;
  }
  // The commands a page window takes (the editing ones, files, printing, labels, zoom).
  static QList<int> PageCommandIds() {
    QList<int> ids = {103, 104, 110, 113, 302, 410, 411, 412, 501, 24320, 24321, 24322, 24323};
    for (int id = 421; id <= 428; ++id)
      ids << id;
    return ids;
  }

 private slots:
  void initTestCase() { QVERIFY(place_.Install()); }
  void cleanupTestCase() { place_.Uninstall(); }
  void init() { ui_.Clear(); }
  void cleanup() {
    if (frame_) qDeleteAll(frame_->Client().subWindowList());
    if (frame_) frame_->SetPages(nullptr);
    pages_.reset();
    frame_.reset();
    link_.reset();
    driver_.reset();
  }

  void pagesOfTheLastRunReopenAndAMissingOneIsSkippedQuietly() {
    const QString first = PageFile("erste.tvr", 3);
    const QString second = PageFile("zweite.tvr", 2);
    WriteIni(QStringLiteral("[TAVIRO 1.00]\nCOMx=1\nFileCount=3\n"
                            "File1=%1,30,40,330,240,Window\n"
                            "File2=%2,0,0,100,100,Window\n"
                            "File3=%3,0,0,100,100,Icon\n")
                 .arg(first, place_.File("fehlt.tvr"), second)
                 .toUtf8());
    Start();
    QCOMPARE(Windows().size(), 2);
    QVERIFY2(ui_.Boxes().empty(), "a missing page is skipped without a message");
    QCOMPARE(Windows()[0]->Page().fileName, first);
    QCOMPARE(Windows()[0]->geometry(), QRect(30, 40, 300, 200));
    QVERIFY(Windows()[1]->isMinimized());
    QVERIFY(frame_->Menu().IsEnabled(103));  // a shown page enables the page commands
  }

  void anAbsurdPageCountDoesNotKeepTheStartBusy() {
    const QString first = PageFile("nur.tvr", 1);
    WriteIni(QStringLiteral("[TAVIRO 1.00]\nCOMx=1\nFileCount=2000000000\nFile1=%1,0,0,100,100,Window\n")
                 .arg(first)
                 .toUtf8());
    Start();  // would read two thousand million keys without a bound
    QCOMPARE(Windows().size(), 1);
  }

  void theLastPageAskingForItIsMaximised() {
    const QString first = PageFile("a.tvr", 1);
    const QString second = PageFile("b.tvr", 1);
    WriteIni(QStringLiteral("[TAVIRO 1.00]\nCOMx=1\nFileCount=2\nFile1=%1,0,0,200,200,Maximized\n"
                            "File2=%2,0,0,200,200,Maximized\n")
                 .arg(first, second)
                 .toUtf8());
    Start();
    QCOMPARE(Windows().size(), 2);
    QVERIFY(Windows()[1]->isMaximized());
  }

  void exitWritesThePageListInTheFramesOrder() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\nFileCount=5\nFile5=alt\n");
    Start();
    const QString first = PageFile("eins.tvr", 2);
    const QString second = PageFile("zwei.tvr", 2);
    QVERIFY(pages_->OpenPage(first, false));
    QVERIFY(pages_->NewPage());  // untitled: not in the list
    QVERIFY(pages_->OpenPage(second, false));
    Windows()[2]->setGeometry(10, 10, 210, 110);
    // The untitled page asks whether to save it; "Nein" lets the program close.
    ui_.Answer(platform::IDNO);
    QVERIFY(frame_->close());
    QCOMPARE(Ini("FileCount"), QString("2"));
    QVERIFY(Ini("File1").startsWith(first + ","));
    QCOMPARE(Ini("File2"), second + ",10,10,220,120,Window");
  }

  void aRefusedCloseQuestionKeepsEveryPageOpen() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    QVERIFY(pages_->OpenPage(PageFile("x.tvr", 1), false));
    QVERIFY(pages_->NewPage());
    ui_.Answer(platform::IDCANCEL);
    QVERIFY(!frame_->close());
    QCOMPARE(Windows().size(), 2);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
  }

  void openingAPageAlreadyOpenActivatesIt() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    const QString path = PageFile("y.tvr", 1);
    QVERIFY(pages_->OpenPage(path, false));
    QVERIFY(pages_->NewPage());
    Windows()[0]->showMinimized();
    QVERIFY(pages_->OpenPage(path, false));
    QCOMPARE(Windows().size(), 2);
    QVERIFY(!Windows()[0]->isMinimized());
    QCOMPARE(frame_->Client().activeSubWindow(), Windows()[0]);
  }

  void aDamagedPageGivesItsMessageAndNoWindow() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    const QString path = place_.File("kaputt.tvr");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("TVR");
    file.close();
    QVERIFY(!pages_->OpenPage(path, false));
    QCOMPARE(Windows().size(), 0);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
  }

  void withSavingOffThePageListIsWrittenButNotItsCount() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\nFileCount=4\n");
    Start();
    const QString path = PageFile("liste.tvr", 1);
    QVERIFY(pages_->OpenPage(path, false));
    frame_->Command(311);  // saving of settings off
    QVERIFY(frame_->close());
    QVERIFY(Ini("File1").startsWith(path + ","));
    QCOMPARE(Ini("FileCount"), QString("4"));
    QCOMPARE(Ini("ConfSave"), QString("off"));
  }

  void aNewPortReopensTheLinkAndSendsEveryArticleAgain() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    ChoosingPortDialog dialog;
    comlink::SetPortDialog(&dialog);
    Start();
    taviro::LayoutParticipants layout(*link_);
    frame_->SetCycleParticipants(&layout);
    if (!QFile::exists(QStringLiteral(TAVIRO_DEMO_PAGE)))
      QSKIP("the demo page with its turnouts is not built");
    // A copy: the page saves its operating state when it closes, and the built one is shared.
    const QString demo = place_.File("demo.tvr");
    QFile::remove(demo);
    QVERIFY(QFile::copy(QStringLiteral(TAVIRO_DEMO_PAGE), demo));
    QVERIFY(pages_->OpenPage(demo, false));
    const auto articles = [this] {
      // The queue sends one command per tick and never two within 50 ms: a settable
      // clock moves on between the ticks instead of real waits.
      platform::ManualClock clock(platform::GetTickCount());
      platform::ScopedClock scoped(clock);
      int count = 0;
      for (int i = 0; i < 40; ++i) {
        clock.Advance(60);
        frame_->Cycle().OnTimer();
        QCoreApplication::processEvents();
      }
      for (uint8_t byte : driver_->SentBytes())
        if (byte == 33 || byte == 34) ++count;
      return count;
    };
    articles();
    driver_->ClearWrites();

    // The port already in use: nothing changes.
    dialog.port = 1;
    frame_->Command(301);
    QCOMPARE(dialog.runs, 1);
    QVERIFY(driver_->SentBytes().empty());
    QCOMPARE(driver_->CloseCalls(), 0);

    // Another port: the old one closes, the new one opens, every article is sent again.
    dialog.port = 2;
    frame_->Command(301);
    QCOMPARE(driver_->CloseCalls(), 1);
    QCOMPARE(link_->OpenPort(), 2);
    QCOMPARE(frame_->Settings().Port(), 2);
    QVERIFY2(articles() >= 8, "every article's position goes out on the new port");

    // A port changed during an emergency stop: the positions wait for Go, then go out.
    link_->BroadcastEmergency(0);
    QVERIFY(link_->StopActive());
    driver_->ClearWrites();
    dialog.port = 3;
    frame_->Command(301);
    QCOMPARE(link_->OpenPort(), 3);
    QCOMPARE(frame_->Settings().Port(), 3);
    QVERIFY(!link_->LinkLamp());
    QCOMPARE(articles(), 0);
    link_->BroadcastEmergency(1);
    QVERIFY(!link_->StopActive());
    QVERIFY2(articles() >= 8, "the positions of the articles follow the Go");
    frame_->SetCycleParticipants(nullptr);
    comlink::SetPortDialog(nullptr);
  }

  void anOpenedPageQueuesEveryArticleOnce() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    if (!QFile::exists(QStringLiteral(TAVIRO_DEMO_PAGE)))
      QSKIP("the demo page with its turnouts is not built");
    QVERIFY(link_->LinkLamp());
    const QString demo = place_.File("demo-once.tvr");
    QFile::remove(demo);
    QVERIFY(QFile::copy(QStringLiteral(TAVIRO_DEMO_PAGE), demo));
    taviro::CurrentSwitchQueue().Reset();
    QVERIFY(pages_->OpenPage(demo, false));
    const int queued = taviro::CurrentSwitchQueue().Length();
    QVERIFY(queued > 0);
    // One more round of every article adds as much again: the opening made exactly one.
    for (const auto& element : Windows()[0]->Page().Elements().Elements())
      element->OnInterfaceOpened();
    QCOMPARE(taviro::CurrentSwitchQueue().Length(), 2 * queued);
    taviro::CurrentSwitchQueue().Reset();
  }

  void everyEnabledPageCommandIsCarriedOutByThePage() {
    WriteIni("[TAVIRO 1.00]\nCOMx=0\n");
    Start();
    // Without a page, no page command can be chosen.
    for (int id : PageCommandIds())
      QVERIFY2(!frame_->Menu().IsEnabled(id), qPrintable(QString::number(id)));
    dialogs::ScriptedFileNameChooser chooser;  // "Speichern unter" is cancelled
    dialogs::SetFileNameChooser(&chooser);
    QVERIFY(pages_->OpenPage(PageFile("walk.tvr", 3), false));
    frame_->Client().setActiveSubWindow(Windows()[0]);
    QCoreApplication::processEvents();
    // Every item the menus offer: a page command among them must be one the page
    // carries out; the rest belong to the frame.
    int offered = 0;
    for (int id : EnabledMenuIds()) {
      if (!PageCommandIds().contains(id)) continue;
      ++offered;
      // Printing, the page dialog and the export open dialogs of their own: the page
      // must take them, they are not run here.
      if (id == 110 || id == 410 || id == 113) {
        QVERIFY2(pages_->Handles(id), qPrintable(QStringLiteral("menu item %1 does nothing").arg(id)));
        continue;
      }
      QVERIFY2(pages_->Command(id), qPrintable(QStringLiteral("menu item %1 does nothing").arg(id)));
    }
    QVERIFY(offered >= 6);          // save, save as, basic position, zoom and the labels at least
    for (int id : {110, 410, 113})  // printing, the page dialog and the export are there
      QVERIFY(frame_->Menu().IsEnabled(id));
    dialogs::SetFileNameChooser(nullptr);
  }

  void menuCommandsReachTheActivePage() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    QVERIFY(frame_->Menu().IsEnabled(24339));
    frame_->Command(24339);  // "&Neu"
    QCOMPARE(Windows().size(), 1);
    frame_->Client().setActiveSubWindow(Windows()[0]);
    const int grid = Windows()[0]->Page().gridSize;
    frame_->Command(411);  // zoom in
    QCOMPARE(int(Windows()[0]->Page().gridSize), grid + 2);
  }

  void theEditingPalettesComeAndGoTogetherAndChooseTheToolOfEveryPage() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    frame_->Command(24339);  // "&Neu" brings the palettes along
    QVERIFY(pages_->PalettesShown());
    QVERIFY(pages_->ElementPalette() != nullptr && pages_->ToolsPalette() != nullptr);
    QVERIFY(frame_->Menu().IsChecked(211));
    QCOMPARE(Windows()[0]->Client().Editor().Tool(), 1);
    QVERIFY(Windows()[0]->Client().Editing());
    frame_->Command(24339);
    QCOMPARE(Windows()[1]->Client().Editor().Tool(), 1);

    // A tool button gives every page its tool; the help button opens the help on
    // editing and leaves the pages selecting.
    emit pages_->ToolsPalette()->ToolChosen(3);
    QCOMPARE(Windows()[0]->Client().Editor().Tool(), 3);
    QCOMPARE(Windows()[1]->Client().Editor().Tool(), 3);
    emit pages_->ToolsPalette()->ToolChosen(4);
    QCOMPARE(ui_.HelpCalls().size(), size_t(1));
    QCOMPARE(ui_.HelpCalls()[0].second, 2200u);
    QCOMPARE(Windows()[0]->Client().Editor().Tool(), 1);
    QCOMPARE(pages_->ToolsPalette()->Model().Tool(), 1);

    // The insert tool places the palette's choice.
    pages_->ElementPalette()->Model().Choose(3, 1);
    emit pages_->ToolsPalette()->ToolChosen(2);
    QVERIFY(Windows()[0]->Client().Editor().LeftDown({45, 45}, 1));
    QCOMPARE(Windows()[0]->Page().Elements().Count(), 1);
    QCOMPARE(Windows()[0]->Page().Elements().At(0).Kind, uint8_t(1));

    // Closing one from its window menu closes both; the pages operate again.
    pages_->ElementPalette()->close();
    QTRY_VERIFY(!pages_->PalettesShown());
    QVERIFY(pages_->ToolsPalette() == nullptr);
    QVERIFY(!frame_->Menu().IsChecked(211));
    QCOMPARE(Windows()[0]->Client().Editor().Tool(), 0);
    QVERIFY(!Windows()[0]->Client().Editing());
    frame_->Command(211);
    QVERIFY(pages_->PalettesShown());
    frame_->Command(211);
    QVERIFY(!pages_->PalettesShown());
  }

  // "&TAV-Datei importieren...": a three-page DOS diagram chosen in the file dialog
  // becomes three new, unnamed, modified pages with their names, grid and elements;
  // nothing reaches the line, neither while importing nor in the cycles after.
  void importMakesOneModifiedPagePerDosPageAndSendsNothing() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    QVERIFY(link_->LinkLamp());
    QVERIFY(frame_->Menu().IsEnabled(109));
    const QString tav = place_.File("bahn.tav");
    QFile file(tav);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tavfixture::Version259());
    file.close();
    taviro::CurrentSwitchQueue().Reset();
    SwitchingBytesInCycles(5);
    driver_->ClearWrites();

    QCOMPARE(AnswerFileDialog(tav), QStringList{QStringLiteral("Gleisbilddateien (DOS) (*.tav)")});
    QCOMPARE(ui_.Boxes().size(), size_t(0));
    const auto windows = Windows();
    QCOMPARE(windows.size(), 3);
    const QStringList titles{QStringLiteral("Bahnhof"), QStringLiteral("Ohne Seitenname"),
                             QStringLiteral("Gleisharfe ä")};
    for (int i = 0; i < 3; ++i) {
      const taviro::PageDocument& page = windows[i]->Page();
      QCOMPARE(page.title, titles[i]);
      QVERIFY(windows[i]->windowTitle().contains(titles[i]));
      QVERIFY(windows[i]->isVisible());
      QVERIFY(page.modified);
      QVERIFY(!page.hasFile);
      QCOMPARE(int(page.gridSize), 24);
      QCOMPARE(page.Elements().Count(), 2);
    }
    QCOMPARE(taviro::CurrentSwitchQueue().Length(), 0);
    QCOMPARE(SwitchingBytesInCycles(40), 0);

    // Saved with the signal box's writer and opened again, the page is the same.
    dialogs::ScriptedFileNameChooser chooser;
    dialogs::SetFileNameChooser(&chooser);
    const QString saved = place_.File("bahnhof.tvr");
    QFile::remove(saved);
    chooser.Answer(saved);
    QVERIFY(windows[0]->Page().Save());
    dialogs::SetFileNameChooser(nullptr);
    QVERIFY(!windows[0]->Page().modified);
    const QByteArray imported = ElementBytes(windows[0]->Page());
    delete windows[0];
    QVERIFY(pages_->OpenPage(saved, false));
    QCOMPARE(Windows().size(), 3);
    QCOMPARE(ElementBytes(Windows().last()->Page()), imported);
    delete Windows().last();

    // The two pages never saved ask before they close.
    ui_.Clear();
    ui_.Answer({platform::IDNO, platform::IDNO});
    for (auto* window : Windows())
      QVERIFY(window->close());
    QTRY_COMPARE(Windows().size(), 0);
    QCOMPARE(ui_.Boxes().size(), size_t(2));
    QStringList asked;
    for (const auto& box : ui_.Boxes())
      asked << box.text;
    asked.sort();
    QCOMPARE(asked,
             (QStringList{QStringLiteral("Gleisharfe ä wurde nicht gesichert!\n\r\rJetzt sichern vor "
                                         "Schließen des Fensters?"),
                          QStringLiteral("Ohne Seitenname wurde nicht gesichert!\n\r\rJetzt sichern vor "
                                         "Schließen des Fensters?")}));
  }

  // Turnouts of a kind no DOS version wrote are left out, and the user is told so
  // once the page is there.
  void unknownTurnoutKindsAreNamedAfterTheImport() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    tavfixture::Tav t(259);
    t.Header(taviro::kDosPlainType, 3, 20)
        .Track({0, 0, 0, 20, 20, 0, 0, 0, 0})
        .Turnout({0, 20, 0, 20, 20, 16, 0, 0, 0}, 0, 0, 0, 0, 0, 9, 0, 1)
        .Turnout({0, 40, 0, 20, 20, 200, 0, 0, 0}, 0, 0, 0, 0, 0, 9, 0, 1)
        .Missing();
    for (int i = 0; i < 8; ++i)
      t.Missing();
    const QString tav = place_.File("fremd.tav");
    QFile file(tav);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(t.Data());
    file.close();
    QVERIFY(pages_->ImportDosFile(tav));
    QCOMPARE(Windows().size(), 1);
    QCOMPARE(Windows()[0]->Page().Elements().Count(), 1);
    QCOMPARE(ui_.Boxes().size(), size_t(1));
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Hinweis:\n\r\r2 Weichen unbekannter Art aus\n\rDatei ") +
                                      tav + QStringLiteral("\n\rwurden nicht übernommen."));
  }

  // A cancelled dialog does nothing; a refused file shows its message and makes no page.
  void aRefusedDosDiagramShowsItsMessageAndMakesNoPage() {
    WriteIni("[TAVIRO 1.00]\nCOMx=1\n");
    Start();
    AnswerFileDialog(QString());
    QCOMPARE(ui_.Boxes().size(), size_t(0));
    QCOMPARE(Windows().size(), 0);

    const QString damaged = place_.File("kaputt.tav");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tavfixture::Version259().left(60));
    file.close();
    AnswerFileDialog(damaged);
    QVERIFY(!pages_->ImportDosFile(place_.File("fehlt.tav")));
    QCOMPARE(Windows().size(), 0);
    QCOMPARE(ui_.Boxes().size(), size_t(2));
    QCOMPARE(ui_.Boxes()[0].text, QStringLiteral("Fehler in\n\r\rDatei ") + damaged + QStringLiteral(" !"));
    QCOMPARE(ui_.Boxes()[0].caption, QStringLiteral("Gleisbildstellwerk"));
    QCOMPARE(ui_.Boxes()[1].text,
             QStringLiteral("Fehler:\n\r\rDatei ") + place_.File("fehlt.tav") +
                 QStringLiteral("\n\rexistiert nicht oder konnte nicht geöffnet werden!"));
  }
};

QTEST_MAIN(PagesTest)
#include "pages_test.moc"
