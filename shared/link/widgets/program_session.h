#pragma once
// What both programs set up before their main window and tear down after it: the
// application's names, Qt's texts in German, the message boxes and help, the
// progress window, the port dialog, the serial driver and the interface link, and
// the end on a terminating signal (as if the main window's close box was used).
#include <QPointer>
#include <QString>

#include <memory>

#include "platform/serial.h"
#include "platform/widgets/qt_ui.h"
#include "shared/link/interface_link.h"

class QApplication;
class QWidget;

namespace comlink {

class ProgramSession {
 public:
  // title: the program's German title ("Gleisbildstellwerk"), the link's caption too.
  ProgramSession(QApplication& app, const QString& title, const QString& helpFile);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  platform::QtUi& Ui() { return ui_; }
  InterfaceLink& Link() { return *link_; }
  // The window a terminating signal closes; message boxes belong to it.
  void SetMainWindow(QWidget* window);
  // Runs the main loop, unless a signal during start-up has ended the program.
  int Exec();

 private:
  QApplication& app_;
  platform::QtUi ui_;
  std::unique_ptr<platform::CommDriver> driver_;
  std::unique_ptr<InterfaceLink> link_;
  QPointer<QWidget> mainWindow_;
  bool terminating_ = false;
};

}  // namespace comlink
