#pragma once
// The real user interface of the programs: message boxes with German buttons,
// the program's help window, the beep and the progress window.
#include <functional>
#include <memory>

#include <QPointer>
#include <QString>

#include "platform/ui.h"
#include "platform/widgets/help_window.h"

class QMessageBox;
class QWidget;

namespace platform {

// A message box built from the Windows style bits: caption, icon, the buttons of
// the type in German with the chosen default, Escape on the cancel-like button.
// Each button carries its ID answer in the property "taviroId" and the object
// name "id<answer>" (the help button: "id998"). Not yet shown.
std::unique_ptr<QMessageBox> BuildMessageBox(const QString& text, const QString& caption, unsigned style,
                                             QWidget* parent = nullptr);
// The ID answer of the button the user pressed in a box from BuildMessageBox.
int MessageBoxAnswer(const QMessageBox& box);

class QtUi : public UserInterface {
 public:
  using ProgressFactory = std::function<std::unique_ptr<ProgressWindow>(const QString& text)>;

  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  int MessageBox(const QString& text, const QString& caption, unsigned style) override;
  std::unique_ptr<ProgressWindow> ShowMessageWindow(const QString& text) override;
  void ShowHelp(const QString& helpFile, uint32_t context) override;
  void ShowHelpOnHelp() override;
  void QuitHelp() override;
  void Beep(int note) override;

  // The window message boxes belong to (the active window when none is set).
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The help file the "&Hilfe" button of a box (MB_HELP) opens, at its index.
  void SetProgramHelpFile(const QString& helpFile) { programHelp_ = helpFile; }
  // The dialog helpers put their own message window here; until then a plain one.
  void SetProgressFactory(ProgressFactory factory) { progressFactory_ = std::move(factory); }

  // The program's one help window (created on first use, then reused).
  HelpWindow* Help() const { return help_; }
  // How many beeps were asked for (sounded or silenced).
  int Beeps() const { return beeps_; }

 private:
  HelpWindow& EnsureHelp();

  QPointer<QWidget> owner_;
  QString programHelp_;
  ProgressFactory progressFactory_;
  QPointer<HelpWindow> help_;
  int beeps_ = 0;
};

// True when the suite runs silently (TAVIRO_SILENT=1): no sound, no native dialogs.
bool SilentRun();

}  // namespace platform
