#include "diagrams/window/route_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "diagrams/window/diagram_client.h"

namespace taviro::window {
namespace {

// The frame of the page window on the screen (the page's MDI child, or the
// drawing window's own top-level window where it stands alone).
QRect PageFrame(const QWidget& client) {
  for (const QWidget* w = &client; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const QMdiSubWindow*>(w) == nullptr) continue;
    const QRect frame = w->frameGeometry();
    const QPoint topLeft =
        w->parentWidget() ? w->parentWidget()->mapToGlobal(frame.topLeft()) : frame.topLeft();
    return QRect(topLeft, frame.size());
  }
  return client.window()->frameGeometry();
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

RouteDialog::RouteDialog(DiagramClient& client)
    : HelpDialog(&client, QStringLiteral("FAHRSTRASSE"), QStringLiteral("TAVIRO.HLP"),
                 kRouteDialogHelpContext),
      client_(&client) {
  setWindowTitle(QStringLiteral("Fahrstraße einstellen"));
  // A window of its own above the page, not a child drawn inside it.
  setWindowFlags(Qt::Dialog);
  setModal(false);
  auto* row = new QHBoxLayout(this);
  struct Button {
    const char* text;
    int result;
  };
  const Button buttons[] = {{"&Schalter", kRouteTrain},
                            {"&Rangier", kRouteShunting},
                            {"&Anderer Weg", kRouteOtherWay},
                            {"Abbrechen", kRouteCancel}};
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QStringLiteral("id%1").arg(b.result));
    button->setAutoDefault(false);
    if (b.result == kRouteTrain) button->setDefault(true);
    connect(button, &QPushButton::clicked, this, [this, result = b.result] { done(result); });
    row->addWidget(button);
  }
  row->addWidget(HelpButton());
}

RouteDialog::~RouteDialog() {
  qApp->removeEventFilter(this);
  if (client_) client_->Editor().routeDialogDone = nullptr;
}

QPoint RouteDialog::PlaceFor(const QRect& pageFrame, const QRect& screen) const {
  const QSize size = frameGeometry().size();
  int x = pageFrame.left();
  int y = pageFrame.top() - size.height();
  x = std::max(screen.left(), std::min(x, screen.right() + 1 - size.width()));
  y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - size.height()));
  return {x, y};
}

RouteAnswer RouteDialog::RouteShown(const RouteSearch& /*search*/) {
  if (!client_) return {kRouteCancel, nullptr};
  client_->Editor().routeDialogDone = [this](int result) { done(result); };
  setResult(0);
  adjustSize();
  const QScreen* screen = client_->screen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
  // The frame's size is known once the window manager framed the dialog; until
  // then the bare size stands for it.
  move(PlaceFor(PageFrame(*client_), available));
  show();
  raise();
  activateWindow();
  move(PlaceFor(PageFrame(*client_), available));

  QEventLoop loop;
  connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  qApp->installEventFilter(this);
  loop.exec();
  qApp->removeEventFilter(this);
  hide();

  RouteAnswer answer{result(), nullptr};
  if (answer.result == 0) answer.result = kRouteCancel;  // closed or Escape
  if (client_) {
    client_->Editor().routeDialogDone = nullptr;
    if (answer.result == kRouteRestart) answer.restart = client_->Editor().RouteRestart();
  }
  return answer;
}

bool RouteDialog::Allowed(QObject* watched, QEvent* event) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || client_ == nullptr) return true;
  // The dialog itself, and the drawing window for the right click that restarts.
  if (widget == this || isAncestorOf(widget)) return true;
  if (widget == client_ || client_->isAncestorOf(widget)) return true;
  // The stop and go buttons stop the layout whatever else waits.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
    if (w->property(kEmergencyControls).toBool()) return true;
  // Windows of their own (help, a question about a locked element) stay usable; the
  // rest of the program waits, so that no page closes under the shown route.
  if (widget->window() != client_->window()) return true;
  return !IsInput(event->type());
}

bool RouteDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      client_ && (watched == this || isAncestorOf(qobject_cast<QWidget*>(watched)))) {
    // The space bar stops the layout, in this dialog as everywhere on a page.
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) emit client_->SpaceTyped();
    return true;
  }
  if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      (watched == this || isAncestorOf(qobject_cast<QWidget*>(watched))))
    return true;
  if (Allowed(watched, event)) return false;
  if (event->type() == QEvent::Close) {
    // Closing a page or the program while a route is shown: the route is dropped
    // first, and the close comes again once the search has put everything back.
    event->ignore();
    done(kRouteCancel);
    QPointer<QWidget> closing = qobject_cast<QWidget*>(watched);
    QTimer::singleShot(0, qApp, [closing] {
      if (closing) closing->close();
    });
  }
  return true;
}

void RouteDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  done(kRouteCancel);
}

void RouteDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    done(kRouteCancel);
    return;
  }
  HelpDialog::keyPressEvent(event);
}

void RunRouteSearch(DiagramClient& client) {
  PageEditor& editor = client.Editor();
  Element* start = editor.RouteStart();
  Element* end = editor.RouteEnd();
  if (start == nullptr || end == nullptr) return;
  RouteDialog dialog(client);
  RouteSearch search(editor.Page().Elements());
  search.Run(start, end, dialog);
  editor.ClearSelection();
  editor.ClearRoutePoints();
}

}  // namespace taviro::window
