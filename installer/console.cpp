/*
 * Answers the installer without a person: texts go to standard output through PrintLines, and a
 * question gets a fixed answer chosen by its buttons. The progress window is only a growing text;
 * each addition is printed as it comes, while Text still returns the whole.
 */
#include "installer/console.h"

#include <cstdio>

namespace installer {

void PrintLines(const QString& text) {
  QString plain = text;
  plain.replace(QStringLiteral("\n\r"), QStringLiteral("\n"))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QByteArray bytes = plain.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fflush(stdout);
}

void ConsoleView::ShowText(const QString& text) {
  PrintLines(text);
}

std::optional<QString> ConsoleView::AskOtherDirectory(const QString& text, const QString& directory) {
  PrintLines(text + directory);
  return std::nullopt;
}

int ConsoleUi::MessageBox(const QString& text, const QString&, unsigned style) {
  PrintLines(text);
  // The style also carries icon bits, so the mask leaves the button set alone. Retry is never
  // answered: nobody could mend the cause between two tries, and the same question would come
  // back.
  const unsigned type = style & platform::MB_TYPEMASK;
  if (type == platform::MB_YESNO || type == platform::MB_YESNOCANCEL) return platform::IDYES;
  if (type == platform::MB_ABORTRETRYIGNORE) return platform::IDABORT;
  if (type == platform::MB_RETRYCANCEL) return platform::IDCANCEL;
  return platform::DefaultAnswer(style);
}

namespace {
class ConsoleProgress : public platform::ProgressWindow {
 public:
  explicit ConsoleProgress(QString text) : text_(std::move(text)) { PrintLines(text_); }
  void Append(const QString& text) override {
    text_ += text;
    PrintLines(text);
  }
  QString Text() const override { return text_; }

 private:
  QString text_;
};
}  // namespace

std::unique_ptr<platform::ProgressWindow> ConsoleUi::ShowMessageWindow(const QString& text) {
  return std::make_unique<ConsoleProgress>(text);
}

}  // namespace installer
