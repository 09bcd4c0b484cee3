/*
 * Translates a widget's mouse events into calls on the button group, and the group's requests back
 * into repaints, mouse grabs, commands and help. Presses and releases count only for the left
 * button, while every move is passed on, since the group ignores moves without a captured button.
 * The widget is held by a guarded pointer: once it is destroyed, redraw and capture requests do
 * nothing.
 */
#include "shared/dialogs/panel_widget_owner.h"

#include <QMouseEvent>

#include "platform/ui.h"

namespace dialogs {

WidgetPanelOwner::WidgetPanelOwner(QWidget* widget, QString helpFile, CommandHandler onCommand)
    : widget_(widget), helpFile_(std::move(helpFile)), onCommand_(std::move(onCommand)) {}

void WidgetPanelOwner::RedrawButton(const PanelButton& button) {
  if (widget_) widget_->update(button.x, button.y, button.width, button.height);
}

void WidgetPanelOwner::ButtonCommand(int id) {
  if (onCommand_) onCommand_(id);
}

void WidgetPanelOwner::CaptureMouse(bool capture) {
  if (!widget_) return;
  if (capture) {
    widget_->grabMouse();
  } else if (QWidget::mouseGrabber() == widget_) {
    // Reached only when this widget holds the grab, so another widget's grab is left alone.
    widget_->releaseMouse();
  }
}

void WidgetPanelOwner::ShowButtonHelp(uint32_t context) {
  platform::CurrentUi().ShowHelp(helpFile_, context);
}

bool WidgetPanelOwner::MousePress(PanelButtonGroup& group, QMouseEvent* event, bool helpMode) {
  if (event->button() != Qt::LeftButton) return false;
  const QPoint p = event->position().toPoint();
  return group.MouseDown({p.x(), p.y()}, helpMode);
}

bool WidgetPanelOwner::MouseMove(PanelButtonGroup& group, QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return group.MouseMove({p.x(), p.y()});
}

bool WidgetPanelOwner::MouseRelease(PanelButtonGroup& group, QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  return group.MouseUp();
}

}  // namespace dialogs
