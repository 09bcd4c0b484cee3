#include "shared/link/widgets/program_session.h"

#include <QApplication>
#include <QWidget>

#include "platform/termination.h"
#include "platform/widgets/translations.h"
#include "shared/dialogs/message_window.h"
#include "shared/link/widgets/com_dialog.h"

namespace comlink {

ProgramSession::ProgramSession(QApplication& app, const QString& title, const QString& helpFile) : app_(app) {
  // A signal during start-up (a message box open in a nested event loop) ends those
  // loops too, and the main loop is then not entered at all. A refused close (the
  // user chose to go on working) keeps the program running.
  platform::HandleTerminationSignals([this] {
    if (mainWindow_ && !mainWindow_->close()) return;
    terminating_ = true;
    QCoreApplication::exit(0);
  });
  QApplication::setApplicationName(title);
  QApplication::setOrganizationName(QStringLiteral("taviro"));
  platform::widgets::InstallGermanTranslations(app_);

  ui_.SetProgramHelpFile(helpFile);
  platform::SetCurrentUi(&ui_);
  dialogs::InstallMessageWindow(ui_);
  InstallWidgetPortDialog();

  driver_ = platform::CreateSystemCommDriver();
  link_ = std::make_unique<InterfaceLink>(*driver_, title);
  link_->InitLink();
}

ProgramSession::~ProgramSession() {
  platform::SetCurrentUi(nullptr);
}

void ProgramSession::SetMainWindow(QWidget* window) {
  mainWindow_ = window;
  ui_.SetOwner(window);
}

int ProgramSession::Exec() {
  return terminating_ ? 0 : app_.exec();
}

}  // namespace comlink
