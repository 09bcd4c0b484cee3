#pragma once
// The active command files of the signal box: the names in the order they were
// activated and the commands of all of them, which the cycle's automation pass runs
// through whenever a contact or an article changed.
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "automation/model/automation_commands.h"

namespace taviro {

class FeedbackRegistry;

class AutomationFiles {
 public:
  // Exactly that text (letter case included) among the active names.
  bool IsActive(const QString& fileName) const;
  // Reads the file (quiet: without the summary and the warning) and, when it made a
  // command, activates it; returns the number of commands.
  int Activate(const QString& fileName, bool quiet);
  // Takes the file at that place of the name list out, with all its commands.
  void Deactivate(int index);
  QStringList Names() const;
  int Count() const { return static_cast<int>(names_.size()); }

  // The pass of the cycle, after a poll that changed a contact (contactsChanged) or
  // when an article was switched.
  void AutomationPass(const FeedbackRegistry* feedback, bool contactsChanged);

  CommandList& Commands() { return commands_; }
  AutomationEnvironment& Environment() { return environment_; }

 private:
  std::vector<std::shared_ptr<const QString>> names_;
  CommandList commands_;
  AutomationEnvironment environment_;
};

}  // namespace taviro
