#pragma once
// The message window "MSG_DIALOG": a modeless progress log showing the last six
// lines, captioned with the program's title. Destroying it closes the window.
#include <QDialog>

#include "platform/ui.h"
#include "shared/dialogs/model/message_text.h"

class QLabel;

namespace platform {
class QtUi;
}

namespace dialogs {

class MessageWindow : public QDialog {
  Q_OBJECT

 public:
  explicit MessageWindow(const QString& text, QWidget* parent = nullptr);
  void Append(const QString& text);
  QString Text() const { return text_.Text(); }

 private:
  MessageText text_;
  QLabel* label_ = nullptr;
};

// ShowMessageWindow / AppendMessage for the program code; closing = destroying.
std::unique_ptr<platform::ProgressWindow> ShowMessageWindow(const QString& text);
void AppendMessage(platform::ProgressWindow& window, const QString& text);

// Makes the program's user interface open this message window for progress texts.
void InstallMessageWindow(platform::QtUi& ui);

}  // namespace dialogs
