#pragma once
// What the tests of dialogs as windows share: a dialog's item by its resource id, a
// right click as the mouse makes it, and message boxes answered from a script that a
// test installs around each of its functions.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "platform/ui.h"

namespace dialogitems {

// The dialog's item with the resource id (its object name "id" and the number), or null.
template <typename T>
T* Item(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
}

// The right button pressed and released at a point of the widget, sent to it directly.
inline void RightClick(QWidget* widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

// The scripted message boxes of one test function: the current ones from Install()
// (in init()) to Remove() (in cleanup()), which also forgets what they were asked.
class CaseUi : public platform::ScriptedUi {
 public:
  void Install() { platform::SetCurrentUi(this); }
  void Remove() {
    platform::SetCurrentUi(nullptr);
    Clear();
  }
};

}  // namespace dialogitems
