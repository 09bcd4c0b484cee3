#pragma once
// Dialog 200: the line of what is being done (201), the bar (202) and "Abbrechen"
// (2). After each step it waits a second in a nested event loop, so the window stays
// responsive, and a click on "Abbrechen" during a step cancels after that step.
#include <QDialog>

#include "installer/installation.h"

class QLabel;
class QPushButton;

namespace installer {

class TrainBar;

class ProgressDialog : public QDialog, public InstallView {
  Q_OBJECT

 public:
  explicit ProgressDialog(const QImage& barBitmap, QWidget* parent = nullptr);

  void ShowText(const QString& text) override;
  void ShowPercent(int percent) override;
  bool PauseAndCheckCancel() override;
  std::optional<QString> AskOtherDirectory(const QString& text, const QString& directory) override;

  // The pause after a step (a second; tests shorten it).
  void SetPauseMs(int ms) { pauseMs_ = ms; }
  TrainBar* Bar() const { return bar_; }
  bool CancelClicked() const { return cancelled_; }

 protected:
  void reject() override;  // Escape and the close button do not end the installation half-way

 private:
  QLabel* text_ = nullptr;
  TrainBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  int pauseMs_ = 1000;
  bool cancelled_ = false;
};

}  // namespace installer
