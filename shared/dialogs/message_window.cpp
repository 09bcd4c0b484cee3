/*
 * Shows progress texts in a modeless window and plugs that window into the platform's progress
 * interface. InstallMessageWindow registers a factory that wraps a MessageWindow in a
 * MessageProgress, and the free functions reach a window through the interface alone. Each text
 * goes into a MessageText first, and the label is then set again from everything it holds.
 */
#include "shared/dialogs/message_window.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/widgets/qt_ui.h"

namespace dialogs {
namespace {

class MessageProgress : public platform::ProgressWindow {
 public:
  // The window has no parent that would delete it, so this object owns it and the destructor must
  // do so.
  explicit MessageProgress(const QString& text) : window_(new MessageWindow(text)) { window_->show(); }
  ~MessageProgress() override { delete window_; }
  void Append(const QString& text) override { window_->Append(text); }
  QString Text() const override { return window_->Text(); }

 private:
  MessageWindow* window_;
};

}  // namespace

MessageWindow::MessageWindow(const QString& text, QWidget* parent) : QDialog(parent), text_(text) {
  setObjectName(QStringLiteral("MSG_DIALOG"));
  setModal(false);
  setWindowTitle(QApplication::applicationDisplayName());
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("id108"));
  // Plain text keeps QLabel from reading a message such as "<b>" as markup.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for six lines, so the window does not jump while the log grows.
  label_->setMinimumSize(360, label_->fontMetrics().lineSpacing() * MessageText::kMaxLines + 4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  label_->setText(platform::PlainLines(text_.Text()));
}

void MessageWindow::Append(const QString& text) {
  text_.Append(text);
  label_->setText(platform::PlainLines(text_.Text()));
  // Shown at once: the caller goes on working without returning to the event loop.
  repaint();
}

std::unique_ptr<platform::ProgressWindow> ShowMessageWindow(const QString& text) {
  return platform::CurrentUi().ShowMessageWindow(text);
}

void AppendMessage(platform::ProgressWindow& window, const QString& text) {
  window.Append(text);
}

void InstallMessageWindow(platform::QtUi& ui) {
  // The lambda captures nothing, so it can outlive this call.
  ui.SetProgressFactory([](const QString& text) { return std::make_unique<MessageProgress>(text); });
}

}  // namespace dialogs
