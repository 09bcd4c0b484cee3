#pragma once
// The text of the message window: a progress log that keeps its last six lines
// and never more than 200 characters. Lines end with "\n\r" as the callers write them.
#include <QString>

namespace dialogs {

class MessageText {
 public:
  static constexpr int kMaxChars = 200;
  static constexpr int kMaxLines = 6;

  explicit MessageText(const QString& text = QString());
  void Append(const QString& text);
  const QString& Text() const { return text_; }
  int LineCounter() const { return lines_; }

 private:
  void DropFirstLine();

  QString text_;
  int lines_ = 1;
};

}  // namespace dialogs
