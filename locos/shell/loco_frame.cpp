/*
 * Runs the main window, which joins the vehicle list, the send queue, the interface link and the
 * throttle windows of an MDI area. Menu items and most picture buttons end in Command; stop and
 * continue leave from there as a broadcast and take effect when it comes back through OnBroadcast.
 * The timer hands the queue to the link tick by tick. After the constructor, StartUp must load the
 * file, open the port and restore the throttles. The end runs through closeEvent, CanClose and
 * ShutDown, after which shutDown_ makes late events do nothing.
 */
#include "locos/shell/loco_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "libs/locoicons/piktora.h"
#include "libs/utility/haldo.h"
#include "locos/dialogs/vehicle_dialogs.h"
#include "locos/shell/help_cursor.h"
#include "locos/shell/morant_menu.h"
#include "locos/shell/side_column.h"
#include "locos/shell/start_picture.h"
#include "locos/shell/throttle_window.h"
#include "locos/throttle/throttle.h"
#include "locos/throttle/throttle_state_text.h"
#include "platform/broadcast.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/ui.h"
#include "platform/widgets/framed_size.h"
#include "platform/widgets/menu_resource.h"
#include "shared/dialogs/model/file_helpers.h"

namespace morant {

namespace {

constexpr uint32_t kPortDialogHelpContext = 3010;
constexpr int kLowScreenHeight = 350;
const char kTitle[] = "Loksteuerung";

// Falls back to 1024 by 768 when there is no primary screen, so the callers get a usable size.
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize(1024, 768);
}

int Ask(const QString& text, const QString& caption, unsigned style) {
  return platform::CurrentUi().MessageBox(text, caption, style);
}

}  // namespace

QString LocoFrame::HelpFileName() {
  return QStringLiteral("MORANT.HLP");
}

// The order matters: the settings exist before the link, the file, the menu ticks and the icon
// take their values from them, and the menu stands before the column, which copies the state of
// the loco choice item. Loading the file and opening the port are left to StartUp.
LocoFrame::LocoFrame(comlink::InterfaceLink& link, FrameOptions options, QWidget* parent)
    : QMainWindow(parent), link_(link), options_(std::move(options)) {
  setObjectName("LocoFrame");
  setWindowTitle(QString::fromUtf8(kTitle));
  const QSize screen = ScreenSize();
  lowScreen_ = screen.height() <= kLowScreenHeight;
  ownDialogs_ = std::make_unique<WidgetParameterDialogs>(this, lowScreen_);
  parameterDialogs_ = ownDialogs_.get();
  settings_ = std::make_unique<LocoSettings>(screen.width(), screen.height());
  settings_->SetOwner(this);
  file_.speedStore = settings_->SpeedStore();
  file_.saveOnChange = settings_->FDatSave();
  link_.SetLinkDelays(settings_->SendDelay(), settings_->GoDelay(), HelpFileName(), kPortDialogHelpContext);
  link_.SetBitmapModule(QStringLiteral("morant"));
  link_.SetOwnerWindow(this);
  // The user chose to close the port after a send error: the next start opens none.
  link_.SetPortClosedHandler([this](int) { settings_->SetPort(0); });
  // A port opened on the link's own way (another one chosen after a failed reopen)
  // is the one the next start opens.
  link_.SetPortOpenedHandler([this](int port) { settings_->SetPort(port); });

  menu_ = new platform::MenuResource(menuBar(), MorantMenu(), this);
  menu_->InstallAccelerators(this, MorantAccelerators());
  connect(menu_, &platform::MenuResource::Command, this, &LocoFrame::Command);
  menu_->Check(CM_FDATSAVE, settings_->FDatSave());
  menu_->Check(CM_CONFSAVE, settings_->ConfSave());
  menu_->Check(CM_FIRSTCLICK, settings_->FirstClick());
  menu_->Check(CM_SPEEDSTORE, settings_->SpeedStore());
  // The parameters wait for a normal throttle.
  menu_->Enable(CM_PARAMETERS, false);
  // The window entries are built anew at each opening of the menu, so nothing has to keep them up
  // to date while throttles come and go.
  if (QMenu* windows = menu_->Popup(kWindowMenuIndex))
    connect(windows, &QMenu::aboutToShow, this, &LocoFrame::FillWindowMenu);

  auto* body = new QWidget(this);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  client_ = new QMdiArea(body);
  client_->setObjectName("MdiClient");
  client_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  client_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  column_ = new SideColumn(link_, body);
  // The stretch of 1 gives the client all spare width; the column keeps its own.
  row->addWidget(client_, 1);
  row->addWidget(column_);
  setCentralWidget(body);
  connect(column_, &SideColumn::Pressed, this, &LocoFrame::ButtonPressed);
  column_->SetChoiceEnabled(menu_->IsEnabled(CM_LOCOCHOICE));
  connect(column_, &SideColumn::HelpRequested, this, [this](uint32_t context) {
    LeaveHelpMode();
    ShowHelpAt(context);
  });
  connect(client_, &QMdiArea::subWindowActivated, this, &LocoFrame::OnSubWindowActivated);

  // The handler captures this, so the destructor has to unsubscribe before the frame is gone.
  busSubscription_ = platform::CurrentBus().Subscribe(
      [this](unsigned message, uint16_t wParam, int32_t lParam) { OnBroadcast(message, wParam, lParam); });

  // Qt's default coarse timer may be off by 5 percent of the interval; the precise type aims at
  // milliseconds.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &LocoFrame::OnTimer);

  iconNumber_ = settings_->IconNumber();
  SetProgramIcon(iconNumber_);
  // The placement of the last run; the window may start partly off the screen.
  move(settings_->X(), settings_->Y());
  resize(settings_->Width(), settings_->Height());
}

LocoFrame::~LocoFrame() {
  // Does nothing when closeEvent has run it already; a frame that is destroyed without being
  // closed gets its orderly end here.
  ShutDown();
  platform::CurrentBus().Unsubscribe(busSubscription_);
  // The windows go while the bookkeeping they report their end to still exists.
  delete takeCentralWidget();
}

// The vehicles are loaded before RestoreThrottles, which finds them by their index in the list.
// The timer starts last, so the states that loading puts into the queue wait until the port has
// been dealt with.
void LocoFrame::StartUp() {
  // The stored size includes the window frame, which the window manager adds after the show.
  platform::ResizeFramed(this, QSize(settings_->Width(), settings_->Height()));

  std::unique_ptr<StartPicture> picture;
  if (options_.splash) {
    picture = std::make_unique<StartPicture>(this);
    picture->Appear();
  }
  // A file named in the options goes before the one stored in the settings.
  const QString name = options_.vehicleFile.isEmpty() ? settings_->LocoFile() : options_.vehicleFile;
  file_.Load(name, vehicles_, &queue_);
  if (picture) {
    picture->WaitUntil(options_.splashMilliseconds);
    picture.reset();
  }

  // What OpenAtStart returns replaces the stored port, so the settings hold the result of this
  // start and not the wish it began with.
  settings_->SetPort(link_.OpenAtStart(this, settings_->Port()));
  column_->Redraw();

  RestoreThrottles();

  timer_.start(settings_->TimerInterval());
  if (!timer_.isActive()) {
    Ask(QStringLiteral("Es konnte kein Timer eingerichtet werden.\n\rWahrscheinlich sind zu viele andere "
                       "Programme aktiv, die einen Timer benutzen!"),
        QStringLiteral("Problem"), platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
}

// One tick: held input first, then work that waited for the link, then at most one call that
// serves the queue.
void LocoFrame::OnTimer() {
  // What was typed or clicked during the last send comes first.
  platform::DeliverHeldInput();
  whenFree_.RunDue();
  // The work just run may include a close that was put off, after which the queue and the link are
  // finished.
  if (shutDown_) return;
  // A send that waits or shows an error box lets ticks through; they must not
  // start another one.
  if (!link_.Busy() && !link_.StopActive()) queue_.Serve(link_, platform::GetTickCount());
  // This runs at every tick, so the column is redrawn only when a lamp has changed.
  if (column_->LampsChanged()) column_->Redraw();
}

// The stop message is used up here: wParam 0 stops, 1 continues, and other values have no effect.
// Every other message goes on to the link, which may change the lamps.
void LocoFrame::OnBroadcast(unsigned message, uint16_t wParam, int32_t) {
  if (shutDown_) return;
  if (message == link_.StopMessage()) {
    if (wParam == 0) EmergencyStop();
    if (wParam == 1) Continue();
    return;
  }
  link_.HandleMessage(message, wParam);
  if (column_->LampsChanged()) column_->Redraw();
}

// Reached through the broadcast, so a stop sent by another program has the same effect as the one
// from this menu.
void LocoFrame::EmergencyStop() {
  EmergencyStopAll(vehicles_, queue_, link_);
  SetStoppedState(true);
}

void LocoFrame::Continue() {
  ContinueAll(vehicles_, queue_, link_);
  SetStoppedState(false);
}

// Leaves exactly one of the two items enabled. As Command drops greyed items, a stopped layout
// takes only continue, and a running one only stop, whether it comes from the menu or from a
// button.
void LocoFrame::SetStoppedState(bool stopped) {
  stopped_ = stopped;
  menu_->Enable(CM_EMERGENCYSTOP, !stopped);
  menu_->Enable(CM_CONTINUE, stopped);
  column_->SetStopped(stopped);
}

// For WM_MENUSTATE, wParam 0 greys the parameters item, 1 enables it, and 2 works the state out
// from the windows present.
long LocoFrame::HandleFrameMessage(unsigned message, uint16_t wParam, int32_t) {
  switch (message) {
    case WM_MENUSTATE:
      if (wParam == 0) EnableParameters(false);
      if (wParam == 1) EnableParameters(true);
      if (wParam == 2) {
        // One throttle that is not minimised is enough; with none open, or with icons only, the
        // item goes grey.
        bool anyShown = false;
        for (QMdiSubWindow* window : ThrottleWindows())
          if (!window->isMinimized()) anyShown = true;
        EnableParameters(anyShown);
      }
      return 0;
    case WM_NEXTTHROTTLE: {
      // The same order as cursor up and down in a throttle: by top, left, vehicle.
      std::vector<int32_t> keys;
      // Grows in step with keys, so the index NeighbourThrottle returns for a key also names the
      // model. A window without a throttle in it adds to neither, and active stays -1 when the
      // registry's active throttle is not among them.
      std::vector<ThrottleModel*> models;
      int active = -1;
      for (QMdiSubWindow* window : ThrottleWindows()) {
        auto* throttle = qobject_cast<Throttle*>(window->widget());
        if (throttle == nullptr) continue;
        if (&throttle->Model() == registry_.Active()) active = int(models.size());
        keys.push_back(ThrottleSortKey(throttle->ScreenRect(), vehicles_.IndexOf(&throttle->vehicle())));
        models.push_back(&throttle->Model());
      }
      const int next = NeighbourThrottle(keys, active, wParam == 1);
      // A negative index means that there is no throttle to go to.
      if (next >= 0) ActivateThrottle(*models[size_t(next)]);
      return 0;
    }
    case comlink::kPortClosedMessage:
      settings_->SetPort(0);
      return 0;
    default:
      return 0;
  }
}

// Stop, continue and choice go through Command, so the help mode and the test for greyed items
// hold for the buttons too. The exit button asks first, while the menu's exit closes without this
// question; CanClose still has its say in both cases.
void LocoFrame::ButtonPressed(int id) {
  switch (id) {
    case SideColumn::kStopButton:
      Command(CM_EMERGENCYSTOP);
      break;
    case SideColumn::kContinueButton:
      Command(CM_CONTINUE);
      break;
    case SideColumn::kChoiceButton:
      Command(CM_LOCOCHOICE);
      break;
    case SideColumn::kExitButton:
      if (Ask(QStringLiteral("Loksteuerung wirklich beenden?"), QStringLiteral("Ende Loksteuerung"),
              platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
        close();
      break;
    default:
      break;
  }
}

void LocoFrame::Command(int id) {
  // The help mode comes before the test for greyed items, so a disabled item can still be
  // explained. An item with help context 0 runs as usual, and the help mode stays on.
  if (helpMode_) {
    const uint32_t context = MenuHelpContext(id);
    if (context != 0) {
      LeaveHelpMode();
      ShowHelpAt(context);
      return;
    }
  }
  // A command whose item is grey (an accelerator, a picture button) does nothing.
  if (menu_->Has(id) && !menu_->IsEnabled(id)) return;
  switch (id) {
    case CM_CLOSETHROTTLE:
      if (Throttle* active = ActiveThrottle()) CloseThrottle(active->Model());
      break;
    case CM_PARAMETERS:
      if (Throttle* active = ActiveThrottle()) active->EditParameters();
      break;
    case CM_LOCOCHOICE:
      ChooseVehicle();
      break;
    case CM_EDITLIST:
      EditVehicleList();
      break;
    case CM_PROGRAMICON:
      ChooseProgramIcon();
      break;
    case CM_ALLASICONS:
      ShowVehiclesAsIcons(false);
      break;
    case CM_RESTASICONS:
      ShowVehiclesAsIcons(true);
      break;
    case CM_SAVE:
      Save();
      break;
    case CM_SAVEAS:
      SaveAs();
      break;
    case CM_CHANGEFILE:
      ChangeFile();
      break;
    case CM_EXIT:
      close();
      break;
    case CM_EMERGENCYSTOP:
      // Both programs stop together: the broadcast reaches this frame too.
      link_.BroadcastEmergency(0);
      break;
    case CM_CONTINUE:
      link_.BroadcastEmergency(1);
      break;
    case CM_TILE:
      TileThrottles();
      break;
    case CM_CASCADE:
      CascadeThrottles();
      break;
    case CM_ARRANGEICONS:
      ArrangeIcons();
      break;
    case CM_CLOSEALL:
      CloseAllThrottles();
      break;
    case CM_PORT:
      ChangePort();
      break;
    case CM_FDATSAVE:
    case CM_CONFSAVE:
    case CM_FIRSTCLICK:
    case CM_SPEEDSTORE:
      ToggleOption(id);
      break;
    case CM_HELPONHELP:
      platform::CurrentUi().ShowHelpOnHelp();
      break;
    case CM_HELPINDEX:
      platform::CurrentUi().ShowHelp(HelpFileName(), 0);
      break;
    case CM_HELPMODE:
      EnterHelpMode();
      break;
    case CM_FREEMEMORY:
      SHOW_MEMAVAIL(this);
      break;
    case CM_ABOUT:
      ShowAbout();
      break;
    default:
      break;
  }
}

// The menu tick is the state that gets reversed. The two options that rule saving are also copied
// to file_, which looks at its own fields and not at the settings.
void LocoFrame::ToggleOption(int id) {
  const bool on = !menu_->IsChecked(id);
  menu_->Check(id, on);
  switch (id) {
    case CM_FDATSAVE:
      settings_->SetFDatSave(on);
      file_.saveOnChange = on;
      break;
    case CM_CONFSAVE:
      settings_->SetConfSave(on);
      break;
    case CM_FIRSTCLICK:
      settings_->SetFirstClick(on);
      break;
    case CM_SPEEDSTORE:
      settings_->SetSpeedStore(on);
      file_.speedStore = on;
      break;
    default:
      break;
  }
}

void LocoFrame::ShowHelpAt(uint32_t context) {
  platform::CurrentUi().ShowHelp(HelpFileName(), context);
}

// Column, cursor and event filter change together and are undone together in LeaveHelpMode. Qt
// stacks override cursors, so the test of helpMode_ in both methods keeps one restore for each
// set; without it the help cursor could stay for good.
void LocoFrame::EnterHelpMode() {
  if (helpMode_) return;
  helpMode_ = true;
  column_->SetHelpMode(true);
  QGuiApplication::setOverrideCursor(HelpCursor());
  // Installed on the application, the filter sees events before the widgets they are meant for,
  // including those of throttle windows and their menus.
  qApp->installEventFilter(this);
}

void LocoFrame::LeaveHelpMode() {
  if (!helpMode_) return;
  helpMode_ = false;
  column_->SetHelpMode(false);
  QGuiApplication::restoreOverrideCursor();
  qApp->removeEventFilter(this);
}

// Returning true uses the event up: the click or key that ends the help mode does not reach the
// widget below it. Everything else passes to the base class and works as usual.
bool LocoFrame::eventFilter(QObject* watched, QEvent* event) {
  if (helpMode_) {
    // A right click or Escape ends the help mode without help.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      LeaveHelpMode();
      return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      LeaveHelpMode();
      return true;
    }
    if (HelpForThrottleFrame(watched, event)) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// OK without a change leaves the open link alone. The old port is closed before the new one is
// opened, and the result of OpenLink is stored, not the number chosen.
void LocoFrame::ChangePort() {
  int port = link_.OpenPort();
  bool changed = false;
  if (link_.ChoosePort(this, port, changed) != platform::IDOK || !changed) return;
  link_.CloseLink();
  port = link_.OpenLink(port);
  settings_->SetPort(port);
  column_->Redraw();
}

// The dialog works on a char buffer in the local 8-bit encoding. An empty result means that the
// choice was cancelled.
QString LocoFrame::AskFileName(int mode, const QString& proposal) {
  char buffer[256] = {};
  // At most 255 of the 256 bytes are filled, so a zero remains as the end of the text.
  const QByteArray initial = proposal.toLocal8Bit().left(255);
  std::memcpy(buffer, initial.constData(), size_t(initial.size()));
  if (!GETFILENAMEDIALOG("morant", this, mode, "*.dat", "Fahrzeugdateien|*.dat", buffer)) return QString();
  return QString::fromLocal8Bit(buffer);
}

// False also when the name choice is cancelled; CanClose relies on this to keep the program
// running.
bool LocoFrame::Save() {
  if (file_.FileName().isEmpty()) return SaveAs();
  return file_.Save(vehicles_);
}

bool LocoFrame::SaveAs() {
  const QString proposal = file_.FileName().isEmpty() ? LocoSettings::DefaultLocoFile() : file_.FileName();
  const QString name = AskFileName(2, proposal);
  if (name.isEmpty()) return false;
  file_.SetFileName(name);
  return file_.Save(vehicles_);
}

// The file reads its own copies of the two options, so they are refreshed first. The throttles
// refer to vehicles of the present list and must be closed before that list is exchanged, which is
// why their closing is handed over as a callback.
void LocoFrame::ChangeFile() {
  file_.saveOnChange = settings_->FDatSave();
  file_.speedStore = settings_->SpeedStore();
  file_.ChangeFile(
      vehicles_, &queue_, [this](const QString& current) { return ChooseVehicleFile(this, current); },
      [this] { CloseAllThrottles(); });
}

// The number is limited before it is narrowed to 16 bits, so 5000 asks for icon 999. When no icon
// comes back, icon 1 is tried, and if that fails too the window keeps the icon it has. The number
// asked for is stored, not the one found.
void LocoFrame::SetProgramIcon(int number) {
  int16_t found = 0;
  PIKTORA_HICON icon = LOADPIKTORA(false, int16_t(std::clamp(number, -1, 999)), &found);
  if (icon == nullptr) icon = LOADPIKTORA(false, 1, &found);
  if (icon != nullptr) setWindowIcon(QIcon(QPixmap::fromImage(piktora::IconImage(icon))));
  iconNumber_ = number;
  settings_->SetIconNumber(number);
}

void LocoFrame::ShowAbout() {
  AboutDialog box(this);
  box.exec();
}

// With no vehicles there is nothing to choose from, so the list editor opens instead.
void LocoFrame::ChooseVehicle() {
  if (vehicles_.IsEmpty()) {
    EditVehicleList();
    return;
  }
  // The picture button stays pressed while the choice is open.
  column_->SetChoicePressed(true);
  VehicleChoiceDialog dialog(vehicles_, this);
  const int result = dialog.exec();
  const int index = dialog.Selected();
  column_->SetChoicePressed(false);
  // At does not check its index, so the test has to come before the vehicle is fetched.
  if (index < 0 || index >= vehicles_.Count()) return;
  Vehicle& chosen = *vehicles_.At(index);
  if (result == QDialog::Accepted) {
    OpenThrottle(chosen);
  } else if (result == VehicleChoiceDialog::kCouple) {
    if (Throttle* active = ActiveThrottle()) {
      active->CoupleWith(&chosen);
    } else {
      // Coupling needs an active throttle to take the chosen vehicle as partner; without one only
      // a beep answers.
      platform::CurrentUi().Beep(0);
    }
  }
}

void LocoFrame::EditVehicleList() {
  VehicleListDialog dialog(vehicles_, file_.FileName(), *parameterDialogs_, *ownDialogs_, *this, &link_,
                           this);
  dialog.exec();
  // A vehicle that left the list may have taken the last normal throttle with it.
  MenuState(2);
}

void LocoFrame::ChooseProgramIcon() {
  bool ok = false;
  const int number = ChooseIcon(this, QStringLiteral("Anwendungssymbol für Loksteuerung"), iconNumber_, &ok);
  if (ok) SetProgramIcon(number);
}

// Follows opened_, so the result is in the order of opening, which numbers the window menu and the
// stored throttles. The guarded pointers of deleted windows turn null and are passed over, so
// opened_ may keep them.
QList<QMdiSubWindow*> LocoFrame::ThrottleWindows() const {
  QList<QMdiSubWindow*> windows;
  const QList<QMdiSubWindow*> present = client_->subWindowList();
  // A closed window waits for its deletion without its throttle.
  for (const QPointer<QMdiSubWindow>& window : opened_)
    if (window && window->widget() != nullptr && present.contains(window.data()))
      windows.append(window.data());
  return windows;
}

QMdiSubWindow* LocoFrame::AddThrottleWindow(QWidget* throttle, bool minimised) {
  auto* window = new ThrottleWindow(throttle);
  client_->addSubWindow(window);
  // Client may be null here, and in the help mode a double click must not open the parameters.
  connect(window, &ThrottleWindow::CaptionDoubleClicked, this, [this, window] {
    if (Throttle* client = window->Client(); client != nullptr && !helpMode_) client->EditParameters();
  });
  // A throttle's sizes are those of its whole window, caption and borders included,
  // as coupling and separating resize it.
  if (auto* client = qobject_cast<Throttle*>(throttle)) {
    const QSize size = client->sizeHint();
    window->resize(size);
  } else {
    window->adjustSize();
  }
  // The place depends on the height of the window, so the size has to be set before this call.
  const LayoutPoint at = cascade_.Place(window->height(), client_->viewport()->height());
  window->move(at.x, at.y);
  opened_.append(window);
  // Without this the map would keep the address of a deleted window, and a later window at the
  // same address would inherit its rank.
  connect(window, &QObject::destroyed, this, [this, window] { activated_.remove(window); });
  // An icon leaves the parameters item as it is; a normal window enables it, since the item needs
  // at least one of those.
  if (minimised) {
    window->showMinimized();
  } else {
    window->show();
    EnableParameters(true);
  }
  return window;
}

void LocoFrame::TileThrottles() {
  QList<QMdiSubWindow*> normal;
  for (QMdiSubWindow* window : ThrottleWindows())
    if (!window->isMinimized() && window->isVisible()) normal.append(window);
  // Sizes, ranks and places all run parallel to normal, so index i means the same window in each
  // of them. The result dropped holds such indices too: these windows become icons, the others
  // move to their places.
  std::vector<LayoutWindow> sizes;
  std::vector<int> order;
  for (QMdiSubWindow* window : normal) {
    sizes.push_back({window->width(), window->height()});
    // The counter grows with each activation, so of two windows the one used later has the larger
    // number; 0 stands for a window that was never activated.
    order.push_back(int(activated_.value(window, 0)));
  }
  std::vector<LayoutPoint> places;
  const QWidget* area = client_->viewport();
  const std::vector<int> dropped = TileWithMinimising(sizes, order, area->width(), area->height(), places);
  for (int i = 0; i < normal.size(); ++i) {
    if (std::find(dropped.begin(), dropped.end(), i) != dropped.end()) {
      normal[i]->showMinimized();
    } else {
      normal[i]->move(places[size_t(i)].x, places[size_t(i)].y);
    }
  }
  // Comes last, so that windows minimised just now are lined up as well.
  ArrangeIcons();
}

void LocoFrame::CascadeThrottles() {
  QList<QMdiSubWindow*> normal;
  for (QMdiSubWindow* window : ThrottleWindows())
    if (!window->isMinimized() && window->isVisible()) normal.append(window);
  std::vector<LayoutWindow> sizes;
  for (QMdiSubWindow* window : normal)
    sizes.push_back({window->width(), window->height()});
  // Unlike tiling, this needs only the height of the area and makes no window an icon.
  const std::vector<LayoutPoint> places = CascadeLayout(sizes, client_->viewport()->height());
  for (int i = 0; i < normal.size(); ++i)
    normal[i]->move(places[size_t(i)].x, places[size_t(i)].y);
  ArrangeIcons();
}

void LocoFrame::ArrangeIcons() {
  // The icons line up along the bottom edge of the client, left to right, rows upwards.
  const QWidget* area = client_->viewport();
  int x = 0;
  int bottom = area->height();
  for (QMdiSubWindow* window : ThrottleWindows()) {
    if (!window->isMinimized()) continue;
    // With an area 500 wide and icons 160 wide, three stand at 0, 160 and 320; the fourth would
    // end at 640 and starts the next row up. The test x > 0 keeps an icon wider than the whole
    // area from leaving an empty row below it.
    if (x > 0 && x + window->width() > area->width()) {
      x = 0;
      bottom -= window->height();
    }
    window->move(x, bottom - window->height());
    x += window->width();
  }
}

void LocoFrame::CloseAllThrottles() {
  for (QMdiSubWindow* window : client_->subWindowList())
    window->close();
  // The next throttle opened starts again at the first place of the cascade.
  cascade_.Reset();
}

// Entries made here carry the property throttleEntry, so the next opening removes exactly these
// and leaves the fixed items of the menu alone. With no windows open the separator is left out
// too.
void LocoFrame::FillWindowMenu() {
  QMenu* menu = menu_->Popup(kWindowMenuIndex);
  for (QAction* action : menu->actions())
    if (action->property("throttleEntry").toBool()) {
      menu->removeAction(action);
      // removeAction only takes the action out of the menu; it has to be deleted separately.
      action->deleteLater();
    }
  const QList<QMdiSubWindow*> windows = ThrottleWindows();
  if (windows.isEmpty()) return;
  QAction* separator = menu->addSeparator();
  separator->setProperty("throttleEntry", true);
  int number = 1;
  for (QMdiSubWindow* window : windows) {
    QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
    entry->setProperty("throttleEntry", true);
    entry->setCheckable(true);
    entry->setChecked(window == client_->activeSubWindow());
    // The entry lives until the menu is opened again and may outlast its window, so it holds a
    // guarded pointer and does nothing once that is null.
    connect(entry, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
      if (!window) return;
      if (window->isMinimized()) window->showNormal();
      client_->setActiveSubWindow(window);
    });
  }
}

// A changed list asks the user. An unchanged one is saved without a question when FDatSave is on,
// and otherwise the program may simply end.
bool LocoFrame::CanClose() {
  if (vehicles_.IsModified()) {
    const int answer = Ask(QStringLiteral("Sie haben die Fahrzeugliste verändert!\n\rÄnderungen in Datei ") +
                               file_.FileName() + QStringLiteral(" speichern?"),
                           QString::fromUtf8(kTitle), platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    if (answer == platform::IDCANCEL) return false;
    // A failed or cancelled save keeps the program running, so the changes stay.
    if (answer == platform::IDYES) return Save();
    return true;
  }
  if (!settings_->FDatSave()) return true;
  // Without a file name there is nothing to save to: an empty list may go, any other needs a name,
  // and cancelling that choice keeps the program running.
  if (file_.FileName().isEmpty()) return vehicles_.IsEmpty() || SaveAs();
  // The list is unchanged, so a failed save loses nothing: the message is enough.
  file_.Save(vehicles_);
  return true;
}

void LocoFrame::closeEvent(QCloseEvent* event) {
  // After the shutdown no question is asked again and nothing is stored a second time.
  if (shutDown_) {
    event->accept();
    return;
  }
  // While bytes are on their way, the questions and the end wait for them.
  if (link_.InExchange()) {
    event->ignore();
    // The event is refused for now, and the close is asked for again as work of whenFree_, which
    // OnTimer runs when due.
    whenFree_.RunOrDeferOnce(closeWaiting_, [this] { close(); });
    return;
  }
  // The filter of the help mode would otherwise take Escape and right clicks away from the
  // question boxes that may follow.
  if (helpMode_) LeaveHelpMode();
  if (!CanClose()) {
    event->ignore();
    return;
  }
  // Placement and file name have to be in the settings before ShutDown, which writes them.
  settings_->StorePlacement();
  if (!file_.FileName().isEmpty()) settings_->SetLocoFile(file_.FileName());
  ShutDown();
  event->accept();
}

// Does its work once, whether closeEvent or the destructor comes first. The flag is set at the
// start, so ticks, broadcasts and window events that arrive meanwhile are turned away.
void LocoFrame::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (helpMode_) LeaveHelpMode();
  if (settings_->ConfSave()) {
    // Throttles that can describe themselves are remembered in the order opened.
    int count = 0;
    for (QMdiSubWindow* window : ThrottleWindows())
      if (auto* throttle = qobject_cast<Throttle*>(window->widget()))
        settings_->WriteThrottleEntry(++count, throttle->StateText());
    // Known only after the loop, as windows without a throttle are not counted. RestoreThrottles
    // reads the entries from 1 up to this number.
    settings_->SetThrottleCount(count);
    settings_->WriteAll();
  } else {
    settings_->WriteConfSaveOnly();
  }
  platform::CurrentUi().QuitHelp();
  // Timer, waiting work and queue are stopped before the last command, so nothing queued can
  // follow it. The link closes last because that command still needs it.
  timer_.stop();
  whenFree_.Clear();
  queue_.Clear();
  // The member function of the same name hides the free one, so the namespace has to be written
  // out.
  morant::ShutDown(vehicles_, queue_, link_);
  link_.CloseLink();
}

// A null window means that none is active any more: the previous throttle is told, and no other
// takes over.
void LocoFrame::OnSubWindowActivated(QMdiSubWindow* window) {
  if (shutDown_) return;
  if (window != nullptr) activated_[window] = ++activationCounter_;
  if (window == lastActive_) return;
  // The old throttle hears of the change before the new one does, and a repeated report for the
  // same window has already returned above.
  if (lastActive_ != nullptr)
    if (auto* previous = qobject_cast<Throttle*>(lastActive_->widget())) previous->Deactivated();
  lastActive_ = window;
  if (window != nullptr)
    if (auto* throttle = qobject_cast<Throttle*>(window->widget())) throttle->Activated();
}

// Models are compared by address. The result is null when no listed window holds the throttle, for
// instance while its window waits for deletion, so callers have to test it.
ThrottleWindow* LocoFrame::WindowOf(const ThrottleModel& throttle) const {
  for (QMdiSubWindow* window : ThrottleWindows()) {
    auto* client = qobject_cast<Throttle*>(window->widget());
    if (client != nullptr && &client->Model() == &throttle) return qobject_cast<ThrottleWindow*>(window);
  }
  return nullptr;
}

Throttle* LocoFrame::ActiveThrottle() const {
  if (QMdiSubWindow* window = client_->activeSubWindow())
    if (auto* throttle = qobject_cast<Throttle*>(window->widget())) return throttle;
  // The frame itself may have lost the focus; the throttle activated last still counts.
  if (ThrottleModel* active = registry_.Active())
    if (ThrottleWindow* window = WindowOf(*active)) return window->Client();
  return nullptr;
}

void LocoFrame::ActivateThrottle(ThrottleModel& throttle) {
  ThrottleWindow* window = WindowOf(throttle);
  if (window == nullptr) return;
  if (window->isMinimized()) window->showNormal();
  client_->setActiveSubWindow(window);
  // setActiveSubWindow says nothing when Qt thinks the window is active already.
  if (registry_.Active() != &throttle) throttle.Activate();
}

void LocoFrame::CloseThrottle(ThrottleModel& throttle) {
  if (ThrottleWindow* window = WindowOf(throttle)) window->close();
}

void LocoFrame::OpenThrottleAt(Vehicle& vehicle, int x, int y) {
  // Noted before the call, because afterwards the vehicle would have a throttle in either case.
  // One that was open already stays where it is.
  const bool isNew = vehicle.throttle == nullptr;
  Throttle* throttle = OpenThrottle(vehicle);
  if (isNew && throttle != nullptr)
    if (ThrottleWindow* window = WindowOf(throttle->Model())) window->move(x, y);
}

// Keeps to one throttle per vehicle: an existing one is minimised or brought to the front instead
// of being made again. The cast of a null pointer gives null, so a vehicle without a throttle goes
// on to the creation below.
Throttle* LocoFrame::OpenThrottle(Vehicle& vehicle, bool minimised) {
  if (auto* existing = dynamic_cast<ThrottleModel*>(vehicle.throttle)) {
    if (minimised) {
      if (ThrottleWindow* window = WindowOf(*existing)) window->showMinimized();
    } else {
      ActivateThrottle(*existing);
    }
    ThrottleWindow* window = WindowOf(*existing);
    return window != nullptr ? window->Client() : nullptr;
  }
  int y = 0;
  Throttle* throttle = CreateThrottle(vehicle, *this, nullptr, 0, y);
  AddThrottleWindow(throttle, minimised);
  // The pair of an earlier double heading drives together again.
  Vehicle* partner = vehicle.partner;
  // A vehicle without a partner, or with itself as partner, stays single, and so does a pair with
  // a function car on either side.
  if (partner != nullptr && partner != &vehicle && partner->ThrottleType() != ThrottleKind::FunctionCar &&
      vehicle.ThrottleType() != ThrottleKind::FunctionCar && vehicle.ThrottleType() != ThrottleKind::Generic)
    throttle->CoupleWith(partner);
  return throttle;
}

// With onlyTheRest set, open throttles stay as they are and only the missing ones are added as
// icons. Otherwise the open ones are minimised too, so no normal throttle is left and the
// parameters can be disabled without counting.
void LocoFrame::ShowVehiclesAsIcons(bool onlyTheRest) {
  for (int i = 0; i < vehicles_.Count(); ++i) {
    Vehicle* vehicle = vehicles_.At(i);
    if (vehicle->throttle == nullptr || !onlyTheRest) OpenThrottle(*vehicle, true);
  }
  if (!onlyTheRest) {
    ArrangeIcons();
    EnableParameters(false);
  }
}

// Entries name their vehicles by index, so the list must be loaded before. One that cannot be
// parsed, or whose index lies outside the list, is skipped, and the rest are still restored.
void LocoFrame::RestoreThrottles() {
  QWidget* area = client_->viewport();
  for (int i = 1; i <= settings_->ThrottleCount(); ++i) {
    const std::optional<ThrottleSavedState> state = ParseThrottleState(settings_->ReadThrottleEntry(i));
    if (!state || state->vehicleIndex < 0 || state->vehicleIndex >= vehicles_.Count()) continue;
    Vehicle* vehicle = vehicles_.At(state->vehicleIndex);
    // A vehicle named twice (or the partner of one restored before) has its throttle.
    if (vehicle->throttle != nullptr) continue;
    int y = 0;
    Throttle* throttle = CreateThrottle(*vehicle, *this, nullptr, 0, y);
    QMdiSubWindow* window = AddThrottleWindow(throttle, state->minimised);
    if (state->partnerIndex >= 0 && state->partnerIndex < vehicles_.Count()) {
      Vehicle* partner = vehicles_.At(state->partnerIndex);
      // Null when the partner has no throttle yet. If it has one, that throttle must still be
      // single, so a pair restored earlier is not broken up.
      auto* partnerThrottle = dynamic_cast<ThrottleModel*>(partner->throttle);
      const bool locos = vehicle->ThrottleType() == ThrottleKind::Loco ||
                         vehicle->ThrottleType() == ThrottleKind::MultiFunction;
      const bool partnerLoco = partner->ThrottleType() == ThrottleKind::Loco ||
                               partner->ThrottleType() == ThrottleKind::MultiFunction;
      // Only pairs that can drive together; a damaged entry gets no error box.
      if (locos && partnerLoco && partner != vehicle &&
          (partnerThrottle == nullptr || partnerThrottle->partner() == nullptr))
        throttle->CoupleWith(partner);
    }
    // An icon gets neither the stored size nor the stored place.
    if (!state->minimised) {
      // A frame placed elsewhere than last time must not hide the caption above the client.
      QPoint topLeft = area->mapFromGlobal(QPoint(state->rect.left, state->rect.top));
      // With the client's corner at 150, 60 on the screen, a throttle stored at 100, 80 maps to
      // -50, 20 and is placed at 0, 20.
      topLeft = QPoint(std::max(0, topLeft.x()), std::max(0, topLeft.y()));
      const int width = state->rect.right - state->rect.left;
      const int height = state->rect.bottom - state->rect.top;
      // A rectangle from 100 to 340 gives a width of 240; an empty or reversed one leaves the
      // window the size it was created with.
      if (width > 0 && height > 0) window->resize(width, height);
      window->move(topLeft);
    }
  }
}

// Null goes back to the frame's own dialogs. The pointer is kept as it is, so the object given
// must live until it is replaced.
void LocoFrame::SetParameterDialogs(ParameterDialogs* dialogs) {
  parameterDialogs_ = dialogs != nullptr ? dialogs : ownDialogs_.get();
  MenuState(2);
}

void LocoFrame::EnableParameters(bool enable) {
  menu_->Enable(CM_PARAMETERS, enable);
}

void LocoFrame::EditParameters(Vehicle& vehicle) {
  // Another vehicle on the same decoder address would obey this one's commands.
  const int unchanged = vehicle.address;
  // The callback judges each address the dialog proposes: the old one passes without a question
  // even if it is shared already, one without another owner passes too, and for the rest the user
  // decides.
  vehicle.EditParameters(*parameterDialogs_, [this, &vehicle, unchanged](int address) {
    if (address == unchanged) return true;
    const Vehicle* owner = AddressOwner(vehicles_, &vehicle, address);
    return owner == nullptr || ConfirmSharedAddress(address, *owner);
  });
}

void LocoFrame::MenuState(int state) {
  // While the frame goes, its windows report their end to a menu that no longer counts.
  if (shutDown_) return;
  HandleFrameMessage(WM_MENUSTATE, uint16_t(state), 0);
}

// Returns true when the event was used for help, and the filter then swallows it. A press counts
// on a throttle window itself, a release on a menu that belongs to such a window.
bool LocoFrame::HelpForThrottleFrame(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* window = qobject_cast<ThrottleWindow*>(watched);
    if (window == nullptr || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    const uint32_t context =
        window->FrameHelpContextAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Context 0 means that this spot has no help; the click goes on as usual and the help mode
    // stays.
    if (context == 0) return false;
    LeaveHelpMode();
    ShowHelpAt(context);
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr || qobject_cast<ThrottleWindow*>(menu->parentWidget()) == nullptr) return false;
    QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Testing for validity tells an item without the property from one whose context is 0.
    if (action == nullptr || !action->property("helpContext").isValid()) return false;
    // QMenu runs an item and closes itself on the release, which is swallowed here, so the menu
    // has to be closed by hand.
    menu->close();
    LeaveHelpMode();
    ShowHelpAt(action->property("helpContext").toUInt());
    return true;
  }
  return false;
}

taviro::PlacementOwner::Frame LocoFrame::WindowRect() const {
  // Right and bottom lie one past the last pixel: left 10 and width 300 give 310, where
  // QRect::right() would give 309.
  const QRect r = frameGeometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace morant
