#pragma once
// The headless installation: no dialogs, every question answered Yes, every text
// printed on standard output in the order it appears, no pause between steps.
#include "installer/installation.h"
#include "platform/ui.h"

namespace installer {

class ConsoleView : public InstallView {
 public:
  void ShowText(const QString& text) override;
  void ShowPercent(int) override {}
  bool PauseAndCheckCancel() override { return false; }
  // Nobody to ask for another folder: the installation stops.
  std::optional<QString> AskOtherDirectory(const QString& text, const QString& directory) override;
};

class ConsoleUi : public platform::UserInterface {
 public:
  int MessageBox(const QString& text, const QString& caption, unsigned style) override;
  std::unique_ptr<platform::ProgressWindow> ShowMessageWindow(const QString& text) override;
  void ShowHelp(const QString&, uint32_t) override {}
  void Beep(int) override {}
};

// Prints one text as lines (the "\n\r" of the Windows texts as line ends).
void PrintLines(const QString& text);

}  // namespace installer
