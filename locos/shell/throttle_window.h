#pragma once
// The MDI child around a throttle: no maximise (it is refused with a beep), a
// German system menu whose items carry their help contexts, a double click on the
// caption that asks for the vehicle's parameters, and a close that destroys the
// throttle at once so that its vehicle is free again before the next command.
#include <QMdiSubWindow>

namespace morant {

class Throttle;

class ThrottleWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // Help contexts of the caption, the borders and the system menu items.
  static constexpr uint32_t kCaptionHelp = 920;
  static constexpr uint32_t kBorderHelp = 921;
  static constexpr uint32_t kMaximiseHelp = 922;
  static constexpr uint32_t kMinimiseHelp = 923;
  static constexpr uint32_t kMoveHelp = 924;
  static constexpr uint32_t kSizeHelp = 925;
  static constexpr uint32_t kRestoreHelp = 926;
  static constexpr uint32_t kNextWindowHelp = 927;
  static constexpr uint32_t kCloseHelp = 551;

  explicit ThrottleWindow(QWidget* throttle, QWidget* parent = nullptr);

  // The throttle inside, or null once the window was closed.
  Throttle* Client() const;
  // The help context of a point in window coordinates outside the throttle:
  // caption or border; 0 inside the throttle.
  uint32_t FrameHelpContextAt(const QPoint& pos) const;

 signals:
  void CaptionDoubleClicked();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void GermanSystemMenu();
};

}  // namespace morant
