#include "shared/dialogs/model/message_text.h"

namespace dialogs {

MessageText::MessageText(const QString& text) : text_(text.right(kMaxChars)) {}

void MessageText::DropFirstLine() {
  const qsizetype cr = text_.indexOf(QLatin1Char('\r'));
  // A shown text without a line end is one long line: all of it goes.
  text_ = cr < 0 ? QString() : text_.mid(cr + 1);
}

void MessageText::Append(const QString& text) {
  if (text.contains(QLatin1Char('\r'))) ++lines_;
  if (lines_ > kMaxLines || text_.size() + text.size() > kMaxChars) {
    DropFirstLine();
    --lines_;
    if (lines_ < 1) lines_ = 1;
  }
  text_ += text;
  // One very long piece could still overflow the control: keep its end, the newest part.
  if (text_.size() > kMaxChars) text_ = text_.right(kMaxChars);
}

}  // namespace dialogs
