#include "signalbox/frame/signal_box_frame.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QScreen>

#include "automation/widgets/automation_list_dialog.h"
#include "automation/widgets/train_number_dialog.h"
#include "libs/drawing/widgets/widget_window.h"
#include "libs/utility/haldo.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/widgets/framed_size.h"
#include "platform/widgets/menu_resource.h"
#include "signalbox/frame/about_box.h"
#include "signalbox/frame/control_panel.h"
#include "signalbox/frame/frame_client.h"
#include "signalbox/frame/frame_pages.h"
#include "signalbox/frame/splash_screen.h"
#include "signalbox/frame/taviro_menu.h"

namespace taviro {

namespace {

constexpr uint32_t kPortDialogHelpContext = 3010;
constexpr uint32_t kEditingHelpContext = 2200;
constexpr int kMaxRestoredPages = 1000;
// Two tools of message 1034 stand for something else: help on editing (then the
// select tool), and the end of the contact-track assignment (back to the tool the
// palette shows, or to operating without it).
constexpr int kToolHelpOnEditing = 4;
constexpr int kToolAfterContactDialog = 9;
constexpr int kToolContactTrack = 8;

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace

QString SignalBoxFrame::HelpFile() {
  return QStringLiteral("TAVIRO.HLP");
}

SignalBoxFrame::SignalBoxFrame(comlink::InterfaceLink& link, FrameOptions options, QWidget* parent)
    : QMainWindow(parent), link_(link), options_(options) {
  setObjectName("SignalBoxFrame");
  setWindowTitle(QStringLiteral("Gleisbildstellwerk"));
  // The settings come first: everything else reads them.
  const QSize screen = ScreenSize();
  settings_ = std::make_unique<ProgramSettings>(screen.width(), screen.height());
  settings_->SetOwner(this);
  printer_ = std::make_unique<QPrinter>();
  link_.SetLinkDelays(settings_->SendDelay(), settings_->GoDelay(), HelpFile(), kPortDialogHelpContext);
  link_.SetBitmapModule(QStringLiteral("taviro"));
  link_.SetPortClosedHandler([this](int) { settings_->SetPort(0); });
  // Whichever way a port came to be open (the menu, or another port chosen after a
  // failed reopen), it is the one the next start opens, and the articles' positions
  // go out to it; during an emergency stop they wait in the queue for Go.
  link_.SetPortOpenedHandler([this](int port) {
    settings_->SetPort(port);
    if (pages_) pages_->InterfaceOpened();
  });
  saveSettings_ = settings_->ConfSave();
  saveSwitchPositions_ = settings_->TvrAutoSave();

  menu_ = new platform::MenuResource(menuBar(), TaviroMenu(), this);
  menu_->InstallAccelerators(this, TaviroAccelerators());
  connect(menu_, &platform::MenuResource::Command, this, &SignalBoxFrame::Command);
  menu_->Check(CM_SAVESETTINGS, saveSettings_);
  menu_->Check(CM_SAVESWITCHES, saveSwitchPositions_);
  // The new, opened and imported pages come with the page windows (SetPages).
  for (int id : {int(CM_FILENEW), int(CM_FILEOPEN), int(CM_IMPORT)})
    menu_->Enable(id, false);
  // The labels belong to a page: without one they would do nothing.
  for (int id = CM_LABELS_TURNOUTS_ON; id <= CM_LABELS_CONTACTS_OFF; ++id)
    menu_->Enable(id, false);
  automation_.Environment().maxMagAdr = settings_->MaxMagAdr();
  // HALT in a command file stops both programs, as the stop button does.
  automation_.Environment().halt = [this] { link_.BroadcastEmergency(0); };

  auto* body = new QWidget(this);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  client_ = new FrameClient(body);
  panel_ = new ControlPanel(*this, body);
  row->addWidget(client_, 1);
  row->addWidget(panel_);
  setCentralWidget(body);
  connect(client_, &FrameClient::SpaceTyped, this,
          [this] { link_.BroadcastEmergency(link_.StopActive() ? 1 : 0); });
  connect(panel_, &ControlPanel::Pressed, this, [this](int id) {
    if (id == ControlPanel::kStopButton) link_.BroadcastEmergency(0);
    if (id == ControlPanel::kGoButton) link_.BroadcastEmergency(1);
  });
  connect(client_, &QMdiArea::subWindowActivated, this,
          [this] { HandleFrameMessage(WM_DOCUMENTSTATE, 2, 0); });
  // Einfügen follows what the clipboard holds, whoever put it there.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &SignalBoxFrame::UpdatePasteCommand);

  busSubscription_ = platform::CurrentBus().Subscribe(
      [this](unsigned message, uint16_t wParam, int32_t lParam) { OnBroadcast(message, wParam, lParam); });

  cycle_ = std::make_unique<SignalBoxCycle>(link_, *parts_, *this);
  timer_.setTimerType(Qt::PreciseTimer);
  // Queued: a timer does not fire again while its own handler runs, and the cycle
  // may open a message box (an automation message) whose loop must keep the switch
  // queue going, or a solenoid would stay energised until the box is closed.
  connect(&timer_, &QTimer::timeout, this, &SignalBoxFrame::OnTimer, Qt::QueuedConnection);
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, &SignalBoxFrame::OnIdle);

  // The placement of the last run; the window may start partly off the screen.
  move(settings_->X(), settings_->Y());
  resize(settings_->Width(), settings_->Height());
}

SignalBoxFrame::~SignalBoxFrame() {
  ShutDown();
  platform::CurrentBus().Unsubscribe(busSubscription_);
}

void SignalBoxFrame::SetCycleParticipants(CycleParticipants* parts) {
  parts_ = parts ? parts : &noParts_;
  cycle_ = std::make_unique<SignalBoxCycle>(link_, *parts_, *this);
}

void SignalBoxFrame::SetPages(FramePages* pages) {
  pages_ = pages;
  menu_->Enable(CM_FILENEW, pages_ != nullptr);
  menu_->Enable(CM_FILEOPEN, pages_ != nullptr);
  menu_->Enable(CM_IMPORT, pages_ != nullptr);
}

void SignalBoxFrame::OpenPages(const QStringList& fileNames) {
  if (!pages_) return;
  for (const QString& name : fileNames)
    pages_->OpenPage(name, false);
}

void SignalBoxFrame::RestorePages() {
  if (!pages_) return;
  bool anyMaximised = false;
  // A count edited by hand must not keep the start busy for ever.
  const int count = std::min(settings_->FileCount(), kMaxRestoredPages);
  for (int i = 1; i <= count; ++i) {
    const QString text = settings_->ReadFileEntry(i);
    if (text.isEmpty()) continue;
    bool maximise = false;
    if (pages_->RestorePage(text, maximise) && maximise) anyMaximised = true;
  }
  if (anyMaximised) pages_->MaximiseRestored();
}

void SignalBoxFrame::LoadCommandFiles() {
  // Quietly: no summary and no warning, but a file that no longer reads says why.
  const int count = std::min(settings_->AutoFileCount(), kMaxRestoredPages);
  for (int i = 1; i <= count; ++i) {
    const QString name = settings_->ReadAutoFileEntry(i);
    if (!name.isEmpty()) automation_.Activate(name, true);
  }
}

void SignalBoxFrame::EditAutomation() {
  AutomationListDialog dialog(this, automation_, HelpFile());
  dialog.exec();
}

void SignalBoxFrame::EditTrainNumbers() {
  TrainNumberDialog dialog(this, trainNumbers_, HelpFile());
  dialog.exec();
  settings_->SetTrainLabels(trainNumbers_.fileName);
}

void SignalBoxFrame::Open() {
  if (!pages_) return;
  char fileName[256] = {};
  if (!GETFILENAMEDIALOG("taviro", this, 1, "*.tvr", "Gleisbilddateien (Windows)|*.tvr", fileName)) return;
  pages_->OpenPage(QString::fromLocal8Bit(fileName), false);
}

void SignalBoxFrame::StartUp() {
  // The stored size includes the window frame, which the window manager adds after the show.
  platform::ResizeFramed(this, QSize(settings_->Width(), settings_->Height()));
  // A placement may leave the window partly off the screen, but one wholly off it
  // (a file written on a larger screen, or edited by hand) could never be reached.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    if (!screen->availableGeometry().intersects(frameGeometry())) move(screen->availableGeometry().topLeft());
  }
  std::unique_ptr<SplashScreen> splash;
  if (options_.splash) {
    splash = std::make_unique<SplashScreen>(QStringLiteral("taviro"));
    splash->ShowFor(options_.splashMilliseconds);
  }
  trainNumbers_.LoadTrainNumbers(settings_->TrainLabels());
  settings_->SetTrainLabels(trainNumbers_.fileName);
  settings_->SetPort(link_.OpenAtStart(this, settings_->Port()));
  RestorePages();
  splash.reset();
  LoadCommandFiles();
  timer_.start(settings_->TimerInterval());
  if (!timer_.isActive()) {
    platform::CurrentUi().MessageBox(
        QStringLiteral("Es konnte kein Timer eingerichtet werden.\n\rWahrscheinlich sind zu viele andere "
                       "Programme aktiv, die einen Timer benutzen!"),
        QStringLiteral("Problem"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  ScheduleIdle();
}

bool SignalBoxFrame::LineBusy() const {
  return link_.Busy() || cycle_->Running();
}

bool SignalBoxFrame::BetweenCycles() {
  // The user comes first: what was typed or clicked while the last cycle used the
  // line is handled now, then what it asked for that had to wait for the line.
  platform::DeliverHeldInput();
  whenFree_.RunDue();
  return !shutDown_;
}

void SignalBoxFrame::OnTimer() {
  if (!BetweenCycles()) return;
  cycle_->OnTimer();
  ScheduleIdle();
}

void SignalBoxFrame::OnIdle() {
  if (!BetweenCycles()) return;
  cycle_->OnIdle();
  ScheduleIdle();
}

void SignalBoxFrame::ScheduleIdle() {
  // The idle cycle polls the contact modules as fast as the line allows. With no
  // module to poll there is nothing for it to do between ticks, so it rests rather
  // than spinning a core; the single-shot timer also keeps it from running inside
  // the nested event loop of a feedback wait. While the link is busy (a tick that
  // falls into such a wait) it is not armed at all, or it would spin a core until
  // the wait ends; the cycle that holds the link schedules it when it returns.
  const bool pollable =
      link_.OpenPort() != 0 && link_.ModuleCount() > 0 && !link_.StopActive() && !link_.Busy();
  if (pollable && !shutDown_ && !idle_.isActive()) idle_.start();
}

void SignalBoxFrame::OnBroadcast(unsigned message, uint16_t wParam, int32_t) {
  if (shutDown_) return;
  if (message == link_.StopMessage()) {
    if (wParam == 0) EmergencyStop();
    if (wParam == 1) Go();
    return;
  }
  link_.HandleMessage(message, wParam);
}

void SignalBoxFrame::EmergencyStop() {
  link_.SendStop();
  panel_->SetStopped(true);
  cycle_->UpdatePanel();
}

void SignalBoxFrame::Go() {
  link_.SendGo();
  panel_->SetStopped(false);
  cycle_->UpdatePanel();
  ScheduleIdle();  // polling resumes at once
}

long SignalBoxFrame::HandleFrameMessage(unsigned message, uint16_t wParam, int32_t) {
  switch (message) {
    case WM_DOCUMENTSTATE:
      if (wParam == 0) DisableDocumentCommands();
      if (wParam == 1) EnableDocumentCommands();
      if (wParam == 2) {
        bool anyShown = false;
        for (QMdiSubWindow* window : client_->subWindowList())
          if (!window->isMinimized()) anyShown = true;
        anyShown ? EnableDocumentCommands() : DisableDocumentCommands();
      }
      return 0;
    case WM_SAVESWITCHESQUERY:
      return saveSwitchPositions_ ? 1 : 0;
    case comlink::kPortClosedMessage:
      settings_->SetPort(0);
      return 0;
    case WM_SETTOOL:
      SetPageTool(wParam);
      return 0;
    case WM_CONTACTDIALOG:
      // The dialog tells the frame itself (1034 with 8 or 9) once it opened or closed.
      if (pages_ && wParam == 0) pages_->OpenContactDialog();
      if (pages_ && wParam == 1) pages_->CloseContactDialog();
      return 0;
    default:
      return 0;
  }
}

void SignalBoxFrame::SetPageTool(int tool) {
  if (tool == kToolHelpOnEditing) {
    platform::CurrentUi().ShowHelp(HelpFile(), kEditingHelpContext);
    tool = 1;
  } else if (tool == kToolAfterContactDialog) {
    tool = ToolsPaletteShown() ? 1 : 0;
  }
  pageTool_ = tool;
  if (pages_) pages_->SetTool(tool);
}

bool SignalBoxFrame::ToolsPaletteShown() const {
  return pages_ != nullptr && pages_->PalettesShown();
}

bool SignalBoxFrame::PageHandles(int id) const {
  return pages_ != nullptr && pages_->Handles(id);
}

void SignalBoxFrame::EnableDocumentCommands() {
  // A command the pages do not carry out stays grey:
  // no menu item may do nothing. The palettes are the frame's.
  for (int id : kDocumentCommands)
    menu_->Enable(id, id == CM_PALETTES ? pages_ != nullptr : PageHandles(id));
  for (int id = CM_LABELS_TURNOUTS_ON; id <= CM_LABELS_CONTACTS_OFF; ++id)
    menu_->Enable(id, PageHandles(id));
}

void SignalBoxFrame::DisableDocumentCommands() {
  for (int id : kDocumentCommands)
    menu_->Enable(id, false);
  for (int id = CM_LABELS_TURNOUTS_ON; id <= CM_LABELS_CONTACTS_OFF; ++id)
    menu_->Enable(id, false);
  // With no page to show, nothing is selected and nothing can be undone.
  for (int id : {int(CM_ELEMENTPROPERTIES), int(CM_EDITCUT), int(CM_EDITCOPY), int(CM_EDITDELETE),
                 int(CM_EDITUNDO), int(CM_EDITREDO)})
    menu_->Enable(id, false);
  if (ToolsPaletteShown()) TogglePalettes();
  menu_->Check(CM_PALETTES, false);
}

void SignalBoxFrame::TogglePalettes() {
  if (!pages_) return;
  const bool assigning = pageTool_ == kToolContactTrack;
  const bool show = !pages_->PalettesShown();
  pages_->ShowPalettes(show);
  menu_->Check(CM_PALETTES, show);
  // Shown, the pages select and move; hidden, they operate again.
  SetPageTool(show ? 1 : 0);
  activateWindow();
  if (assigning && !client_->subWindowList().isEmpty()) SetPageTool(kToolContactTrack);
}

void SignalBoxFrame::UpdatePasteCommand() {
  menu_->Enable(CM_EDITPASTE, pages_ != nullptr && pages_->ClipboardHoldsElements());
}

void SignalBoxFrame::Command(int id) {
  whenFree_.RunOrDefer([this, id] { RunCommand(id); });
}

void SignalBoxFrame::RunCommand(int id) {
  if (shutDown_) return;
  switch (id) {
    case CM_FILENEW:
      // A new page is for drawing: the palettes come with it.
      if (pages_ && pages_->NewPage() && !pages_->PalettesShown()) TogglePalettes();
      break;
    case CM_PALETTES:
      TogglePalettes();
      break;
    case CM_FILEOPEN:
      Open();
      break;
    case CM_IMPORT:
      if (pages_) pages_->ImportDosDiagram();
      break;
    case CM_AUTOMATION:
      EditAutomation();
      break;
    case CM_TRAINNUMBERS:
      EditTrainNumbers();
      break;
    case CM_PRINTERSETUP: {
      QPrintDialog dialog(printer_.get(), this);
      dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
      dialog.exec();
      break;
    }
    case CM_EXIT:
      close();
      break;
    case CM_PORT:
      ChangePort();
      break;
    case CM_SAVESETTINGS:
      saveSettings_ = !saveSettings_;
      menu_->Check(CM_SAVESETTINGS, saveSettings_);
      settings_->SetSaveFlags(saveSettings_, saveSwitchPositions_);
      break;
    case CM_SAVESWITCHES:
      saveSwitchPositions_ = !saveSwitchPositions_;
      menu_->Check(CM_SAVESWITCHES, saveSwitchPositions_);
      settings_->SetSaveFlags(saveSettings_, saveSwitchPositions_);
      break;
    case CM_TILE:
      client_->tileSubWindows();
      break;
    case CM_CASCADE:
      client_->cascadeSubWindows();
      break;
    case CM_ARRANGEICONS:
      for (QMdiSubWindow* window : client_->subWindowList())
        if (window->isMinimized()) window->showMinimized();
      break;
    case CM_CLOSEALL:
      client_->closeAllSubWindows();
      break;
    case CM_HELPINDEX:
      platform::CurrentUi().ShowHelp(HelpFile(), 0);
      break;
    case CM_HELPONHELP:
      platform::CurrentUi().ShowHelpOnHelp();
      break;
    case CM_FREEMEMORY:
      SHOW_MEMAVAIL(this);
      break;
    case CM_ABOUT:
      ShowAbout();
      break;
    default:
      // The commands of the diagram windows; without a page nobody takes them.
      if (pages_) pages_->Command(id);
      break;
  }
}

void SignalBoxFrame::ChangePort() {
  int port = link_.OpenPort();
  bool changed = false;
  if (link_.ChoosePort(this, port, changed) != platform::IDOK || !changed) return;
  link_.CloseLink();
  port = link_.OpenLink(port);
  settings_->SetPort(port);
  ScheduleIdle();
}

void SignalBoxFrame::ShowAbout() {
  if (about_) return;  // the train is already running
  auto* box = new AboutBox(this);
  about_ = box;
  box->show();
  veldrix::RunTrain(box);
  if (about_) about_->close();
}

void SignalBoxFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdatePasteCommand();
  QMainWindow::changeEvent(event);
}

bool SignalBoxFrame::CanClose() {
  for (QMdiSubWindow* window : client_->subWindowList()) {
    if (!window->close()) return false;
  }
  return true;
}

void SignalBoxFrame::closeEvent(QCloseEvent* event) {
  if (shutDown_) {
    event->accept();
    return;
  }
  // The close box (or a terminating signal) while bytes are on their way or the
  // cycle waits: the questions and the end come as soon as that is over. While only
  // a message box of the link is open, the program may end at once.
  if (link_.InExchange() || cycle_->Running()) {
    event->ignore();
    whenFree_.RunOrDeferOnce(closeWaiting_, [this] { close(); });
    return;
  }
  if (!trainNumbers_.AskSaveTrainNumbers()) {
    event->ignore();
    return;
  }
  settings_->SetTrainLabels(trainNumbers_.fileName);
  QStringList pageTexts;
  if (pages_ ? !pages_->CloseAll(pageTexts) : !CanClose()) {
    event->ignore();
    return;
  }
  settings_->StorePlacement();
  // The list of open pages and active command files is written at every exit;
  // only the two counts wait for the other settings.
  int files = 0;
  for (const QString& text : pageTexts)
    settings_->WriteFileEntry(++files, text);
  int autoFiles = 0;
  for (const QString& name : automation_.Names())
    settings_->WriteAutoFileEntry(++autoFiles, name);
  settings_->SetFileCounts(files, autoFiles);
  ShutDown();
  event->accept();
}

void SignalBoxFrame::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  timer_.stop();
  idle_.stop();
  whenFree_.Clear();
  platform::CurrentUi().QuitHelp();
  printer_.reset();
  if (saveSettings_) {
    settings_->WriteAll();
  } else {
    settings_->WriteConfSaveOnly();
  }
  link_.CloseLink();
}

void SignalBoxFrame::PaintPanel(const std::function<void(platform::DeviceContext&)>& paint) {
  panel_->PaintOnPanel(paint);
}

PanelLayout SignalBoxFrame::Layout() const {
  const QWidget* body = centralWidget();
  return PanelLayout::ForClient(body ? body->width() : width(), body ? body->height() : height());
}

PlacementOwner::Frame SignalBoxFrame::WindowRect() const {
  const QRect r = frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace taviro
