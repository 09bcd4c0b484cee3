#pragma once
// What a program in the test process works with: a Windows directory of its own
// (with the lock folder for its ports in it), message boxes answered from a
// script, and the bus its broadcasts go over. Installed for the process; the
// destructor takes it away again.
#include <QString>
#include <QTemporaryDir>

#include "platform/broadcast.h"
#include "platform/ui.h"

namespace platform {

class TestWorkplace {
 public:
  TestWorkplace() = default;
  TestWorkplace(const TestWorkplace&) = delete;
  TestWorkplace& operator=(const TestWorkplace&) = delete;
  ~TestWorkplace() { Uninstall(); }

  // False when there is no temporary folder to work in.
  bool Install();
  void Uninstall();
  QString Dir() const { return dir_.path(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

  ScriptedUi ui;
  LocalBus bus;

 private:
  QTemporaryDir dir_;
  bool installed_ = false;
};

}  // namespace platform
