#pragma once
// The loco control's main window: the MDI frame "Loksteuerung" with its menu,
// accelerators and the column of picture buttons at the right edge. It owns the
// settings, the vehicle list with its file and the send queue, and serves the
// queue on its timer.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "locos/model/send_queue.h"
#include "locos/model/vehicle_file.h"
#include "locos/model/vehicle_list.h"
#include "locos/shell/loco_settings.h"
#include "locos/shell/throttle_layout.h"
#include "locos/throttle/throttle_host.h"
#include "locos/throttle/throttle_registry.h"
#include "shared/link/interface_link.h"
#include "shared/link/when_line_free.h"

class QMdiArea;
class QMdiSubWindow;

namespace platform {
class MenuResource;
}

namespace morant {

class ParameterDialogs;
class SideColumn;
class WidgetParameterDialogs;
class Throttle;
class ThrottleWindow;

// Private messages the throttles send their frame.
inline constexpr unsigned WM_MENUSTATE = 1045;     // 0 grey 274, 1 enable it, 2 enable if a throttle is shown
inline constexpr unsigned WM_NEXTTHROTTLE = 1046;  // 1 the previous throttle, 0 the next

struct FrameOptions {
  bool splash = true;  // the start picture (off for tests and scripted runs)
  int splashMilliseconds = 2000;
  QString vehicleFile;  // from the command line; the settings' file when empty
};

class LocoFrame : public QMainWindow, public taviro::PlacementOwner, public ThrottleHost {
  Q_OBJECT
 public:
  LocoFrame(comlink::InterfaceLink& link, FrameOptions options = {}, QWidget* parent = nullptr);
  ~LocoFrame() override;

  // Start-up once the window exists: start picture, vehicle file, port, throttles, timer.
  void StartUp();
  long HandleFrameMessage(unsigned message, uint16_t wParam, int32_t lParam);

  LocoSettings& Settings() { return *settings_; }
  VehicleList& Vehicles() { return vehicles_; }
  VehicleFile& File() { return file_; }
  comlink::InterfaceLink& Link() { return link_; }
  platform::MenuResource& Menu() { return *menu_; }
  QMdiArea& Client() { return *client_; }
  SideColumn& Column() { return *column_; }
  CascadePosition& Cascade() { return cascade_; }

  bool TimerRunning() const { return timer_.isActive(); }
  int TimerPeriod() const { return timer_.interval(); }
  static QString HelpFileName();

  // ThrottleHost
  SendQueue& Queue() override { return queue_; }
  const VehicleList& Vehicles() const override { return vehicles_; }
  ThrottleRegistry& Registry() override { return registry_; }
  bool FirstClick() const override { return settings_->FirstClick(); }
  bool LowScreen() const override { return lowScreen_; }
  bool StopActive() const override { return stopped_; }
  bool HelpMode() const override { return helpMode_; }
  void EndHelpMode() override { LeaveHelpMode(); }
  QString HelpFile() const override { return HelpFileName(); }
  void ActivateThrottle(ThrottleModel& throttle) override;
  void CloseThrottle(ThrottleModel& throttle) override;
  void OpenThrottleAt(Vehicle& vehicle, int x, int y) override;
  void EditParameters(Vehicle& vehicle) override;
  void MenuState(int state) override;

  // Opens the vehicle's throttle at the cascade position, coupled with the
  // vehicle's partner, or activates (and restores) the one it has.
  Throttle* OpenThrottle(Vehicle& vehicle, bool minimised = false);
  // The window of a throttle model; null when it has none here.
  ThrottleWindow* WindowOf(const ThrottleModel& throttle) const;
  // The throttle of the active MDI child, or null.
  Throttle* ActiveThrottle() const;
  // Every vehicle (or only those without one) gets a minimised throttle.
  void ShowVehiclesAsIcons(bool onlyTheRest);
  // The parameter dialogs of the vehicle classes (tests put in their own); null
  // gives back the frame's windows.
  void SetParameterDialogs(ParameterDialogs* dialogs);
  ParameterDialogs& ParameterDialogsInUse() { return *parameterDialogs_; }

  // "&Lokwahl ...": opens the chosen vehicle's throttle or couples it to the active one.
  void ChooseVehicle();
  // "F&ahrzeugliste bearbeiten ...".
  void EditVehicleList();
  // "Programm&symbol...".
  void ChooseProgramIcon();
  int ProgramIconNumber() const { return iconNumber_; }

  // The MDI children in the order they were opened; Tile, Cascade and the saved
  // throttles follow it.
  QList<QMdiSubWindow*> ThrottleWindows() const;
  // Adds a throttle window at the cascade position (or where given) and shows it.
  QMdiSubWindow* AddThrottleWindow(QWidget* throttle, bool minimised);

  void TileThrottles();
  void CascadeThrottles();
  void ArrangeIcons();
  void SetProgramIcon(int number);
  void EnterHelpMode();
  void LeaveHelpMode();

 public slots:
  void Command(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnBroadcast(unsigned message, uint16_t wParam, int32_t lParam);
  void EmergencyStop();
  void Continue();
  void SetStoppedState(bool stopped);
  void OnTimer();
  void ButtonPressed(int id);
  void ShowHelpAt(uint32_t context);
  void ChangePort();
  bool Save();
  bool SaveAs();
  void ChangeFile();
  QString AskFileName(int mode, const QString& proposal);
  void ToggleOption(int id);
  void ShowAbout();
  void FillWindowMenu();
  void RestoreThrottles();
  void EnableParameters(bool enable);
  void OnSubWindowActivated(QMdiSubWindow* window);
  bool HelpForThrottleFrame(QObject* watched, QEvent* event);
  void CloseAllThrottles();
  bool CanClose();
  void ShutDown();

  // PlacementOwner
  bool IsVisible() const override { return isVisible(); }
  bool IsMinimised() const override { return isMinimized(); }
  bool IsMaximised() const override { return isMaximized(); }
  Frame WindowRect() const override;

  comlink::InterfaceLink& link_;
  FrameOptions options_;
  std::unique_ptr<LocoSettings> settings_;
  SendQueue queue_;
  VehicleList vehicles_;
  VehicleFile file_;
  platform::MenuResource* menu_ = nullptr;
  QMdiArea* client_ = nullptr;
  SideColumn* column_ = nullptr;
  CascadePosition cascade_;
  ThrottleRegistry registry_;
  std::unique_ptr<WidgetParameterDialogs> ownDialogs_;
  ParameterDialogs* parameterDialogs_ = nullptr;
  QPointer<QMdiSubWindow> lastActive_;
  QTimer timer_;
  QList<QPointer<QMdiSubWindow>> opened_;
  QHash<QMdiSubWindow*, qint64> activated_;
  qint64 activationCounter_ = 0;
  int iconNumber_ = 1;
  bool helpMode_ = false;
  bool stopped_ = false;
  bool lowScreen_ = false;
  bool shutDown_ = false;
  int busSubscription_ = 0;
  bool closeWaiting_ = false;
  // The close asked for while a send waits on the line comes when it is over.
  comlink::WhenLineFree whenFree_{[this] { return link_.InExchange(); }};
};

}  // namespace morant
