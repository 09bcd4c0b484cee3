#pragma once
// The suite's help window: shows the topics of a help book, with the contents,
// back and forward, and the help on using it. One per program, reused.
#include <cstdint>

#include <QWidget>

#include "platform/widgets/help_book.h"

class QTextBrowser;
class QPushButton;
class QUrl;

namespace platform {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the topic of a context number, or the contents when the book has no
  // such topic (or when context is 0). False when the help file was not found.
  bool ShowContext(const QString& helpFile, uint32_t context);
  // The help on using this window: the book's own page or the built-in text.
  void ShowHelpOnHelp();
  void ShowIndex();

  // The file shown now (empty for a built-in text).
  QString CurrentTopic() const { return current_; }
  const HelpBook& Book() const { return book_; }
  QTextBrowser* Browser() const { return browser_; }

  // A link the user activated: another topic of the book is shown here, an
  // http(s) page opens in the desktop's browser, and anything else (files outside
  // the book, other schemes) is not followed.
  void FollowLink(const QUrl& link);

 private:
  void ShowFile(const QString& file);
  void ShowText(const QString& html);
  void Present();

  HelpBook book_;
  QString helpFile_;
  QString current_;
  QTextBrowser* browser_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
};

}  // namespace platform
