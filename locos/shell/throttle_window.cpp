/*
 * Wraps a throttle in an MDI child whose frame answers in its own way. The constructor takes over
 * the widget's title and icon and rewrites Qt's system menu. Maximising is undone, a caption
 * double click becomes a signal, and closing deletes the widget immediately while the window
 * itself waits for Qt's deferred deletion.
 */
#include "locos/shell/throttle_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>

#include "locos/throttle/throttle.h"
#include "platform/ui.h"

namespace morant {

namespace {

// Turns a text such as "&Close\tCtrl+F4" into "Close", the form GermanSystemMenu compares.
QString Plain(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char('&'));
  const qsizetype tab = plain.indexOf(QLatin1Char('\t'));
  return tab >= 0 ? plain.left(tab) : plain;
}

}  // namespace

ThrottleWindow::ThrottleWindow(QWidget* throttle, QWidget* parent) : QMdiSubWindow(parent) {
  setObjectName(QStringLiteral("ThrottleWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWidget(throttle);
  setWindowTitle(throttle->windowTitle());
  setWindowIcon(throttle->windowIcon());
  GermanSystemMenu();
}

Throttle* ThrottleWindow::Client() const {
  return qobject_cast<Throttle*>(widget());
}

void ThrottleWindow::GermanSystemMenu() {
  QMenu* menu = systemMenu();
  if (menu == nullptr) return;
  struct Item {
    const char* english;
    const char* german;
    uint32_t help;
  };
  // The items Qt builds, renamed; "Stay on top" and "Shade" have no place here.
  static const Item kItems[] = {
      {"Restore", "&Wiederherstellen", kRestoreHelp}, {"Move", "&Verschieben", kMoveHelp},
      {"Size", "&Größe ändern", kSizeHelp},           {"Minimize", "Mi&nimieren", kMinimiseHelp},
      {"Maximize", "Ma&ximieren", kMaximiseHelp},     {"Close", "&Schließen", kCloseHelp},
  };
  QAction* close = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // The match needs Qt's untranslated texts; whatever matches no entry is hidden below.
    const QString plain = Plain(action->text());
    bool known = false;
    for (const Item& item : kItems) {
      if (plain != QLatin1String(item.english)) continue;
      action->setText(QString::fromUtf8(item.german));
      action->setProperty("helpContext", uint(item.help));
      known = true;
      if (item.help == kCloseHelp) close = action;
      // Maximise is refused anyway; the item stays visible but grey.
      if (item.help == kMaximiseHelp) action->setEnabled(false);
    }
    if (!known) action->setVisible(false);
  }
  auto* next = new QAction(QStringLiteral("&Nächstes Fenster\tStrg+F6"), menu);
  next->setProperty("helpContext", uint(kNextWindowHelp));
  connect(next, &QAction::triggered, this, [this] {
    if (QMdiArea* area = mdiArea()) area->activateNextSubWindow();
  });
  // The separator goes in second, giving next, separator, close. With close null, Qt appends both
  // at the end.
  menu->insertAction(close, next);
  menu->insertSeparator(close);
}

uint32_t ThrottleWindow::FrameHelpContextAt(const QPoint& pos) const {
  const QWidget* inner = widget();
  if (inner == nullptr) return kBorderHelp;
  if (inner->geometry().contains(pos)) return 0;
  // The throttle's left offset serves as the border width. With the throttle at (4,28) in a window
  // 300 wide, (100,10) is caption, while (2,10) and (100,3) are border.
  const int border = inner->x();
  if (pos.y() < inner->y() && pos.y() >= border && pos.x() >= border && pos.x() < width() - border)
    return kCaptionHelp;
  return kBorderHelp;
}

void ThrottleWindow::closeEvent(QCloseEvent* event) {
  QMdiSubWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // The throttle leaves now, not with the deferred deletion of its window: the
  // vehicle may be opened again or the list replaced before the event loop runs.
  if (QWidget* inner = widget()) {
    // Detaching first makes Client() null before the throttle's destructor runs.
    setWidget(nullptr);
    delete inner;
  }
}

void ThrottleWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) != 0) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    platform::CurrentUi().Beep(0);
    // Going back to oldState keeps a minimised window minimised. This call enters changeEvent
    // again, now without the maximised flag, and that pass reaches the base class.
    setWindowState(change->oldState() & ~Qt::WindowMaximized);
    return;
  }
  QMdiSubWindow::changeEvent(event);
}

void ThrottleWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt's own handling would maximise or restore here, so the event stops at the signal; a
  // minimised window keeps that handling and opens again.
  if (event->button() == Qt::LeftButton && !isMinimized() &&
      FrameHelpContextAt(event->position().toPoint()) == kCaptionHelp) {
    event->accept();
    emit CaptionDoubleClicked();
    return;
  }
  QMdiSubWindow::mouseDoubleClickEvent(event);
}

}  // namespace morant
