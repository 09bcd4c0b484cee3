#pragma once
// Connects a panel button group to the QWidget it is drawn on: repaints, mouse
// capture, the command to the owner and the help of a button.
#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "shared/dialogs/model/panel_button.h"

class QMouseEvent;

namespace dialogs {

class WidgetPanelOwner : public PanelOwner {
 public:
  using CommandHandler = std::function<void(int id)>;
  WidgetPanelOwner(QWidget* widget, QString helpFile, CommandHandler onCommand);

  void RedrawButton(const PanelButton& button) override;
  void ButtonCommand(int id) override;
  void CaptureMouse(bool capture) override;
  void ShowButtonHelp(uint32_t context) override;

  // Forward the widget's events; each returns whether a button took it.
  bool MousePress(PanelButtonGroup& group, QMouseEvent* event, bool helpMode);
  bool MouseMove(PanelButtonGroup& group, QMouseEvent* event);
  bool MouseRelease(PanelButtonGroup& group, QMouseEvent* event);

 private:
  QPointer<QWidget> widget_;
  QString helpFile_;
  CommandHandler onCommand_;
};

}  // namespace dialogs
