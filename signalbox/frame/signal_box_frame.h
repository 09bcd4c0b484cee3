#pragma once
// The signal box's main window: the MDI frame "Gleisbildstellwerk" with its menu,
// accelerators and the control panel at the right edge; it owns the settings and
// the interface link and runs the cycle on its timer and when idle.
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QTimer>

#include <memory>

#include "automation/model/automation_files.h"
#include "automation/model/train_numbers.h"
#include "shared/link/interface_link.h"
#include "shared/link/when_line_free.h"
#include "signalbox/model/program_settings.h"
#include "signalbox/shell/signal_box_cycle.h"

namespace platform {
class MenuResource;
}

namespace taviro {

class ControlPanel;
class FrameClient;
class FramePages;

// Private messages the frame takes from the diagram windows and the link.
inline constexpr unsigned WM_DOCUMENTSTATE = 1044;
inline constexpr unsigned WM_SAVESWITCHESQUERY = 1054;
inline constexpr unsigned WM_SETTOOL = 1034;
inline constexpr unsigned WM_CONTACTDIALOG = 1104;

struct FrameOptions {
  bool splash = true;  // the start picture (off for tests and scripted runs)
  int splashMilliseconds = 8000;
};

class SignalBoxFrame : public QMainWindow, public PanelSurface, public PlacementOwner {
  Q_OBJECT
 public:
  SignalBoxFrame(comlink::InterfaceLink& link, FrameOptions options = {}, QWidget* parent = nullptr);
  ~SignalBoxFrame() override;

  // Start-up after the window exists: start picture, port, pages, command files, timer.
  void StartUp();

  // The frame's private messages; returns the reply.
  long HandleFrameMessage(unsigned message, uint16_t wParam, int32_t lParam);

  void EnableDocumentCommands();
  void DisableDocumentCommands();
  void SetCycleParticipants(CycleParticipants* parts);
  // The page windows; until they are installed, "&Neu" and "&Öffnen..." stay greyed.
  void SetPages(FramePages* pages);
  // Opens the pages named on the command line (with messages, as "&Öffnen...").
  void OpenPages(const QStringList& fileNames);

  ProgramSettings& Settings() { return *settings_; }
  QPrinter* Printer() { return printer_.get(); }
  comlink::InterfaceLink& Link() { return link_; }
  SignalBoxCycle& Cycle() { return *cycle_; }
  platform::MenuResource& Menu() { return *menu_; }
  FrameClient& Client() { return *client_; }
  ControlPanel& Panel() { return *panel_; }
  // The active command files and the train-number list, owned here for the whole run.
  AutomationFiles& Automation() { return automation_; }
  TrainNumberList& TrainNumbers() { return trainNumbers_; }
  bool SaveSettings() const { return saveSettings_; }
  bool SaveSwitchPositions() const { return saveSwitchPositions_; }
  bool TimerRunning() const { return timer_.isActive(); }
  // The link is in use or a cycle runs (either may be waiting on the line with the
  // event loop running): commands and the close wait for the line to be free.
  bool LineBusy() const;
  // The editing tool last given to the pages (message 1034).
  int PageTool() const { return pageTool_; }
  // Whether the "Werkzeuge" palette is shown (it comes and goes with "Bausteine").
  bool ToolsPaletteShown() const;
  static QString HelpFile();

  // PanelSurface
  void PaintPanel(const std::function<void(platform::DeviceContext&)>& paint) override;
  PanelLayout Layout() const override;
  // PlacementOwner
  bool IsVisible() const override { return isVisible(); }
  bool IsMinimised() const override { return isMinimized(); }
  bool IsMaximised() const override { return isMaximized(); }
  Frame WindowRect() const override;

 public slots:
  // A menu command; while the line is in use it waits for the line to be free.
  void Command(int id);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void RunCommand(int id);
  bool PageHandles(int id) const;
  void OnBroadcast(unsigned message, uint16_t wParam, int32_t lParam);
  void EmergencyStop();
  void Go();
  void ChangePort();
  void Open();
  void RestorePages();
  void LoadCommandFiles();
  void EditAutomation();
  void EditTrainNumbers();
  void ShowAbout();
  void ShowSplash();
  void OnTimer();
  void OnIdle();
  void ScheduleIdle();
  // Before a cycle: hands the user input and the commands that waited for the line
  // to the windows; false when the program has ended meanwhile.
  bool BetweenCycles();
  bool CanClose();
  void ShutDown();
  void SetPageTool(int tool);
  // Command 211: shows the editing palettes, or hides them.
  void TogglePalettes();
  void UpdatePasteCommand();

  comlink::InterfaceLink& link_;
  FrameOptions options_;
  std::unique_ptr<ProgramSettings> settings_;
  std::unique_ptr<QPrinter> printer_;
  CycleParticipants noParts_;
  CycleParticipants* parts_ = &noParts_;
  FramePages* pages_ = nullptr;
  std::unique_ptr<SignalBoxCycle> cycle_;
  platform::MenuResource* menu_ = nullptr;
  FrameClient* client_ = nullptr;
  ControlPanel* panel_ = nullptr;
  QTimer timer_;
  QTimer idle_;
  bool saveSettings_ = true;
  bool saveSwitchPositions_ = true;
  int busSubscription_ = 0;
  bool shutDown_ = false;
  bool closeWaiting_ = false;
  int pageTool_ = 0;
  comlink::WhenLineFree whenFree_{[this] { return LineBusy(); }};
  QPointer<QWidget> about_;
  AutomationFiles automation_;
  TrainNumberList trainNumbers_;
};

}  // namespace taviro
