#pragma once
// The installation itself, without windows: the checks of the main dialog and the
// steps behind "&Start Installation". The progress dialog (or the console in the
// headless mode) is behind InstallView; questions and messages go to the platform's
// message boxes, so tests answer them from a script.
#include <optional>

#include <QString>

#include "installer/install_script.h"
#include "installer/menu_group.h"

namespace installer {

class InstallView {
 public:
  virtual ~InstallView() = default;
  virtual void ShowText(const QString& text) = 0;  // the line of the progress dialog
  virtual void ShowPercent(int percent) = 0;
  // The pause after a step (a second in the dialog); true when "Abbrechen" was clicked.
  virtual bool PauseAndCheckCancel() = 0;
  // The problem dialog: text 903 and the directory, changed or not; nothing when the
  // user cancels the installation.
  virtual std::optional<QString> AskOtherDirectory(const QString& text, const QString& directory) = 0;
};

struct InstallChoices {
  QString targetDirectory;
  bool createGroup = true;
  QString groupName;
};

enum class Outcome { Succeeded, Failed, Cancelled };

class Installation {
 public:
  Installation(InstallScript script, MenuFolders menus);

  const InstallScript& Script() const { return script_; }

  // The checks of "&Start Installation": 0 when all is well, else the message id
  // (901 or 900), after the message has been shown.
  int Validate(const InstallChoices& choices) const;
  // A folder that may become the target: existing, or one that can be made (it is
  // made and removed again to find out); its parent must exist.
  static bool IsValidTarget(const QString& directory);

  // Every step, then the end message (297, 298 or 299).
  Outcome Run(const InstallChoices& choices, InstallView& view);
  int TotalSteps(const InstallChoices& choices) const;

 private:
  enum class StepResult { Next, Failed, Cancelled };
  StepResult Step(InstallView& view);
  bool Rename(const std::vector<ScriptEntry>& pairs, InstallView& view, StepResult* result);
  bool Copy(const ScriptEntry& entry, QString& directory, InstallView& view);
  bool CreateGroup(const InstallChoices& choices);
  void IniEntries(const std::vector<ScriptEntry>& entries, const QString& file, bool systemIni, bool* wrote);
  void Message(const QString& text, unsigned style) const;
  QString Substitute(const QString& text) const;

  InstallScript script_;
  MenuFolders menus_;
  QString target_;
  int step_ = 0;
  int total_ = 1;
};

}  // namespace installer
